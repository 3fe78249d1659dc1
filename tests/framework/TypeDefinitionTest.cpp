/*
 * Compiles class and enum definitions from strings and header files, then checks the resulting
 * sizes, offsets, comments and defaults. A compiled type is registered by name, so the tests look
 * it up again with FindTypeByName, and WriteDefinition turns it back into text that can be
 * compiled once more. A parent has to be compiled before the class that derives from it publicly.
 * The base fixture empties the type system around each test and records the message boxes, which
 * is how errors are observed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TypeSystemFixture.h"
#include "framework/DataFile.h"
#include "framework/TypeFile.h"
#include "framework/VFFileVarBase.h"
#include "framework/VFTypeManager.h"
#include "framework/VFTypeBase.h"
#include "framework/VFVarDefineBase.h"
#include "platform/kernel/Path.h"
#include "support/TempDir.h"

namespace framework_test {
namespace {

using VField::CompileTypeDefinition;
using VField::FindTypeByName;
using VField::LoadTypeFiles;
using VField::VFTypeBase;
using VField::VFTypeManager;

class TypeDefinitionTest : public TypeSystemTest {
 protected:
  static VFTypeBase* Type(const char* name) { return FindTypeByName(MTS::_String(name)); }
  // Without an indent counter the text starts at the left margin; with one, its value sets the
  // number of leading tabs.
  static std::string Definition(VFTypeBase* type, int* indent = nullptr) {
    MTS::_String text;
    type->WriteDefinition(0, text, indent);
    return Str(text);
  }
  // The default is raw member data, so it is copied out as an int. The member must exist and hold
  // at least the size of an int, since neither is checked here.
  static int DefaultInt(VFTypeBase* type, const char* member) {
    void* value = type->FindMember(MTS::_String(member))->GetDefault();
    int out = 0;
    std::memcpy(&out, value, sizeof out);
    return out;
  }
};

TEST_F(TypeDefinitionTest, WorkedExampleCompilesAndWritesBack) {
  // Player derives from Base, so Base has to be there before the header is loaded.
  CompileTypeDefinition(MTS::_String("class Base { VFIntType a; VFIntType b; };"));
  ASSERT_TRUE(LoadTypeFiles(Fixture("Player.h"), MTS::_String()));
  VFTypeBase* player = Type("Player");
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(Str(player->GetComment()), "玩家信息// ");
  EXPECT_EQ(Str(player->GetParents().GetKeyAt(0)), "Base");
  EXPECT_EQ(player->GetParents().GetAt(0).offset, 0u);
  VField::VFVarBase* level = player->FindMember(MTS::_String("Level"));
  // For a member of a type, GetData holds its offset. Base takes 8 bytes for two ints, so Level
  // starts at 8, Count at 12, and the whole type takes 16.
  EXPECT_EQ(level->GetData(), 8u);
  EXPECT_EQ(Str(level->GetComment()), "等级");
  EXPECT_EQ(player->FindMember(MTS::_String("Count"))->GetData(), 12u);
  EXPECT_EQ(DefaultInt(player, "Count"), 3);
  EXPECT_EQ(Str(player->FindMember(MTS::_String("Count"))->GetComment()), "");
  EXPECT_EQ(player->GetSize(), 16u);

  // The comment as read still ends in "// ", so a plain one is set to keep the written text
  // predictable.
  player->SetComment(MTS::_String("玩家信息"));
  EXPECT_EQ(Definition(player),
            "\n//玩家信息\nclass Player: public Base\n{\npublic:\n\nVFIntType Level;\t\t//等级\nVFIntType Count;\n};");

  VFTypeBase* color = CompileTypeDefinition(MTS::_String("enum Color<1> { Red, Green = 5, Blue };"));
  EXPECT_EQ(color->GetSize(), 1u);
  EXPECT_EQ(color->GetKind(), VFTypeBase::kEnum);
  // An entry without a number is one more than the entry before it: Green is 5, so Blue is 6. On
  // writing, only the explicit number is repeated.
  EXPECT_EQ(color->GetEnumValues().GetByKey(MTS::_String("Blue")), 6u);
  EXPECT_EQ(Definition(color), "\nenum Color<1> \n{\nRed,\nGreen \t= 5,\nBlue};");
}

// One definition and what it must compile to. Kind 0 is a class, 1 an enum with entries and 2 a
// flag enum; the form of the member list depends on it.
struct CompileCase {
  const char* name;
  const char* definition;
  const char* typeName;  // null: no type results
  std::uint32_t kind;
  std::uint32_t size;
  const char* members;   // member names joined by "|", or enum values "name=number|..."
};

// These rows fix the odd corners of the grammar. "a, b" is one member with that whole text as its
// name, so the size is 4, not 8. A width of 0 is not taken as a width: it stays in the name and
// the size remains 4. An enum without entries becomes a flag enum. A parent without "public" is
// ignored even if it does not exist, and a member of unknown type is dropped while the rest of the
// class is kept.
const CompileCase kCompileCases[] = {
    {"OneMemberPerStatement", "class M { VFIntType a, b; };", "M", 0, 4, "a, b"},
    {"SingleWordMember", "class W { VFIntType; };", "W", 0, 4, ""},
    {"TwoByteEnum", "enum E2<2> { A, B };", "E2", 1, 2, "A=0|B=1"},
    {"ZeroWidthKeepsName", "enum E0<0> { A };", "E0<0>", 1, 4, "A=0"},
    {"HexNumbers", "enum EH { A = 0x10, B };", "EH", 1, 4, "A=16|B=17"},
    {"NoEntriesIsFlags", "enum EF { };", "EF", 2, 4, ""},
    {"ParentWithoutPublic", "class NP : NoSuch { VFIntType x; };", "NP", 0, 4, "x"},
    {"FirstKeywordWins", "enum classes { X };", "classes", 1, 4, "X=0"},
    {"CommentBeforeMemberIsItsOwn", "class CM { public: //about a// VFIntType a; };", "CM", 0, 4, "a"},
    {"EmptyName", "class { VFIntType a; };", nullptr, 0, 0, ""},
    {"UnknownMemberType", "class U { NoType a; VFIntType b; };", "U", 0, 4, "b"},
};

class CompileCaseTest : public TypeDefinitionTest, public ::testing::WithParamInterface<CompileCase> {};

TEST_P(CompileCaseTest, CompilesAsTheGrammarSays) {
  const CompileCase& c = GetParam();
  VFTypeBase* type = CompileTypeDefinition(MTS::_String(c.definition));
  if (!c.typeName) {
    EXPECT_EQ(type, nullptr);
    return;
  }
  ASSERT_NE(type, nullptr);
  // The returned type must be the one registered under the expected name.
  EXPECT_EQ(type, Type(c.typeName));
  EXPECT_EQ(type->GetKind(), c.kind);
  EXPECT_EQ(type->GetSize(), c.size);
  std::string listed;
  if (c.kind == 0) {
    for (unsigned i = 0; i < type->GetMembers().GetCount(); ++i) {
      listed += (i ? "|" : "") + Str(type->GetMembers().GetAt(i)->GetName());
    }
  } else {
    for (unsigned i = 0; i < type->GetEnumValues().GetCount(); ++i) {
      listed += (i ? "|" : "") + Str(type->GetEnumValues().GetKeyAt(i)) + "=" +
                std::to_string(type->GetEnumValues().GetAt(i));
    }
  }
  EXPECT_EQ(listed, c.members);
  // Dropped members and ignored parents go unreported: no message box appears.
  EXPECT_EQ(boxes_.Count(), 0u);
}

// The row name becomes part of the test name, so GoogleTest requires it to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Grammar, CompileCaseTest, ::testing::ValuesIn(kCompileCases),
                         [](const ::testing::TestParamInfo<CompileCase>& info) { return std::string(info.param.name); });

TEST_F(TypeDefinitionTest, CommentsAttachAsTheJoinedTextDecides) {
  testing_support::TempDir dir;
  // Member a has a comment on the line above and one behind it, and the one behind it wins. Member
  // b must not pick up a comment from its neighbours.
  dir.Write("c.h", "class C\n{\npublic:\n//before a\nVFIntType a;\t//after a\nVFIntType b;\nVFIntType c;  //after c\n};\n");
  ASSERT_TRUE(LoadTypeFiles(MTS::_String(platform::WindowsPath(dir.File("c.h")).c_str()), MTS::_String()));
  VFTypeBase* c = Type("C");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(Str(c->FindMember(MTS::_String("a"))->GetComment()), "after a");
  EXPECT_EQ(Str(c->FindMember(MTS::_String("b"))->GetComment()), "");
  EXPECT_EQ(Str(c->FindMember(MTS::_String("c"))->GetComment()), "after c");
}

TEST_F(TypeDefinitionTest, DefaultsFillTheMemberInOrder) {
  VFTypeBase* t = CompileTypeDefinition(MTS::_String("class D { VFVector3iType v = 1, 2, 3; VFStringType s = \"x y\"; };"));
  // The block is empty, so the values written below can only come from the defaults. The vector
  // takes three numbers and the string follows as the next member.
  VarPtr v = Read("V = [D]\n{\n}\n");
  MTS::_String text;
  v->ToText(text, nullptr, 0);
  EXPECT_EQ(Str(text), "1, 2, 3, \"x y\"");
  (void)t;
}

TEST_F(TypeDefinitionTest, MissingParentAndUnopenableFileShowTheirBoxes) {
  // Unlike the parent without "public" in the table above, a missing public parent stops the
  // compilation and shows a box.
  EXPECT_EQ(CompileTypeDefinition(MTS::_String("class Orphan : public Missing { VFIntType a; };")), nullptr);
  EXPECT_EQ(Type("Orphan"), nullptr);
  ASSERT_EQ(boxes_.Count(), 1u);
  EXPECT_EQ(boxes_.Boxes()[0].caption, "编译类型出错");
  EXPECT_EQ(boxes_.Boxes()[0].text, "Missing 类型不存在!");

  boxes_.Clear();
  EXPECT_FALSE(LoadTypeFiles(Fixture("NoSuchFile.h"), MTS::_String()));
  ASSERT_EQ(boxes_.Count(), 1u);
  EXPECT_EQ(boxes_.Boxes()[0].caption, "错误");
  const std::string text = boxes_.Boxes()[0].text;
  // rfind with position 0 tests for a prefix. Only the start and end of the message are compared,
  // because the full path depends on the machine.
  EXPECT_EQ(text.rfind("文件: \"", 0), 0u);
  EXPECT_NE(text.find("NoSuchFile.h\" 打不开!"), std::string::npos);
}

TEST_F(TypeDefinitionTest, LastLineWithoutLineBreakIsCompiled) {
  testing_support::TempDir dir;
  // The second definition ends with the file instead of a line break, and the reader must not lose
  // it.
  dir.Write("last.h", "class First { VFIntType a; };\nclass Last { VFIntType b; };");
  ASSERT_TRUE(LoadTypeFiles(MTS::_String(platform::WindowsPath(dir.File("last.h")).c_str()), MTS::_String()));
  EXPECT_NE(Type("First"), nullptr);
  EXPECT_NE(Type("Last"), nullptr);
}

TEST_F(TypeDefinitionTest, SampleFileWithIncludesCompilesEveryDefinitionOnce) {
  ASSERT_TRUE(LoadTypeFiles(Fixture("Sample.h"), MTS::_String()));
  VFTypeBase* server = Type("GameServer");
  ASSERT_NE(server, nullptr);
  EXPECT_TRUE(server->IsA(Type("Node")));
  EXPECT_EQ(Type("ServerState")->GetSize(), 1u);
  EXPECT_EQ(Type("ServerState")->GetEnumValues().GetByKey(MTS::_String("Full")), 6u);
  EXPECT_EQ(Str(Type("ServerState")->GetValueComments().GetAt(1)), "繁忙");
  EXPECT_EQ(Type("Rights")->GetKind(), VFTypeBase::kFlagEnum);
  EXPECT_EQ(Str(server->FindMember(MTS::_String("Port"))->GetComment()), "端口");
  EXPECT_NE(Type("Prize"), nullptr);

  // The file (and its include) is read once per run: a second load compiles nothing anew.
  VFTypeBase* before = server;
  // Several files can be given in one string, separated by semicolons. Getting the same pointer
  // back below shows that the type was not rebuilt.
  ASSERT_TRUE(LoadTypeFiles(Fixture("Sample.h") + ";" + Fixture("SampleBase.h"), MTS::_String()));
  EXPECT_EQ(Type("GameServer"), before);
  EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(TypeDefinitionTest, WrittenDefinitionsCompileBackToTheSameTypes) {
  ASSERT_TRUE(LoadTypeFiles(Fixture("Sample.h"), MTS::_String()));
  std::string written;
  // The texts are collected before the reset, which drops the types. Node comes first because
  // GameServer derives from it and the file is compiled from top to bottom.
  for (const char* name : {"Node", "ServerState", "Rights", "GameServer", "Prize"}) written += Definition(Type(name));
  VField::ResetTypeSystem();
  testing_support::TempDir dir;
  dir.Write("back.h", written);
  ASSERT_TRUE(LoadTypeFiles(MTS::_String(platform::WindowsPath(dir.File("back.h")).c_str()), MTS::_String()));
  VFTypeBase* server = Type("GameServer");
  ASSERT_NE(server, nullptr);
  EXPECT_EQ(Str(server->GetParents().GetKeyAt(0)), "Node");
  EXPECT_EQ(server->GetMemberCount(), 7u);
  EXPECT_EQ(Type("ServerState")->GetEnumValues().GetByKey(MTS::_String("Busy")), 5u);
  // Kind and numbers must survive the round trip, so that an ordinary enum does not return as a
  // flag enum.
  EXPECT_EQ(Type("ServerState")->GetKind(), VFTypeBase::kEnum);
  EXPECT_EQ(Type("Rights")->GetEnumValues().GetByKey(MTS::_String("Admin")), 16u);
  EXPECT_EQ(Str(server->FindMember(MTS::_String("Port"))->GetComment()), "端口");
}

TEST_F(TypeDefinitionTest, IndentCounterIndentsAndIsRestored) {
  VFTypeBase* c = CompileTypeDefinition(MTS::_String("class I { VFIntType a; };"));
  VFTypeBase* e = CompileTypeDefinition(MTS::_String("enum IE { A, B = 3 };"));
  int indent = 1;
  // A counter of 1 puts one tab before the class and two before its members. The counter is raised
  // only while the members are written, so it must be 1 again afterwards.
  EXPECT_EQ(Definition(c, &indent), "\n\tclass I\n\t{\n\tpublic:\n\n\t\tVFIntType a;\n\t};");
  EXPECT_EQ(indent, 1);
  EXPECT_EQ(Definition(e, &indent), "\n\tenum IE\n\t{\n\t\tA,\n\t\tB \t= 3\t};");
  EXPECT_EQ(indent, 1);
}

TEST_F(TypeDefinitionTest, NamesWithANulByteAreRefused) {
  // Two names that differ only after a NUL were one name to the type tree and two to its
  // index; a reset then freed a type the tree still held.
  testing_support::TempDir dir;
  // The length is given because a string built from the pointer alone would end at the first NUL.
  // The definitions take 11 + 12 + 13 bytes, and the literal's closing NUL makes 37.
  const std::string bytes("class S {};class A\0 {};class A\0x {};", 37);
  dir.Write("nul.h", bytes);
  const MTS::_String path(platform::WindowsPath(dir.File("nul.h")).c_str());
  // The second round loads the same file after a reset, which would expose a type that was freed
  // but still held.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(LoadTypeFiles(path, MTS::_String()));
    EXPECT_NE(Type("S"), nullptr);
    EXPECT_EQ(Type("A"), nullptr);
    const VFTypeManager::TypeTree& types = VFTypeManager::GetInstance().GetTypes();
    // Walks the whole tree: a key must have no NUL inside it, and the lookup by name must find the
    // same type as the tree.
    for (auto* node = types.Minimum(); node; node = VFTypeManager::TypeTree::Next(node)) {
      EXPECT_EQ(std::strlen(node->key.GetString()), static_cast<std::size_t>(node->key.GetLength()));
      EXPECT_EQ(FindTypeByName(node->key), node->value);
    }
    VField::ResetTypeSystem();
  }
}

TEST_F(TypeDefinitionTest, ADefinitionNeverLoadsTypeFilesWhileItIsRead) {
  // A class-loading default would drop every type built from definitions, the one being
  // compiled included, and then read its freed default.
  CompileTypeDefinition(MTS::_String("class Before { VFIntType a; };"));
  VFTypeBase* k = CompileTypeDefinition(MTS::_String("class K { VFLoadClassType a = 1; VFIntType b = 2; };"));
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(Type("K"), k);
  EXPECT_NE(Type("Before"), nullptr);
  ASSERT_NE(k->FindMember(MTS::_String("b")), nullptr);
  // The member after the class-loading one must still have its own default, which shows that the
  // compilation went on undisturbed.
  EXPECT_EQ(DefaultInt(k, "b"), 2);

  // The same through a data file that includes such a header.
  testing_support::TempDir dir;
  dir.Write("k2.h", "class K2 { VFLoadClassType a = 1; };\n");
  dir.Write("data.ini", "#include \"k2.h\"\nV = [VFIntType] 7\n");
  VField::VFFileVarBase* file = nullptr;
  ASSERT_TRUE(VField::LoadDataFile(MTS::_String(platform::WindowsPath(dir.File("data.ini")).c_str()), &file));
  EXPECT_NE(Type("K2"), nullptr);
  // K was compiled before the data file was loaded, so the include must add K2 without dropping
  // older types.
  EXPECT_NE(Type("K"), nullptr);
  // LoadDataFile hands the file variable to the caller, who has to delete it.
  delete file;
}

TEST_F(TypeDefinitionTest, LoadTypeFileReplacesTheTypesBuiltFromDefinitions) {
  CompileTypeDefinition(MTS::_String("class Gone { VFIntType a; };"));
  testing_support::TempDir dir;
  // No other.h is written to the folder, so following the include would fail.
  dir.Write("t.h", "#include \"other.h\"\nclass Fresh\n{\nVFIntType a;\n};\n");
  const MTS::_String path(platform::WindowsPath(dir.File("t.h")).c_str());
  ASSERT_TRUE(VField::LoadTypeFile(path));
  // Unlike LoadTypeFiles, which adds to the existing types, LoadTypeFile first drops those built
  // from definitions.
  EXPECT_EQ(Type("Gone"), nullptr);
  ASSERT_NE(Type("Fresh"), nullptr);
  // A second load reads the file again instead of leaving no types.
  ASSERT_TRUE(VField::LoadTypeFile(path));
  EXPECT_NE(Type("Fresh"), nullptr);
  EXPECT_EQ(boxes_.Count(), 0u);  // the include line is not a directive here
}

}  // namespace
}  // namespace framework_test
