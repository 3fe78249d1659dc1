// The shell's tables: web addresses (Strings.ini), regions (city.txt), the policy text
// (policy.ini) and the experience titles (Update/ExpList.ini), from the installation's
// own files and from small files that show the rules; the experience bar and the
// platform-coin text.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "framework/DataFile.h"
#include "framework/TypeFile.h"
#include "framework/VFFileVarBase.h"
#include "framework/VFTextReader.h"
#include "framework/VFTypeManager.h"
#include "framework/VFVarBase.h"
#include "framework/VFVarRef.h"
#include "lobby/core/CCityMgr.h"
#include "lobby/core/CExpTab.h"
#include "lobby/core/CPolicy.h"
#include "lobby/core/CStringManager.h"
#include "platform/kernel/Path.h"
#include "support/Files.h"
#include "support/MessageBoxRecorder.h"
#include "support/Text.h"

namespace {

using testing_support::Str;
using testing_support::WriteFile;

TEST(WebAddresses, TheInstallationsFileFillsAllThreeTables) {
  testing_support::MessageBoxRecorder boxes;
  CStringManager strings;
  // HALL_DATA_DIR is a macro holding a string literal, so the compiler joins it to the file name.
  // The load must succeed without raising a message box.
  ASSERT_TRUE(strings.Load(MTS::_String(HALL_DATA_DIR "/Strings.ini")));
  EXPECT_EQ(boxes.Count(), 0u);
  // The installation names its own pages by their paths in it, wherever it stands.
  EXPECT_EQ(strings.CommonURL().at("OfficeSite"), "Web/OfficeSite.html");
  // These keys are only checked for having some address. The addresses themselves may change
  // without touching the test, but dropping or renaming one of these keys in the file fails it.
  for (const char* key : {"OfficeSite", "RegisterSite", "PaySite", "Exchange", "ForgetPWDSite", "AdLogin", "AdHall",
                          "NewsHall", "NewsHall2", "CustomService", "MyPromote2", "VIP", "ConfirmWeb",
                          "ConfirmInterface", "OfficialUrl"})
    EXPECT_FALSE(strings.GetURL(MTS::_String(key)).IsEmpty()) << key;
  EXPECT_FALSE(strings.GameListURL().empty());
  EXPECT_FALSE(strings.CommonSTR().empty());

  // Letter case counts; an absent key gives the empty text and is entered once.
  const std::size_t entries = strings.CommonURL().size();
  EXPECT_TRUE(strings.GetURL(MTS::_String("officesite")).IsEmpty());
  EXPECT_TRUE(strings.GetURL(MTS::_String("officesite")).IsEmpty());
  EXPECT_EQ(strings.CommonURL().size(), entries + 1);
}

// Each case becomes an entry K0, K1 and so on of a small table, and its index leads back to the
// expected address. A relative path gets the current folder in front with its query kept, and an
// address with a scheme passes unchanged in either letter case. A path that climbs out, starts at
// the root or names a drive gives the empty text, so the colon of "C:" does not count as a scheme.
TEST(WebAddresses, AnAddressWithoutASchemeIsAPageOfTheInstallationWhereItStandsNow) {
  char folder[300] = {};
  GetCurrentDirectoryA(sizeof folder, folder);
  const std::string here = std::string("file://") + folder + "/";
  const struct {
    const char* value;
    std::string address;
  } cases[] = {
      {"Web/News.html", here + "Web/News.html"},
      {"Web/Games/ddz.html?from=hall", here + "Web/Games/ddz.html?from=hall"},
      {"http://hall.example/a", "http://hall.example/a"},
      {"HTTPS://hall.example/a", "HTTPS://hall.example/a"},
      {"about:blank", "about:blank"},
      {"file:///srv/page.html", "file:///srv/page.html"},
      {"../outside.html", ""},  // no page of the installation
      {"C:/page.html", ""},
      {"/etc/page.html", ""},
      {"", ""},
  };
  std::string table;
  for (std::size_t i = 0; i < std::size(cases); ++i)
    table += "\t\tK" + std::to_string(i) + " = [VFStringType] \"" + cases[i].value + "\"\r\n";
  // The Count of CommonURL is taken from the case array, because a list reads only as many
  // elements as its Count says. GameListURL stands there empty because a file without it is
  // refused, as the next test shows.
  WriteFile("Local.ini", "S = [VFListType]\r\n{\r\n\tCount = 3\r\n\tGameListURL = [VFListType]\r\n\t{\r\n\t\tCount = 0\r\n"
                         "\t}\r\n\tCommonURL = [VFListType]\r\n\t{\r\n\t\tCount = " + std::to_string(std::size(cases)) +
                         "\r\n" + table + "\t}\r\n\tCommonSTR = [VFListType]\r\n\t{\r\n\t\tCount = 0\r\n\t}\r\n}\r\n");
  CStringManager strings;
  ASSERT_TRUE(strings.Load(MTS::_String("Local.ini")));
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(Str(strings.GetURL(MTS::_String(("K" + std::to_string(i)).c_str()))), cases[i].address) << cases[i].value;
}

TEST(WebAddresses, AMissingFileOrTableEndsTheLoading) {
  VField::ResetTypeSystem();
  testing_support::MessageBoxRecorder boxes;
  CStringManager strings;
  EXPECT_FALSE(strings.Load(MTS::_String("missing.ini")));
  // ASSERT rather than EXPECT, since the lines below index the first box and must not run when
  // there is none.
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "文件missing.ini不存在.");
  EXPECT_EQ(boxes.Boxes()[0].caption, "文件错误");
  EXPECT_EQ(boxes.Boxes()[0].owner, nullptr);

  // Without GameListURL nothing is read, although CommonURL is there.
  WriteFile("NoGameList.ini",
            "S = [VFListType]\r\n{\r\n\tCount = 2\r\n\tCommonURL = [VFListType]\r\n\t{\r\n\t\tCount = 1\r\n"
            "\t\tOfficeSite = [VFStringType] \"http://a\"\r\n\t}\r\n\tCommonSTR = [VFListType]\r\n\t{\r\n\t\tCount = 0\r\n"
            "\t}\r\n}\r\n");
  EXPECT_FALSE(strings.Load(MTS::_String("NoGameList.ini")));
  // This check has to come before the GetURL below, which enters the absent key and would leave
  // the table no longer empty.
  EXPECT_TRUE(strings.CommonURL().empty());
  EXPECT_TRUE(strings.GetURL(MTS::_String("OfficeSite")).IsEmpty());
  VField::ResetTypeSystem();
}

// Region 1 is the root, and its children are the provinces. Region 202 has parent 20 and
// grandparent 2, and its full name joins the three names from the top down without the root's.
TEST(Regions, TheInstallationsRegionsFormThreeLevels) {
  CCityMgr cities;
  ASSERT_TRUE(cities.Load(MTS::_String(HALL_DATA_DIR "/city.txt")));
  MTLN::_ArrayList<VFCity> provinces;
  cities.GetChildren(1, provinces);
  ASSERT_GE(provinces.GetCount(), 3u);
  EXPECT_EQ(Str(provinces.GetAt(0).name), "北京");
  EXPECT_EQ(Str(cities.GetFullName(202)), "北京北京市海淀区");
  std::int32_t parent = 0, grandparent = 0;
  EXPECT_TRUE(cities.GetParents(202, &parent, &grandparent));
  EXPECT_EQ(parent, 20);
  EXPECT_EQ(grandparent, 2);
}

TEST(Regions, LinesAreReadAsTheyStand) {
  CCityMgr cities;
  EXPECT_FALSE(cities.Load(MTS::_String("no-city.txt")));
  // Bare line feeds do not end a line: one region only.
  WriteFile("lf.txt", "1\t中国\t0\n2\t北京\t1\n");
  // With no CR LF in it the whole text counts as one line, and the tab fields after the third are
  // ignored like any extra field.
  ASSERT_TRUE(cities.Load(MTS::_String("lf.txt")));
  EXPECT_EQ(cities.Regions().GetCount(), 1u);

  WriteFile("cities.txt",
            "2\t北京\t1\r\n"
            "0x10\t十六\t2\textra\r\n"  // hexadecimal id; a fourth field is ignored
            "300\t孤区\t30\r\n"         // its city is not in the file
            "2\t重复\t9\r\n"            // the same id again: never found
            "short\tline\r\n"
            "\r\n");
  ASSERT_TRUE(cities.Load(MTS::_String("cities.txt")));
  // Of the six lines, the one with two fields and the empty one are dropped, while the repeated id
  // still counts as an entry. The region from lf.txt is gone too: a load replaces the earlier
  // list, otherwise there would be five.
  EXPECT_EQ(cities.Regions().GetCount(), 4u);
  // 0x10 is 16. Its parent 2 resolves to the first entry with that id, so the name begins with 北京
  // and not with 重复.
  EXPECT_EQ(Str(cities.GetFullName(16)), "北京十六");
  EXPECT_EQ(Str(cities.GetFullName(300)), "孤区");
  EXPECT_TRUE(cities.GetFullName(999).IsEmpty());
  // Both start at -1, a value no line of the file holds, so that an output left alone can be told
  // from one that was written.
  std::int32_t parent = -1, grandparent = -1;
  EXPECT_FALSE(cities.GetParents(300, &parent, &grandparent));
  EXPECT_EQ(parent, 30);  // written before the missing city was looked for
  EXPECT_EQ(grandparent, -1);
  EXPECT_TRUE(cities.GetParents(2, &parent, &grandparent) == false);  // region 1 is missing
  MTLN::_ArrayList<VFCity> none;
  // An id that is not in the file gives an empty list.
  cities.GetChildren(77, none);
  EXPECT_EQ(none.GetCount(), 0u);
  MTLN::_ArrayList<VFCity> children;
  cities.GetChildren(2, children);
  // Only region 16 names 2 as its parent. The repeated entry shares the id 2 but hangs under 9.
  ASSERT_EQ(children.GetCount(), 1u);
  EXPECT_EQ(children.GetAt(0).id, 16);
}

TEST(Policy, PiecesAreSplitAtSemicolons) {
  CPolicy policy;
  ASSERT_TRUE(policy.Load(MTS::_String(HALL_DATA_DIR "/policy.ini")));
  EXPECT_EQ(policy.Pieces().GetCount(), 4u);
  WriteFile("policy.ini", "a;;b;");
  ASSERT_TRUE(policy.Load(MTS::_String("policy.ini")));
  // "a;;b;" gives "a", an empty piece and "b": an empty piece between semicolons is kept, but the
  // last semicolon opens no further one. The four pieces loaded before are replaced.
  ASSERT_EQ(policy.Pieces().GetCount(), 3u);
  EXPECT_TRUE(policy.Pieces().GetAt(1).IsEmpty());
  EXPECT_EQ(Str(policy.Pieces().GetAt(2)), "b");
  EXPECT_FALSE(policy.Load(MTS::_String("none.ini")));
  // A failed load also empties the list, so the three earlier pieces do not survive it.
  EXPECT_EQ(policy.Pieces().GetCount(), 0u);
}

// Builds grade lists from text for the experience table. The type system is shared by the process,
// so it is reset before and after each test. A test must compile the type Grade before calling
// ReadGrades, whose text refers to it by name.
class ExperienceTest : public ::testing::Test {
 protected:
  void SetUp() override { VField::ResetTypeSystem(); }
  void TearDown() override {
    // The variable goes before the reset, while the types it was read with still exist.
    if (variable_) delete variable_;
    VField::ResetTypeSystem();
  }
  // Reads a list of grades {ReqExp, Title} given as "exp:title" pairs.
  void ReadGrades(std::initializer_list<std::pair<int, const char*>> grades) {
    // A list reads as many elements as its Count line says.
    std::string text = "Grades = [VFListType]\n{\n\tCount = " + std::to_string(grades.size()) + "\n";
    int i = 0;
    // The pair {100, "高手"} in first place becomes an element G0 of type Grade with ReqExp = 100
    // and Title = 高手. The title is written without quotes, so it can be an enumerator's name or a
    // plain number, as the type of Title requires.
    for (const auto& [exp, title] : grades)
      text += "\tG" + std::to_string(i++) + " = [Grade]\n\t{\n\t\tReqExp = " + std::to_string(exp) + "\n\t\tTitle = " +
              title + "\n\t}\n";
    text += "}\n";
    // Stored in the member before reading, so that TearDown deletes it even if the read fails.
    variable_ = new VField::VFVarBase();
    VField::VFTextReader reader(MTS::_String(text.c_str(), static_cast<int>(text.size())), "\n");
    ASSERT_TRUE(variable_->ReadText(reader, nullptr, false));
  }
  // Owned by the fixture. Call ReadGrades once per test, as a second call would overwrite the only
  // pointer to the first variable.
  VField::VFVarBase* variable_ = nullptr;
};

TEST_F(ExperienceTest, GradesAreSortedAndLevelsBeyondTheTableTakeTheLast) {
  // The enum comes first because the class compiled next uses it as a field type.
  ASSERT_NE(VField::CompileTypeDefinition(MTS::_String("enum VFETitleNormalType { 新手, 学徒, 高手 };")), nullptr);
  ASSERT_NE(VField::CompileTypeDefinition(MTS::_String("class Grade { VFIntType ReqExp; VFETitleNormalType Title; };")),
            nullptr);
  // Given out of order on purpose. Loading sorts by ReqExp, so levels 1, 2 and 3 need 0, 50 and
  // 100.
  ReadGrades({{100, "高手"}, {0, "新手"}, {50, "学徒"}});
  CExpTab table;
  EXPECT_TRUE(table.GetTitle(1).IsEmpty());  // empty table
  ASSERT_TRUE(table.Load(VField::VFVarRef{variable_, nullptr}));
  EXPECT_EQ(Str(table.GetTitle(1)), "新手");
  EXPECT_EQ(Str(table.GetTitle(2)), "学徒");
  EXPECT_EQ(Str(table.GetTitle(3)), "高手");
  EXPECT_EQ(table.GetReqExp(2), 50);
  // Levels count from 1. Level 0 has no grade and gives an empty title and 0, whereas level 7
  // takes the last grade.
  EXPECT_TRUE(table.GetTitle(0).IsEmpty());
  EXPECT_EQ(table.GetReqExp(0), 0);
  EXPECT_EQ(Str(table.GetTitle(7)), "高手");
  EXPECT_EQ(table.GetReqExp(7), 100);
  // Sorting with false puts the highest requirement first, so level 1 now needs 100.
  table.Sort(false);
  EXPECT_EQ(table.GetReqExp(1), 100);
}

TEST_F(ExperienceTest, ATitleNoEnumeratorHasTakesTheLastName) {
  ASSERT_NE(VField::CompileTypeDefinition(MTS::_String("enum VFETitleNormalType { A = 1, B = 1, C = 5 };")), nullptr);
  // Title is a plain integer here, so the data can hold 9, a value no enumerator has. The name is
  // still looked up in VFETitleNormalType.
  ASSERT_NE(VField::CompileTypeDefinition(MTS::_String("class Grade { VFIntType ReqExp; VFIntType Title; };")), nullptr);
  ReadGrades({{0, "1"}, {10, "9"}});
  CExpTab table;
  ASSERT_TRUE(table.Load(VField::VFVarRef{variable_, nullptr}));
  EXPECT_EQ(Str(table.GetTitle(1)), "A");  // the first of equal values
  EXPECT_EQ(Str(table.GetTitle(2)), "C");
}

TEST_F(ExperienceTest, TheInstallationsTitlesLoadBehindTheHallsTypes) {
  ASSERT_TRUE(VField::LoadTypeFiles(MTS::_String(HALL_DATA_DIR "/Update/GameServer.h"), MTS::_String()));
  // LoadDataFile hands the variable back through this pointer, and the test deletes it itself
  // because the fixture only looks after variable_.
  VField::VFFileVarBase* file = nullptr;
  ASSERT_TRUE(VField::LoadDataFile(MTS::_String(HALL_DATA_DIR "/Update/ExpList.ini"), &file));
  CExpTab table;
  ASSERT_TRUE(table.Load(VField::VFVarRef{file, nullptr}));
  EXPECT_EQ(table.Grades().GetCount(), 7u);
  EXPECT_EQ(Str(table.GetTitle(1)), "新手");
  EXPECT_EQ(table.GetReqExp(2), 100);
  delete file;
}

// The percentage is the way covered from lo to hi: 150 between 100 and 200 gives 50. Fractions are
// cut, so one point short of 2147483647 shows 99 and not 100. In the last case 199 lies below lo
// but above hi, and the upper bound decides.
TEST(ExperienceBar, PercentIsComputedWideAndClamped) {
  const struct {
    std::int64_t experience, lo, hi;
    int percent;
  } cases[] = {
      {150, 100, 200, 50},
      {250, 100, 200, 100},    // above the next level
      {0, 0, 0, 0},            // no table
      {5, 0, 0, 100},          // no table, but above its 0
      {100, 100, 100, 100},    // equal levels
      {50, 100, 200, 0},       // below the level's start: 0, not a wrapped figure
      {4294967295LL, 0, 2147483647LL, 100},
      {2147483646LL, 0, 2147483647LL, 99},  // 32-bit products would overflow here
      {199, 200, 100, 100},    // a table out of order
  };
  for (const auto& c : cases)
    EXPECT_EQ(ExperiencePercent(c.experience, c.lo, c.hi), c.percent) << c.experience << " " << c.lo << " " << c.hi;
}

// The sign needs care of its own: -5 has a whole part of 0, which carries no minus. The smallest
// 64-bit value has no positive counterpart, so negating it first would overflow.
TEST(PlatformCoins, ShownExactlyFromHundredths) {
  const struct {
    std::int64_t hundredths;
    const char* text;
  } cases[] = {{12345, "123.45"}, {0, "0.00"},    {5, "0.05"},   {-5, "-0.05"}, {-12345, "-123.45"},
               {16777217, "167772.17"},  // a float would show 167772.16
               {std::numeric_limits<std::int64_t>::max(), "92233720368547758.07"},
               {std::numeric_limits<std::int64_t>::min(), "-92233720368547758.08"}};
  for (const auto& c : cases) EXPECT_EQ(Str(FormatHundredths(c.hundredths)), c.text) << c.hundredths;
}

// Fractions are cut towards zero, so -1234.99 gives -1234 and not -1235. The float nearest to
// 9.2e18 is 9200000267938955264, hence that result. Both bounds are excluded: 2^63 does not fit in
// 64 signed bits, and -2^63 is refused as well.
TEST(PlatformCoins, AFloatFromTheHallIsTruncatedOrRefusedWhenItHasNoValue) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float value;
    bool taken;
    std::int64_t result;
  } cases[] = {{1234.99f, true, 1234},
               {-1234.99f, true, -1234},
               {0.0f, true, 0},
               {9.2e18f, true, 9200000267938955264LL},
               {9223372036854775808.0f, false, 7},
               {-9223372036854775808.0f, false, 7},
               {inf, false, 7},
               {-inf, false, 7},
               {std::numeric_limits<float>::quiet_NaN(), false, 7}};
  for (const auto& c : cases) {
    // Set to 7 anew for each case, so that a refused value is seen to leave the output untouched.
    std::int64_t out = 7;
    EXPECT_EQ(WireFloatToInt64(c.value, &out), c.taken) << c.value;
    EXPECT_EQ(out, c.result) << c.value;
  }
}

}  // namespace
