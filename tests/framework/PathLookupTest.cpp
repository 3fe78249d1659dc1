/*
 * Exercises path lookup over script variables: FindVarByPath resolves text such as
 * "UIRes[0][1].Text" to a reference, whose getters then copy the value out or expose its address.
 * The fixture compiles two classes and reads one nested script, so most tests here need only a
 * path string and an expected value. Lookups take no root object; they find the variables by name
 * for as long as the variable that was read stays alive. SplitNameKey, which separates a name from
 * its bracketed key, is tested directly as well.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "TypeSystemFixture.h"
#include "framework/TypeFile.h"
#include "framework/VFVarRef.h"

namespace framework_test {
namespace {

using VField::FindVarByPath;
using VField::NameKeyParts;
using VField::SplitNameKey;

// A UI script shaped like the hall's: lists of windows holding controls.
const char kScript[] =
    "UIRes = [VFListType]\n"
    "{\n"
    "\tCount = 2\n"
    "\tObjectType = VFNullType\n"
    "\tEnumName = \"\"\n"
    "\t大厅UI = [VFListType]\n"
    "\t{\n"
    "\t\tCount = 2\n"
    "\t\tEnumName = \"\"\n"
    "\t\t滚动字 = [Label]\n"
    "\t\t{\n"
    "\t\t\tText = \"欢迎\"\n"
    "\t\t\tPos = \n"
    "\t\t\t{\n"
    "\t\t\t\tx = 10\n"
    "\t\t\t\ty = 20\n"
    "\t\t\t}\n"
    "\t\t\tColor = 255\n"
    "\t\t}\n"
    "\t\tSecond = [Label]\n"
    "\t\t{\n"
    "\t\t\tText = \"two\"\n"
    "\t\t}\n"
    "\t}\n"
    "\tGameSetting = [Setting]\n"
    "\t{\n"
    "\t\tLastSelect = 3\n"
    "\t\tItems = \n"
    "\t\t{\n"
    "\t\t\tCount = 1\n"
    "\t\t\tOnly = [VFIntType] 77\n"
    "\t\t}\n"
    "\t}\n"
    "}\n";

class PathLookupTest : public TypeSystemTest {
 protected:
  void SetUp() override {
    TypeSystemTest::SetUp();
    // Both classes must be compiled before Read, because the script names [Label] and [Setting] as
    // the types of its elements.
    VField::CompileTypeDefinition(MTS::_String("class Label { VFStringType Text; VFVector2iType Pos; VFDWORDType Color; };"));
    VField::CompileTypeDefinition(MTS::_String("class Setting { VFIntType LastSelect; VFListType Items; };"));
    bool ok = false;
    script_ = Read(kScript, &ok);
    // A fatal failure in SetUp makes gtest skip the test body, so no lookup runs against a script
    // that was only partly read.
    ASSERT_TRUE(ok);
  }

  void TearDown() override {
    script_.reset();  // before the reset deletes every live variable
    TypeSystemTest::TearDown();
  }

  // The text starts as a sentinel that the script doesn't contain. A path that finds nothing, or a
  // value that is not a text, leaves it in place, so callers can tell a failed lookup from an
  // empty text.
  static std::string TextAt(const char* path) {
    MTS::_String text("unchanged");
    FindVarByPath(MTS::_String(path)).GetValue(text);
    return Str(text);
  }
  // Same idea as TextAt: -1 occurs nowhere in the script, so getting it back means nothing was
  // copied.
  static int IntAt(const char* path) {
    int value = -1;
    FindVarByPath(MTS::_String(path)).GetValue(value);
    return value;
  }

  // Owns the variable read from the script. Tests never use it directly, but the paths resolve
  // only while it lives.
  VarPtr script_;
};

TEST_F(PathLookupTest, EveryFormOfSegmentResolves) {
  EXPECT_EQ(TextAt("UIRes[大厅UI][滚动字].Text"), "欢迎");
  EXPECT_EQ(TextAt("UIRes[\"大厅UI\"][\"滚动字\"].Text"), "欢迎");
  // Positions count from zero in script order: [0] is 大厅UI, the first element of UIRes, and [1]
  // inside it is Second, whose Text is "two".
  EXPECT_EQ(TextAt("UIRes[0][1].Text"), "two");
  EXPECT_EQ(IntAt("UIRes[GameSetting].LastSelect"), 3);
  EXPECT_EQ(IntAt("UIRes[\"GameSetting\"].LastSelect"), 3);
  // A name right after "]" is a member step, like ".name".
  EXPECT_EQ(IntAt("UIRes[GameSetting]LastSelect"), 3);
  EXPECT_EQ(IntAt("UIRes[大厅UI][滚动字].Pos.y"), 20);
  // Blanks between segments and inside brackets before the key are ignored.
  EXPECT_EQ(IntAt(" UIRes [ 大厅UI] [滚动字] . Color"), 255);
  // Member paths reach into list members of class values, by key and by position.
  EXPECT_EQ(IntAt("UIRes[GameSetting].Items[Only]"), 77);
  // Items holds the single element Only, so position 0 and the key Only must both arrive at 77.
  EXPECT_EQ(IntAt("UIRes[GameSetting].Items[0]"), 77);
  EXPECT_EQ(IntAt("UIRes.Count"), 2);
  // On a value that is not a list, [name] selects the member; a quoted key finds none.
  EXPECT_EQ(IntAt("UIRes[GameSetting][LastSelect]"), 3);
  EXPECT_EQ(IntAt("UIRes[GameSetting][\"LastSelect\"]"), -1);
}

TEST_F(PathLookupTest, MissingOrMalformedPathsGiveTheEmptyReference) {
  // UIRes has two elements, so [2] is one past the last position. The others cover unknown names,
  // a path without a leading name, a blank inside an unquoted key, and brackets that are missing
  // or left over.
  for (const char* path : {"UIRes[2]", "UIRes[Nope]", "Nope", ".UIRes", "[UIRes]", "UIRes[大厅 UI]",
                           "UIRes[大厅UI", "UIRes]", "UIRes[a.b]", "UIRes[大厅UI].Missing", "UIRes[0]x]"}) {
    EXPECT_TRUE(FindVarByPath(MTS::_String(path)).IsEmpty()) << path;
  }
  // The caller's default survives.
  EXPECT_EQ(IntAt("UIRes[Nope].Color"), -1);
  EXPECT_EQ(TextAt("UIRes[Nope].Text"), "unchanged");
}

TEST_F(PathLookupTest, GettersCopyInTheCallersWidthAndNoMore) {
  // Matches the x and y members of Pos: two 32-bit integers, 8 bytes in all.
  struct Point {
    std::int32_t x;
    std::int32_t y;
  };
  Point point{-1, -1};
  FindVarByPath(MTS::_String("UIRes[大厅UI][滚动字].Pos")).GetValue(point);
  EXPECT_EQ(point.x, 10);
  EXPECT_EQ(point.y, 20);
  // A wider output than the value takes the value's bytes only.
  struct Rect {
    std::int32_t l, t, r, b;
  } rect{-1, -1, -1, -1};
  // Color fills only the first four of the 16 bytes, so l becomes 255 while t must keep its -1.
  FindVarByPath(MTS::_String("UIRes[大厅UI][滚动字].Color")).GetValue(rect);
  EXPECT_EQ(rect.l, 255);
  EXPECT_EQ(rect.t, -1);
  // A text is only taken from a text.
  EXPECT_EQ(TextAt("UIRes[大厅UI][滚动字].Color"), "unchanged");

  std::int32_t* address = nullptr;
  ASSERT_NE(FindVarByPath(MTS::_String("UIRes[GameSetting].LastSelect")).GetValuePointer(address), nullptr);
  EXPECT_EQ(*address, 3);
  EXPECT_EQ(FindVarByPath(MTS::_String("UIRes[GameSetting].LastSelect")).GetValuePtr(), address);
  EXPECT_EQ(VField::VFVarRef().GetValuePtr(), nullptr);
  // Writing through Var needs the reference's Base, which tells SetValue which object the member
  // belongs to. A fresh lookup afterwards reads 8, so the write reached the stored value and not a
  // copy.
  const int eight = 8;
  VField::VFVarRef ref = FindVarByPath(MTS::_String("UIRes[GameSetting].LastSelect"));
  ref.Var->SetValue(&eight, ref.Base);
  EXPECT_EQ(IntAt("UIRes[GameSetting].LastSelect"), 8);
}

TEST_F(PathLookupTest, KeysWithTrailBytesThatLookLikeSyntax) {
  // Each key ends in a character whose second byte is "[", "]", "\", "{" or "}".
  const char text[] =
      "表 = [VFListType]\n{\nCount = 5\n"
      "癧 = [VFIntType] 1\n癩 = [VFIntType] 2\n癨 = [VFIntType] 3\n皗 = [VFIntType] 4\n皚 = [VFIntType] 5\n}\n";
  // These checks pin the encoding this source is compiled in. If a character took three bytes, as
  // in UTF-8, substr(1) would return two of them and the test would stop here instead of passing
  // without covering the case.
  ASSERT_EQ(std::string("癧").substr(1), "[");
  ASSERT_EQ(std::string("癩").substr(1), "]");
  ASSERT_EQ(std::string("癨").substr(1), "\\");
  ASSERT_EQ(std::string("皗").substr(1), "{");
  ASSERT_EQ(std::string("皚").substr(1), "}");
  bool ok = false;
  VarPtr table = Read(text, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(IntAt("表[癧]"), 1);
  EXPECT_EQ(IntAt("表[\"癩\"]"), 2);
  EXPECT_EQ(IntAt("表[癨]"), 3);
  EXPECT_EQ(IntAt("表[皗]"), 4);
  EXPECT_EQ(IntAt("表[皚]"), 5);
  EXPECT_EQ(IntAt("癧"), 1);  // the elements are global variables too

  // The "[" byte inside 癧 must not start the key and the "]" byte inside 癩 must not end it, so the
  // split has to step over whole characters.
  const NameKeyParts parts = SplitNameKey(MTS::_String("名癧[key癩]"));
  EXPECT_EQ(Str(parts.name), "名癧");
  EXPECT_EQ(Str(parts.key), "key癩");
}

TEST_F(PathLookupTest, SplitNameKeyTellsTheKindOfKey) {
  struct Case {
    const char* text;
    const char* name;
    const char* key;
    std::uint8_t kind;
  };
  // A "]" ends the key even between quotes, so "a]b" in quotes gives a. A backslash before it
  // keeps it, and the backslash stays in the key. Only digits make a number key, so -1 counts as a
  // name. Blanks around a key are dropped, those around the name are kept, and empty brackets
  // equal no key.
  const Case cases[] = {
      {"Items", "Items", "", NameKeyParts::kNoKey},
      {"Items[3]", "Items", "3", NameKeyParts::kNumberKey},
      {"Items[ key ]", "Items", "key", NameKeyParts::kNameKey},
      {"Items[\"a]b\"]", "Items", "a", NameKeyParts::kNameKey},
      {"Items[\"a\\]b\"]", "Items", "a\\]b", NameKeyParts::kNameKey},
      {"Items[-1]", "Items", "-1", NameKeyParts::kNameKey},
      {" Items []", " Items ", "", NameKeyParts::kNoKey},
  };
  for (const Case& c : cases) {
    const NameKeyParts parts = SplitNameKey(MTS::_String(c.text));
    EXPECT_EQ(Str(parts.name), c.name) << c.text;
    EXPECT_EQ(Str(parts.key), c.key) << c.text;
    EXPECT_EQ(parts.kind, c.kind) << c.text;
  }
}

}  // namespace
}  // namespace framework_test
