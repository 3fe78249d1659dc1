/*
 * Checks a reader that accepts script text only when its types are on a caller-supplied list and
 * the text stays within nesting and length bounds. Accepted text becomes variables that
 * FindVarByPath can reach. Refused text goes through one helper, which compares the type system
 * before and after the read, so a refusal must also undo whatever was created before it.
 */
#include <gtest/gtest.h>

#include <string>

#include "TypeSystemFixture.h"
#include "framework/TypeFile.h"
#include "framework/VFRestrictedReader.h"
#include "framework/VFTypeBase.h"
#include "framework/VFTypeManager.h"
#include "framework/VFVarRef.h"

namespace framework_test {
namespace {

using VField::FindTypeByName;
using VField::FindVarByPath;
using VField::VFRestrictedReader;
using VField::VFTypeManager;

class RestrictedReaderTest : public TypeSystemTest {
 protected:
  void SetUp() override {
    TypeSystemTest::SetUp();
    VField::CompileTypeDefinition(MTS::_String("class Server { VFStringType Name; VFIntType Online; };"));
    // Sneaky hides a file-loading type behind a class member, for the test where the class itself
    // is on the accepted list.
    VField::CompileTypeDefinition(MTS::_String("class Sneaky { VFIntType a; VFLoadClassType load; };"));
  }

  // Reads text with the reader and checks that a refusal left no trace.
  bool ReadRefusedWithoutTrace(VFRestrictedReader& reader, const std::string& text) {
    // The counts must be taken before the read, since they are what the checks below compare with.
    VFTypeManager& manager = VFTypeManager::GetInstance();
    const unsigned globals = manager.GetGlobalCount();
    const unsigned types = manager.GetTypes().GetCount();
    VarPtr variable(new VField::VFVarBase());
    const bool read = reader.Read(variable.get(), MTS::_String(text.c_str()));
    // An unexpected success returns false, which fails the caller's EXPECT_TRUE; the trace checks
    // make sense only after a refusal.
    if (read) return false;
    EXPECT_FALSE(reader.GetError().IsEmpty());
    EXPECT_EQ(variable->GetType(), nullptr);
    EXPECT_EQ(variable->GetValue(), nullptr);
    EXPECT_EQ(manager.GetGlobalCount(), globals);
    EXPECT_EQ(manager.GetTypes().GetCount(), types);
    EXPECT_NE(FindTypeByName(MTS::_String("Server")), nullptr);  // no type file was loaded
    EXPECT_EQ(boxes_.Count(), 0u);
    return true;
  }
};

// Server's second element omits Online, and its Name holds brackets inside quotes, which must be
// read as text and not as a type tag.
const char kTree[] =
    "Root = [VFListType]\n{\n\tCount = 2\n\tObjectType = Server\n\tEnumName = \"\"\n"
    "\tA = [Server]\n\t{\n\t\tName = \"一区\"\n\t\tOnline = 12\n\t}\n"
    "\tB = [Server]\n\t{\n\t\tName = \"[二区]\"\n\t}\n}\n";

TEST_F(RestrictedReaderTest, ReadsTextOfTheAcceptedTypes) {
  // Naming Server is not enough: the types of its members, VFStringType and VFIntType, have to be
  // listed too.
  VFRestrictedReader reader(MTS::_String("VFListType;Server;VFStringType;VFIntType"));
  VarPtr root(new VField::VFVarBase());
  ASSERT_TRUE(reader.Read(root.get(), MTS::_String(kTree))) << Str(reader.GetError());
  int online = 0;
  FindVarByPath(MTS::_String("Root[A].Online")).GetValue(online);
  EXPECT_EQ(online, 12);
  MTS::_String name;
  FindVarByPath(MTS::_String("Root[B].Name")).GetValue(name);
  EXPECT_EQ(Str(name), "[二区]");
}

TEST_F(RestrictedReaderTest, RefusesEveryTypeThatReadsFilesOrHoldsAddresses) {
  const char* const dangerous[] = {"VFLoadClassType", "VFIncludeIniType", "VFFileType",
                                   "VFClassPointType", "VFFuncPointType", "VFClassTemplateType"};
  for (const char* type : dangerous) {
    // Refused even when the caller names it, at the top and as a list element.
    VFRestrictedReader reader(MTS::_String("VFListType;VFIntType;") + type);
    const std::string top = std::string("X = [") + type + "]\n{\nTypeFile = \"Update/GameServer.h\"\n}\n";
    EXPECT_TRUE(ReadRefusedWithoutTrace(reader, top)) << type;
    // Element A is valid and comes first, so the refusal at B happens with the list already begun
    // and has something to take back.
    const std::string inside = std::string("L = [VFListType]\n{\nCount = 2\nA = [VFIntType] 1\nB = [") + type + "]\n}\n";
    EXPECT_TRUE(ReadRefusedWithoutTrace(reader, inside)) << type;
  }
}

TEST_F(RestrictedReaderTest, RefusesTypesNotNamedAndClassesOfThem) {
  VFRestrictedReader reader(MTS::_String("VFListType;Server;VFStringType;Sneaky;VFIntType"));
  EXPECT_TRUE(ReadRefusedWithoutTrace(reader, "X = [VFFloatType] 1.5\n"));
  // The text sets only the harmless member a. The refusal has to come from the declared type of
  // load, which is not on the list although Sneaky is.
  EXPECT_TRUE(ReadRefusedWithoutTrace(reader, "X = [Sneaky]\n{\na = 1\n}\n"));
  EXPECT_TRUE(ReadRefusedWithoutTrace(reader, "X = [NoSuchType] 1\n"));
  VFRestrictedReader narrow(MTS::_String("VFListType;Server"));  // Server's member types not named
  EXPECT_TRUE(ReadRefusedWithoutTrace(narrow, kTree));
}

TEST_F(RestrictedReaderTest, RefusesListEnumerationsAndTextBeyondTheBounds) {
  // The limits are a nesting depth of 4 and a text length of 200.
  VFRestrictedReader reader(MTS::_String("VFListType;VFIntType"), 4, 200);
  EXPECT_TRUE(ReadRefusedWithoutTrace(reader, "L = [VFListType]\n{\nCount = 1\nEnumName = \"Rights\"\nA = [VFIntType] 1\n}\n"));
  // The refused list must not leave behind an enumeration type named by its EnumName.
  EXPECT_EQ(FindTypeByName(MTS::_String("Rights")), nullptr);
  // The declaration takes 18 characters, so with 300 blanks the text is 318 long and passes the
  // limit of 200, though its type is accepted.
  EXPECT_TRUE(ReadRefusedWithoutTrace(reader, "X = [VFIntType] 1\n" + std::string(300, ' ')));
  std::string deep = "L = [VFListType]\n";
  // Five nested blocks exceed the depth of 4, while the text is only 162 characters long, so the
  // length limit plays no part.
  for (int i = 0; i < 5; ++i) deep += "{\nCount = 1\nE = [VFListType]\n";
  EXPECT_TRUE(ReadRefusedWithoutTrace(reader, deep));
  // Many blocks side by side are as deep as one.
  std::string wide = "L = [VFListType]\n{\nCount = 40\n";
  // Each block closes before the next opens, so the depth never passes two. The text runs to over
  // 1300 characters, which is why the reader below is built without the limit of 200.
  for (int i = 0; i < 40; ++i) wide += "E" + std::to_string(i) + " = [VFListType]\n{\nCount = 0\n}\n";
  VFRestrictedReader roomy(MTS::_String("VFListType;VFIntType"), 4);
  VarPtr list(new VField::VFVarBase());
  EXPECT_TRUE(roomy.Read(list.get(), MTS::_String((wide + "}\n").c_str()))) << Str(roomy.GetError());
}

TEST_F(RestrictedReaderTest, AFailedReadTakesBackWhatItRead) {
  // The first element reads, then the text runs out before the count is reached.
  VFRestrictedReader reader(MTS::_String("VFListType;VFIntType"));
  EXPECT_TRUE(ReadRefusedWithoutTrace(reader, "L = [VFListType]\n{\nCount = 3\nA = [VFIntType] 1\n}\n"));
  // List elements are also global variables, so a leftover A would be found here by its bare name.
  EXPECT_TRUE(FindVarByPath(MTS::_String("A")).IsEmpty());
}

}  // namespace
}  // namespace framework_test
