#pragma once
// The demo hall's scenario: the accounts with their passwords and records, the game tree
// with its rooms, the players already in the rooms, the shop's items, the lottery and the
// hall's texts. A scenario is read from a JSON file (UTF-8; ScenarioFile.cpp); every key
// left out takes the default written here, and the hall's own default scenario is built in
// (scenario/default.json). Texts are kept as GBK.
//
// Threads: a plain value; the hall copies it at start.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace demohall {

using Digest = std::array<std::uint8_t, 16>;

Digest Md5Of(const std::string& bytes);

struct PackEntry {
  std::uint16_t item = 0;
  std::uint16_t validity = 0;  // days left, or a packed date
  std::int64_t count = 1;
};

struct AccountDef {
  std::string account;
  Digest password{};
  std::string nickname;
  std::int32_t sex = 0;  // 0 male, 1 female
  std::uint32_t experience = 0;
  std::uint16_t vip = 0;
  std::uint16_t level = 1;
  std::int64_t gold = 1000;
  std::int64_t coins = 0;  // platform coins in hundredths
  std::int64_t ingots = 0;
  std::int64_t bank = 0;
  Digest bankPassword{};
  std::int32_t avatar = 0;
  std::int64_t onlineSeconds = 0;
  std::string email;
  std::string phone;
  std::uint8_t emailState = 0;
  std::uint8_t phoneState = 0;
  std::int32_t district = 110101;
  std::vector<PackEntry> pack;
  std::int32_t draws = 0;  // free lottery draws today
  std::string lockedTo;    // adapter text the account is locked to; empty: not locked
  std::uint8_t refusal = 0;  // a log-in result to answer instead of success (12, 13, 19 ...)
  bool gameTree = true;      // false: the hall has no game list for the account
  std::string stillIn;       // id of a room the user is still in
};

// A player the room shows who is not a client of this hall.
struct BotDef {
  std::string nickname;
  std::int32_t sex = 0;
  std::int32_t avatar = 0;
  std::int64_t gold = 1000;
  std::uint16_t level = 1;
  std::uint16_t vip = 0;
  int table = -1;  // -1 standing in the room
  int seat = -1;
  std::uint8_t state = 1;
  std::uint8_t offline = 0;
};

struct ChatDef {
  std::string from;
  std::string text;
};

struct LockedTableDef {
  int table = 0;
  Digest password{};
};

struct RoomDef {
  std::string id;    // names the room in the scenario and the tree
  std::string name;  // shown on the server cell
  std::string module;  // game program path, "<folder>/<program>"
  int roomType = 0;    // 0 pick a table, 1 table 0 at once, 2 any free seat at once
  int tables = 10;
  int seats = 4;
  int level = 1;       // 1 to 3, the cell's level icon
  std::int64_t minGold = 0;
  std::int64_t maxGold = -1;  // -1 no limit
  int baseScore = 0;
  std::string properties;  // more room properties, "name:value;..."
  int state = -1;          // -1: from the room's load
  std::uint16_t roomMode = 0;
  int maxPlayers = 200;
  bool maintenance = false;
  double gameSeconds = 0;  // a seated user's game ends after this; 0 never
  std::vector<std::int64_t> gameGold;  // gold won (or lost) per game, in turn
  std::vector<LockedTableDef> lockedTables;
  std::vector<int> busyTables;  // tables already in play
  std::vector<BotDef> players;
  std::vector<ChatDef> chat;    // lines shown to a user who enters
  std::string systemLine;       // the room's announcement
  bool refreshAfterEntry = false;  // the hall sends this room's node again after 5/8
  std::string address = "127.0.0.1";  // the address the game tree gives for the room
  bool silent = false;  // a game server that never answers: its requests are logged, nothing else

  std::uint16_t number = 0;  // the server id's number (set when the scenario is read)
};

struct GameDef {
  std::string id;
  std::string name;
  std::string picture;  // base name of the game's pictures
  int sid = 0;
  int category = 0;
  int type = 0;  // 0 a game with rooms, 1 a web game
  int state = 0;  // 1 under maintenance
  std::string url;
  std::string ruleUrl;
  std::vector<RoomDef> rooms;
};

struct ItemDef {
  std::uint16_t id = 0;
  std::string name;
  double price = 0;         // platform coins per item; 0 not sold for coins
  std::int64_t yuanbao = 0;  // ingots per item; 0 not sold for ingots
  bool sell = true;
  int avatar = -1;          // the avatar the item grants (it is never used up)
  std::int64_t useGold = 0;  // gold that using one item gives
};

struct PrizeDef {
  std::string image;
  int kind = 0;  // 0 gold, 1 and 3 hidden amounts, 2 an item, 4 doubles the draw
  int value = 0;
};

struct LotteryDef {
  std::vector<PrizeDef> prizes;
  // Each accepted draw shows the next series (one or more draws of three reels), in turn.
  std::vector<std::vector<std::array<int, 3>>> series;
};

struct HallDef {
  std::string systemLine;  // the scrolling notice line
  std::vector<std::string> announcements;  // system announcements on entering the hall
  int treeChunkBytes = 2048;
  int signUpsPerDay = 10;
  std::int64_t bankLimit = 1000000000000;
  std::int64_t purseLimit = 1000000000000;
};

// A misbehaving server at one step of the journey (Faults.h): the first request of the step
// is answered late, never, with a frame cut short, with lengths beyond what follows, or by
// dropping the connection.
struct FaultDef {
  enum Kind { kLate, kNever, kCut, kLong, kInner, kDrop };
  std::string step;  // a name of Faults.h's table: "login", "hall", "room", "seat", "bank", ...
  Kind kind = kLate;
  double seconds = 5;  // how late (kLate)
};

struct Scenario {
  HallDef hall;
  std::vector<AccountDef> accounts;
  std::vector<GameDef> games;
  std::vector<ItemDef> items;
  LotteryDef lottery;
  std::vector<FaultDef> faults;

  const ItemDef* FindItem(std::uint16_t id) const;
  // Every room of every game, in tree order.
  std::vector<const RoomDef*> Rooms() const;
};

// Reads a scenario from JSON text (UTF-8). On failure returns false with a message that
// names the key, e.g. "accounts[1].gold: expected an integer".
bool ParseScenario(const std::string& json, Scenario* out, std::string* error);
bool LoadScenarioFile(const std::string& path, Scenario* out, std::string* error);
// The built-in scenario (scenario/default.json).
const std::string& DefaultScenarioJson();
Scenario DefaultScenario();

}  // namespace demohall
