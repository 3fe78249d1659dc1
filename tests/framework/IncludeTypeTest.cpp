/*
 * Checks how a VFIncludeIniType variable pulls type files and variables out of another ini file.
 * The fixture writes sub/a.ini and its two type files into a temporary folder and makes that
 * folder current. Each test then reads a block from text, most assign a new file name through
 * Assign, and the outcome is read back by path. Two things are watched along the way: the current
 * folder must be the same afterwards, and boxes_ counts the message boxes shown.
 */
#include <gtest/gtest.h>

#include <string>

#include "TypeSystemFixture.h"
#include "framework/DataFile.h"
#include "framework/VFFileVarBase.h"
#include "framework/VFListT.h"
#include "framework/VFTypeBase.h"
#include "framework/VFVarRef.h"
#include "platform/kernel/Path.h"
#include "support/TempDir.h"

namespace framework_test {
namespace {

using VField::FindTypeByName;
using VField::FindVarByPath;

class IncludeTypeTest : public TypeSystemTest {
 protected:
  void SetUp() override {
    TypeSystemTest::SetUp();
    // The includes name t1.h and t2.h without the folder sub, so they are found only when looked
    // up relative to a.ini and not to the current folder. Port is 80 here so that a kept 8000 can
    // be told apart.
    dir_.Write("sub/a.ini", "#include \"t1.h\"\n#include \"t2.h\"\nPort = [VFIntType] 80\nHost = [VFStringType] \"h\"\n");
    dir_.Write("sub/t1.h", "class T1 { VFIntType a; };\n");
    dir_.Write("sub/t2.h", "class T2 { VFIntType b; };\n");
    dir_.Enter();
  }

  static std::string Folder() {
    char buffer[1024];
    GetCurrentDirectoryA(sizeof buffer, buffer);
    return buffer;
  }
  static std::string TextAt(const char* path) {
    MTS::_String text;
    FindVarByPath(MTS::_String(path)).GetValue(text);
    return Str(text);
  }
  // Goes through the variable's own SetValue, since the assignment itself triggers the load. True
  // means just that the path was found: a file that fails to load still gives true.
  static bool Assign(const char* name) {
    VField::VFVarRef ref = FindVarByPath(MTS::_String("Cfg.IncludeFileName"));
    if (ref.IsEmpty()) return false;
    const MTS::_String text(name);
    ref.Var->SetValue(&text, ref.Base);
    return true;
  }

  testing_support::TempDir dir_;
};

TEST_F(IncludeTypeTest, BlockLoadsTheListedTypeFilesRelativeToTheOtherFile) {
  const std::string before = Folder();
  VarPtr cfg = Read(
      "Cfg = [VFIncludeIniType]\n{\nIncludeFileName = \"sub/a.ini\"\nIncludeFileList = \"t1.h;t2.h\"\n"
      "ObjectList = \n{\nCount = 1\nPort = [VFIntType] 8000\n}\n}\n");
  EXPECT_NE(FindTypeByName(MTS::_String("T1")), nullptr);
  EXPECT_NE(FindTypeByName(MTS::_String("T2")), nullptr);
  EXPECT_EQ(Folder(), before);
  int port = 0;
  FindVarByPath(MTS::_String("Cfg.ObjectList[Port]")).GetValue(port);
  EXPECT_EQ(port, 8000);
  EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(IncludeTypeTest, NoFileNameOrALateOneLoadsNoTypeFile) {
  // Either way a type file would be looked up in the wrong place and fail with a box.
  VarPtr empty = Read("A = [VFIncludeIniType]\n{\nIncludeFileName = \"\"\nIncludeFileList = \"missing.h\"\n}\n");
  // The list is met before any file name is known, so there is no folder to resolve missing.h
  // against and it is left alone.
  VarPtr late = Read("B = [VFIncludeIniType]\n{\nIncludeFileList = \"missing.h\"\nIncludeFileName = \"sub/a.ini\"\n}\n");
  EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(IncludeTypeTest, AssigningAFileNameTakesItsVariablesKeepingPresentData) {
  VarPtr cfg = Read("Cfg = [VFIncludeIniType]\n{\nObjectList = \n{\nCount = 1\nPort = [VFFloatType] 8000\n}\n}\n");
  const std::string before = Folder();
  ASSERT_TRUE(Assign("sub/a.ini"));
  EXPECT_EQ(Folder(), before);
  EXPECT_EQ(TextAt("Cfg.IncludeFileName"), "sub/a.ini");
  // The list is rebuilt from the #include lines of a.ini in their order; this generated form ends
  // in two semicolons, unlike the one written by hand above.
  EXPECT_EQ(TextAt("Cfg.IncludeFileList"), "t1.h;t2.h;;");
  // The data of Port stays; its type and the order come from the other file.
  VField::VFVarRef port = FindVarByPath(MTS::_String("Cfg.ObjectList[0]"));
  ASSERT_FALSE(port.IsEmpty());
  // Only the first four characters are compared, because a variable's table name can carry a
  // suffix that keeps it distinct from another of the same name.
  EXPECT_EQ(Str(port.Var->GetName()).substr(0, 4), "Port");
  EXPECT_EQ(Str(port.Var->GetType()->GetName()), "VFIntType");
  int value = 0;
  port.GetValue(value);
  EXPECT_EQ(value, 8000);
  EXPECT_EQ(TextAt("Cfg.ObjectList[Host]"), "h");
  EXPECT_NE(FindTypeByName(MTS::_String("T1")), nullptr);
}

TEST_F(IncludeTypeTest, AnEmptyFileNameEmptiesTheListAndKeepsItsVariables) {
  VarPtr cfg = Read("Cfg = [VFIncludeIniType]\n{\nIncludeFileName = \"sub/a.ini\"\n"
                    "ObjectList = \n{\nCount = 1\nPort = [VFIntType] 8000\n}\n}\n");
  ASSERT_TRUE(Assign(""));
  EXPECT_EQ(TextAt("Cfg.IncludeFileName"), "");
  EXPECT_TRUE(FindVarByPath(MTS::_String("Cfg.ObjectList[Port]")).IsEmpty());
  // The element left the list but lives on as the global variable it is.
  int port = 0;
  FindVarByPath(MTS::_String("Port")).GetValue(port);
  EXPECT_EQ(port, 8000);
}

TEST_F(IncludeTypeTest, AFileThatCannotBeReadChangesNothingAndLeavesNothing) {
  // IncludeFileList stands before the name on purpose: reading the block then does not try to load
  // "x", and the single box counted at the end comes from the assignment.
  VarPtr cfg = Read("Cfg = [VFIncludeIniType]\n{\nIncludeFileList = \"x\"\nIncludeFileName = \"old.ini\"\n"
                    "ObjectList = \n{\nCount = 1\nPort = [VFIntType] 1\n}\n}\n");
  const unsigned globals = VField::VFTypeManager::GetInstance().GetGlobalCount();
  ASSERT_TRUE(Assign("sub/none.ini"));
  EXPECT_EQ(TextAt("Cfg.IncludeFileName"), "old.ini");
  EXPECT_EQ(TextAt("Cfg.IncludeFileList"), "x");
  EXPECT_FALSE(FindVarByPath(MTS::_String("Cfg.ObjectList[Port]")).IsEmpty());
  EXPECT_EQ(VField::VFTypeManager::GetInstance().GetGlobalCount(), globals);
  EXPECT_TRUE(FindVarByPath(MTS::_String("ObjectList")).IsEmpty());
  EXPECT_EQ(boxes_.Count(), 1u);  // the file layer's box for the missing file
}

TEST_F(IncludeTypeTest, AFileAnotherOwnerLoadedIsReadAsACopy) {
  VField::VFFileVarBase* owner = nullptr;
  ASSERT_TRUE(VField::LoadDataFile(MTS::_String("sub/a.ini"), &owner));
  VarPtr cfg = Read("Cfg = [VFIncludeIniType]\n{\n}\n");
  ASSERT_TRUE(Assign("sub/a.ini"));
  EXPECT_EQ(TextAt("Cfg.ObjectList[Host]"), "h");
  // The owner's variable is whole and still the cached one.
  VField::VFFileVarBase* again = nullptr;
  ASSERT_TRUE(VField::LoadDataFile(MTS::_String("sub/a.ini"), &again));
  EXPECT_EQ(again, owner);
  EXPECT_EQ(Write(owner), "Port = [VFIntType] 80\r\n");
  // Both loads gave the same pointer, so it is deleted once.
  delete owner;
}

TEST_F(IncludeTypeTest, AnIncludeValueConvertsNothing) {
  VarPtr cfg = Read("Cfg = [VFIncludeIniType]\n{\nIncludeFileName = \"keep\"\n}\n");
  VarPtr other = Read("Other = [VFIncludeIniType]\n{\nIncludeFileName = \"mine\"\n}\n");
  // The call asks for a conversion from Cfg to Other. Unlike a plain list, which converts elements
  // with matching keys, an include variable leaves the target as it was.
  cfg->GetType()->ConvertValue(other.get(), cfg->GetValueAt(nullptr), other->GetValueAt(nullptr));
  EXPECT_EQ(TextAt("Other.IncludeFileName"), "mine");
}

}  // namespace
}  // namespace framework_test
