// The scenario: the built-in one, the defaults of keys left out, and the errors of a
// scenario file, each naming the key.

#include <gtest/gtest.h>

#include <string>

#include "HallFixture.h"
#include "tools/hall_server/core/Scenario.h"
#include "tools/hall_server/core/Texts.h"

namespace halltest {
namespace {

using demohall::ParseScenario;
using demohall::Scenario;

TEST(Scenario, BuiltInScenarioHasWhatTheDemoShows) {
  Scenario s;
  std::string error;
  ASSERT_TRUE(ParseScenario(demohall::DefaultScenarioJson(), &s, &error)) << error;
  // ASSERT stops the test here, because the checks below index accounts[0]. The count is a lower
  // bound, as are those at the end, so the built-in scenario can gain accounts, games and rooms
  // without breaking this test.
  ASSERT_GE(s.accounts.size(), 2u);
  EXPECT_EQ(s.accounts[0].account, "demo");
  // The parser keeps the MD5 digest of a password, not the text that stood in the JSON.
  EXPECT_EQ(s.accounts[0].password, demohall::Md5Of("demo123"));
  EXPECT_EQ(s.accounts[0].nickname, "演示玩家");
  int rooms = 0, typeOne = 0, typeTwo = 0, locked = 0;
  for (const auto& game : s.games) {
    for (const auto& room : game.rooms) {
      // The count goes up before the number is checked and is not reset between games, so room
      // numbers must start at 1 and run on through the whole scenario: after a first game with
      // three rooms, the next game's first room must be number 4.
      ++rooms;
      // A comparison adds 1 or 0, so a room of some other type would count in neither sum.
      typeOne += room.roomType == 1;
      typeTwo += room.roomType == 2;
      locked += !room.lockedTables.empty();
      EXPECT_EQ(room.number, rooms) << room.id;
    }
  }
  EXPECT_GE(s.games.size(), 2u);
  EXPECT_GE(rooms, 4);
  EXPECT_GE(typeOne, 1);
  EXPECT_GE(typeTwo, 1);
  EXPECT_GE(locked, 1);
  EXPECT_FALSE(s.items.empty());
  EXPECT_FALSE(s.lottery.series.empty());
}

TEST(Scenario, KeysLeftOutTakeTheirDefaults) {
  Scenario s;
  std::string error;
  ASSERT_TRUE(ParseScenario(Json(u8R"({
    "accounts": [{"account": "a", "password": "secret"}],
    "games": [{"id": "g", "rooms": [{"id": "r", "module": "G/G"}]}]
  })"), &s, &error)) << error;
  const auto& a = s.accounts[0];
  // The nickname falls back to the account name, as the room's name further down falls back to its
  // id.
  EXPECT_EQ(a.nickname, "a");
  EXPECT_EQ(a.level, 1);
  EXPECT_EQ(a.gold, 1000);
  // A bank password left out is still stored as a digest, that of the empty text, so the field has
  // the same form whether or not the key was given.
  EXPECT_EQ(a.bankPassword, demohall::Md5Of(""));
  EXPECT_TRUE(a.gameTree);
  const auto& room = s.games[0].rooms[0];
  EXPECT_EQ(room.name, "r");
  EXPECT_EQ(room.tables, 10);
  // -1 stands for no upper limit, and the properties text then leaves the place after the dash
  // blank: "0-".
  EXPECT_EQ(room.maxGold, -1);
  EXPECT_EQ(demohall::RoomProperties(room), "级别:1;星币:0-");
  EXPECT_EQ(s.hall.treeChunkBytes, 2048);
}

TEST(Scenario, SecretsMayBeGivenAsDigests) {
  Scenario s;
  std::string error;
  ASSERT_TRUE(ParseScenario(
      R"({"accounts": [{"account": "a", "password_md5": "e10adc3949ba59abbe56e057f20f883e"}]})", &s, &error))
      << error;
  // A digest given under password_md5 is stored as it stands rather than hashed again, so it
  // equals what the plain password "123456" would have produced.
  EXPECT_EQ(s.accounts[0].password, demohall::Md5Of("123456"));
}

TEST(Scenario, ErrorsNameTheKey) {
  const struct {
    const char* json;
    const char* error;
  } cases[] = {
      {R"({"acounts": []})", "acounts: unknown key"},
      {R"({"accounts": [{"account": "a", "password": "p", "gold": "many"}]})", "accounts[0].gold: expected an integer"},
      {R"({"accounts": [{"account": "a"}]})", "accounts[0].password: missing"},
      {R"({"accounts": [{"account": "a", "password": "p"}, {"account": "a", "password": "q"}]})",
       "accounts[1].account: the account is listed twice"},
      {R"({"accounts": [{"account": "a", "password": "p", "still_in": "nowhere"}]})",
       "accounts[0].still_in: no room has this id"},
      {R"({"accounts": [{"account": "a", "password": "p", "pack": [{"item": 9}]}]})",
       "accounts[0].pack[0].item: no item has this id"},
      {R"({"accounts": [{"account": "a", "password": "p", "nickname": "say \"hi\""}]})",
       "accounts[0].nickname: a text may hold no double quote"},
      {R"({"accounts": [{"account": "a", "password": "p", "refusal": 7}]})", "accounts[0].refusal: 7 is the code"},
      {R"({"accounts": [{"account": "a", "password": "p", "locked_to": "1a2b3c4d5e6f"}]})",
       "accounts[0].locked_to: expected an adapter text"},
      {R"({"games": [{"id": "g", "rooms": [{"id": "r", "module": "NoFolder"}]}]})",
       "games[0].rooms[0].module: expected"},
      {R"({"games": [{"id": "g", "rooms": [{"id": "r", "module": "G/G", "tables": 2,
            "players": [{"nickname": "x", "table": 1, "seat": 0}, {"nickname": "y", "table": 1, "seat": 0}]}]}]})",
       "games[0].rooms[0].players[1]: the seat is taken"},
      {R"({"games": [{"id": "g", "rooms": [{"id": "r", "module": "G/G", "tables": 2, "busy_tables": [2]}]}]})",
       "games[0].rooms[0].busy_tables[0]: expected an integer between 0 and 1"},
      {R"({"lottery": {"prizes": [{"kind": 0, "value": 5}], "series": [[[0, 0, 1]]]}})",
       "lottery.series[0][0]: expected an integer between 0 and 0"},
      {R"({"hall": {"tree_chunk_bytes": 10}})", "hall.tree_chunk_bytes: must lie between 64 and 7000"},
      {R"([1, 2])", ": expected an object"},
      {R"({"accounts": [)", "JSON error at byte"},
  };
  // Each entry holds one fault, and the expected text is the path of the key, with array positions
  // counted from 0, followed by the reason. Ranges follow from the entry's own data: with two
  // tables the valid indices are 0 and 1, so busy table 2 is refused. A fault in the top-level
  // value has an empty path, hence the text that starts with a colon.
  for (const auto& c : cases) {
    Scenario s;
    std::string error;
    EXPECT_FALSE(ParseScenario(c.json, &s, &error)) << c.json;
    // Searching for a part of the message lets an entry leave out its tail, such as the byte
    // position of a JSON syntax error. EXPECT, unlike ASSERT, lets the remaining cases run after
    // one fails.
    EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error;
  }
}

}  // namespace
}  // namespace halltest
