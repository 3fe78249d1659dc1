#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TypeSystemFixture.h"
#include "framework/DataFile.h"
#include "framework/TypeFile.h"
#include "framework/VFFileVarBase.h"
#include "framework/VFTypeBase.h"
#include "framework/VFVarRef.h"
#include "platform/kernel/Path.h"
#include "support/Files.h"
#include "support/TempDir.h"

namespace framework_test {
namespace {

using VField::FindVarByPath;
using VField::LoadDataFile;
using VField::SaveVarFile;
using VField::VFFileVarBase;

MTS::_String Win(const std::string& native) { return MTS::_String(platform::WindowsPath(native).c_str()); }

class DataFileTest : public TypeSystemTest {};

TEST_F(DataFileTest, SampleLoadsWithItsIncludesAndSavesTheGoldenText) {
  VFFileVarBase* file = nullptr;
  MTS::_String include;
  ASSERT_TRUE(LoadDataFile(Fixture("Sample.ini"), &file, &include));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(Str(include), "#include \"Sample.h\"\r\n#include \"SampleBase.h\"\r\n\r\n");
  EXPECT_EQ(boxes_.Count(), 0u);

  // The unknown member's nested block was skipped and the member after it read.
  int port = 0;
  FindVarByPath(MTS::_String("游戏[LoginServerList][备用].Port")).GetValue(port);
  EXPECT_EQ(port, 8001);

  testing_support::TempDir dir;
  ASSERT_TRUE(SaveVarFile(Win(dir.File("saved.ini")), file, &include));
  const std::string golden = testing_support::ReadFile(testing_support::SourceFile("fixtures/Sample.saved.ini"));
  EXPECT_EQ(dir.Read("saved.ini"), golden);

  // The saved text loads into the same values and saves the same text again.
  VFFileVarBase* again = nullptr;
  MTS::_String includeAgain;
  ASSERT_TRUE(LoadDataFile(Win(dir.File("saved.ini")), &again, &includeAgain));
  ASSERT_TRUE(SaveVarFile(Win(dir.File("again.ini")), again, &includeAgain));
  EXPECT_EQ(dir.Read("again.ini"), golden);
  delete again;
  delete file;
}

TEST_F(DataFileTest, LoadingAPathAgainHandsOutTheCachedVariable) {
  testing_support::TempDir dir;
  dir.Write("c.ini", "C = [VFIntType] 1\n");
  const MTS::_String path = Win(dir.File("c.ini"));
  VFFileVarBase* first = nullptr;
  ASSERT_TRUE(LoadDataFile(path, &first));
  dir.Write("c.ini", "C = [VFIntType] 2\n");

  // A second load opens the file but does not read it again.
  VFFileVarBase* second = nullptr;
  ASSERT_TRUE(LoadDataFile(path, &second));
  EXPECT_EQ(second, first);
  // The caller's own variable may be the cached one: it comes back alive.
  VFFileVarBase* same = first;
  ASSERT_TRUE(LoadDataFile(path, &same));
  EXPECT_EQ(same, first);
  EXPECT_EQ(Write(same), "C = [VFIntType] 1\r\n");
  // Another variable passed in is given up for the cached one.
  VFFileVarBase* other = new VFFileVarBase();
  ASSERT_TRUE(LoadDataFile(path, &other));
  EXPECT_EQ(other, first);

  // An emptied file no longer loads (without a box), a missing one shows the file box.
  dir.Write("c.ini", "");
  VFFileVarBase* none = nullptr;
  EXPECT_FALSE(LoadDataFile(path, &none));
  EXPECT_EQ(boxes_.Count(), 0u);
  EXPECT_FALSE(LoadDataFile(Win(dir.File("missing.ini")), &none));
  ASSERT_EQ(boxes_.Count(), 1u);
  EXPECT_EQ(boxes_.Boxes()[0].caption, "警告");
  EXPECT_EQ(boxes_.Boxes()[0].text.rfind("读取文件出错文件: ", 0), 0u);
  EXPECT_EQ(none, nullptr);

  // Deleting the variable takes the path out of the cache: the file is read anew.
  delete first;
  dir.Write("c.ini", "C = [VFIntType] 3\n");
  VFFileVarBase* fresh = nullptr;
  ASSERT_TRUE(LoadDataFile(path, &fresh));
  EXPECT_EQ(Write(fresh), "C = [VFIntType] 3\r\n");
  delete fresh;
}

TEST_F(DataFileTest, AFileThatDoesNotReadKeepsNoVariable) {
  testing_support::TempDir dir;
  dir.Write("bad.ini", "X = [NoSuchType] 1\n");
  VFFileVarBase* file = nullptr;
  EXPECT_FALSE(LoadDataFile(Win(dir.File("bad.ini")), &file));
  EXPECT_EQ(file, nullptr);
  ASSERT_EQ(boxes_.Count(), 1u);
  EXPECT_EQ(boxes_.Boxes()[0].caption, "严重错误");
  EXPECT_EQ(boxes_.Boxes()[0].text, "变量: X 的类型: NoSuchType 不存在");
  EXPECT_TRUE(FindVarByPath(MTS::_String("X")).IsEmpty());
}

TEST_F(DataFileTest, SavingReplacesTheFileWholeOrNotAtAll) {
  testing_support::TempDir dir;
  VarPtr v = Read("Cfg = [VFStringType] \"new\"\n");
  dir.Write("config.ini", "old content");
  const MTS::_String include("#include \"a.h\"\r\n\r\n");
  ASSERT_TRUE(SaveVarFile(Win(dir.File("config.ini")), v.get(), &include));
  EXPECT_EQ(dir.Read("config.ini"), "#include \"a.h\"\r\n\r\n\nCfg = [VFStringType] \"new\"\r\n");

  // A file that cannot be written is reported; nothing is left behind.
  EXPECT_FALSE(SaveVarFile(Win(dir.File("no/such/folder/config.ini")), v.get(), &include));
  // The target exists as a folder: the temporary is written but cannot replace it.
  std::filesystem::create_directory(dir.File("taken"));
  EXPECT_FALSE(SaveVarFile(Win(dir.File("taken")), v.get(), nullptr));
  EXPECT_FALSE(std::filesystem::exists(dir.File("taken.tmp~")));
  EXPECT_EQ(dir.Read("config.ini"), "#include \"a.h\"\r\n\r\n\nCfg = [VFStringType] \"new\"\r\n");
}

TEST_F(DataFileTest, ClassBlocksSkipUnknownMembersAndStopAtTheirBrace) {
  VField::CompileTypeDefinition(MTS::_String("class In { VFIntType a; VFIntType b; };"));
  VField::CompileTypeDefinition(MTS::_String("class Out { In inner; VFIntType after; VFIntType a.b; };"));
  // A "}" right after the class-typed member line closes the outer block: inner keeps
  // its constructed value. A member name with "." is looked up as written, so the member
  // (named a_b, as definitions rewrite points) is not found.
  bool ok = false;
  VarPtr v = Read("O = [Out]\n{\nnope = 1\nskip =\n{\n{\nx = 1\n}\n}\na.b = 4\ninner =\n}\nafter = 9\n", &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(Write(v.get()),
            "O = [Out] \r\n{\r\n\tinner = \r\n\t{\r\n\t\ta = 0\r\n\t\tb = 0\r\n\t}\r\n"
            "\tafter = 0\r\n\ta_b = 0\r\n}\r\n");
}

TEST_F(DataFileTest, DataFilesThatIncludeEachOtherLoadOnce) {
  testing_support::TempDir dir;
  dir.Write("a.ini", "#include \"b.ini\"\nA = [VFIntType] 1\n");
  dir.Write("b.ini", "#include \"a.ini\"\nB = [VFIntType] 2\n");
  VFFileVarBase* a = nullptr;
  ASSERT_TRUE(LoadDataFile(Win(dir.File("a.ini")), &a));
  int b = 0;
  FindVarByPath(MTS::_String("B")).GetValue(b);
  EXPECT_EQ(b, 2);  // b.ini loaded; its include of a.ini, still being read, was refused
  delete a;
}

TEST_F(DataFileTest, OutsideTextIsNeverAFormat) {
  bool ok = true;
  VarPtr v = Read("%s%n%s = [%n%s] 1\n", &ok);
  EXPECT_FALSE(ok);
  ASSERT_EQ(boxes_.Count(), 1u);
  EXPECT_EQ(boxes_.Boxes()[0].text, "变量: %s%n%s 的类型: %n%s 不存在");
}

TEST_F(DataFileTest, NestingBeyondTheBoundFailsInsteadOfOverflowing) {
  std::string text = "L = [VFListType]\n";
  std::string close;
  for (int i = 0; i < 200; ++i) {
    text += "{\nCount = 1\nE = [VFListType]\n";
    close += "}\n";
  }
  bool ok = true;
  VarPtr v = Read(text + close, &ok);
  EXPECT_FALSE(ok);
}

}  // namespace
}  // namespace framework_test
