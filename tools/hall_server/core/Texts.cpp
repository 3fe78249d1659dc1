/*
 * Turns scenario definitions and live room state into the strings the hall sends, keeping nothing
 * between calls. The tree, node and prize texts are each built in a local DataWriter, where Open
 * and OpenMember nest until their matching Close. One room writer serves both the full tree and
 * the single-node text, so a room has the same fields in either. The pack, property and
 * announcement texts are plain concatenation.
 */
#include "tools/hall_server/core/Texts.h"

#include "tools/hall_server/core/DataWriter.h"
#include "tools/hall_server/core/World.h"

namespace demohall {

namespace {

// Entry names become global variables in the client: a prefix keeps them apart from the
// names of its own data files.
std::string EntryName(const char* prefix, const std::string& id) {
  // Only dots and spaces are replaced: "a.b 1" with prefix "Game_" gives "Game_a_b_1". Ids that
  // differ only in those characters end up with the same name.
  std::string name = prefix;
  for (char c : id) name += (c == '.' || c == ' ') ? '_' : c;
  return name;
}

// Dereferences room.def unchecked, so the room must already be tied to its definition.
void WriteServer(DataWriter& w, const RoomRun& room) {
  const RoomDef& def = *room.def;
  w.Open(EntryName("Server_", def.id), "VFServerType");
  w.Int("SID", room.sid);
  w.Int("SType", def.roomType);
  w.Text("Res", "");
  w.OpenMember("GID");
  w.Int("Kind", 4);
  w.Int("Num", def.number);
  w.Close();
  w.Text("OIp", def.address);
  w.Int("OPort", room.port);
  w.Text("Module", def.module);
  w.Text("SName", def.name);
  w.Int("Count", room.OnlineCount());
  w.Int("DskNum", def.tables);
  w.Int("State", room.TreeState());
  w.Int("RoomMode", def.roomMode);
  w.Text("PStr", RoomProperties(def));
  w.Close();
}

}  // namespace

std::string GameTreeText(const Scenario& scenario, const std::vector<RoomRun>& rooms) {
  DataWriter w;
  w.Open("GameList", "VFListType");
  w.ListHead(scenario.games.size());
  // Runs on across games and is not reset: with games of 2 and 3 rooms, the second game takes
  // rooms[2] to rooms[4]. The rooms must therefore follow scenario order, with one run for each
  // defined room.
  std::size_t next = 0;
  for (const GameDef& game : scenario.games) {
    w.Open(EntryName("Game_", game.id), "VFGameType");
    w.Int("SID", game.sid);
    w.Int("SType", 0);
    w.Text("Res", game.picture);
    w.Text("Name", game.name);
    w.Int("Category", game.category);
    w.Int("Type", game.type);
    w.Int("State", game.state);
    w.Text("Url", game.url);
    w.Text("RuleUrl", game.ruleUrl);
    w.OpenMember("Subs");
    w.ListHead(game.rooms.size());
    for (std::size_t k = 0; k < game.rooms.size(); ++k) WriteServer(w, rooms[next++]);
    w.Close();
    w.Close();
  }
  w.Close();
  return w.Result();
}

std::string ServerNodeText(const RoomRun& room) {
  DataWriter w;
  WriteServer(w, room);
  return w.Result();
}

std::string PrizeListText(const LotteryDef& lottery) {
  DataWriter w;
  w.Open("LotteryItems", "VFListType");
  w.ListHead(lottery.prizes.size());
  for (std::size_t i = 0; i < lottery.prizes.size(); ++i) {
    const PrizeDef& prize = lottery.prizes[i];
    w.Open("Prize" + std::to_string(i), "VFLotteryInfo");
    // The ID is the zero-based position, so reordering the prizes renumbers them.
    w.Int("ID", static_cast<long long>(i));
    w.Int("Rate", 0);
    w.Text("Image", prize.image);
    w.Int("Kind", prize.kind);
    w.Int("Value", prize.value);
    w.Int("Reserved", 0);
    w.Close();
  }
  w.Close();
  return w.Result();
}

std::string PackText(const std::vector<PackEntry>& pack) {
  std::string text = "Pack{";
  for (std::size_t i = 0; i < pack.size(); ++i) {
    // Separates entries without a trailing semicolon; an empty pack gives "Pack{}".
    if (i) text += ';';
    text += std::to_string(pack[i].item) + "," + std::to_string(pack[i].validity) + "," + std::to_string(pack[i].count);
  }
  return text + "}";
}

std::string RoomProperties(const RoomDef& room) {
  std::string text = "级别:" + std::to_string(room.level) + ";星币:" + std::to_string(room.minGold) + "-";
  // A negative maximum leaves the range open: level 1, minimum 0, maximum -1 and base score 10
  // give "级别:1;星币:0-;底分:10".
  if (room.maxGold >= 0) text += std::to_string(room.maxGold);
  if (room.baseScore > 0) text += ";底分:" + std::to_string(room.baseScore);
  if (!room.properties.empty()) text += ";" + room.properties;
  return text;
}

std::string AnnouncementScript(const std::string& text) {
  // "\<" starts a statement and ">\" ends it.
  return "\\<msg \"" + text + "\",0,0>\\";
}

}  // namespace demohall
