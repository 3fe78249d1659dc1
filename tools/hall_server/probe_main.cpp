// The probe: walks through the demo hall as the lobby would and prints what it sees, for
// trying the hall without the client.
//
//   hall_probe [--port N] [--account NAME] [--password TEXT] [--room NUMBER] [--sit TABLE]
//
// It logs in (default: the demo account on port 17000), enters the hall, lists the game
// tree, asks for the lottery draws left and, with --room, enters the room of that number
// (1 is the first room of the tree) and lists its players and tables; --sit takes a free
// seat at that table (1 is the first) and prints the game program's command line.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/kernel/Charset.h"
#include "tools/hall_server/probe/Visit.h"

namespace {

using namespace hallprobe;

// The texts of the hall are GBK, the output is UTF-8.
std::string Out(const std::string& gbk) { return platform::GbkToUtf8(gbk); }

// Returns the exit status 1, so that a caller can report and leave in one statement.
int Failed(const std::string& what) {
  std::fprintf(stderr, "hall_probe: %s\n", Out(what).c_str());
  return 1;
}

// The value of `name = ...` on a line of the data language ("" when the line has another).
std::string Member(const std::string& line, const std::string& name) {
  const std::size_t at = line.find_first_not_of('\t');
  // The match has to start at the first character that is not a tab, so asking for Name does not
  // catch an SName line. The 3 is the length of " = ".
  if (at == std::string::npos || line.compare(at, name.size() + 3, name + " = ") != 0) return "";
  std::string value = line.substr(at + name.size() + 3);
  if (!value.empty() && value.back() == '\r') value.pop_back();
  // Only the outer quotes go, so a line SName = "Room 1" gives Room 1.
  if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
  return value;
}

// All texts as they stand in the tree; the port becomes a number only when the room is entered.
struct RoomLine {
  std::string game, name, port, count, module;
};

// Goes line by line without following the nesting: a room belongs to the game whose Name came
// last, and the members after a room's heading go to the room added last.
std::vector<RoomLine> RoomsOf(const std::string& tree) {
  std::vector<RoomLine> rooms;
  std::string game;
  std::size_t at = 0;
  while (at < tree.size()) {
    const std::size_t end = tree.find('\n', at);
    const std::string line = tree.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? tree.size() : end + 1;
    // The room takes a copy of the game's name now, since the next Name line changes it.
    if (line.find("[VFServerType]") != std::string::npos) rooms.push_back(RoomLine{game, "", "", "", ""});
    // This has to run before the test for an empty list, because the name of the first game comes
    // ahead of its first room.
    if (const std::string v = Member(line, "Name"); !v.empty()) game = v;
    if (rooms.empty()) continue;
    if (const std::string v = Member(line, "SName"); !v.empty()) rooms.back().name = v;
    if (const std::string v = Member(line, "OPort"); !v.empty()) rooms.back().port = v;
    // Only the first Count after the room's SName is taken; later ones cannot replace it.
    if (const std::string v = Member(line, "Count"); !v.empty() && !rooms.back().name.empty() && rooms.back().count.empty()) {
      rooms.back().count = v;
    }
    if (const std::string v = Member(line, "Module"); !v.empty()) rooms.back().module = v;
  }
  return rooms;
}

// The room gets a connection of its own beside the hall's, which stays open in visit. The result
// is the exit status of the program.
int EnterRoomAndSit(Visit& visit, const RoomLine& room, int table) {
  Connection c;
  if (!c.Connect(static_cast<std::uint16_t>(std::atoi(room.port.c_str())))) return Failed("room: " + c.Error());
  Bytes reply;
  if (!c.Send(EnterRoom(visit.UserKey(), visit.Block())) || !c.ReceiveUntil(19, 1, &reply)) return Failed("room: " + c.Error());
  const Reader r(reply);
  std::printf("entered room %s / %s: result %d, room type %d\n", Out(room.game).c_str(), Out(room.name).c_str(), r.U8(17), r.U8(19));
  if (r.U8(17) != 0) return 1;
  Bytes players, tables;
  // Both lists are optional: if one does not come within a second, its line is left out. Their
  // order does not matter, as a 19/6 that arrives first is kept and found by the next call.
  if (c.ReceiveUntil(18, 4, &players, 1000)) std::printf("  other players in the room: %d\n", Reader(players).U16(4));
  if (c.ReceiveUntil(19, 6, &tables, 1000)) {
    const Reader t(tables);
    int locked = 0, playing = 0;
    for (int i = 0; i < t.U8(4); ++i) {
      // Each table has 3 bytes from 5 on: for i = 2 they start at 11, with the lock at 12 and the
      // state at 13. A list cut short reads as zeros and adds nothing to either count.
      locked += t.U8(5 + 3 * static_cast<std::size_t>(i) + 1) != 0;
      playing += t.U8(5 + 3 * static_cast<std::size_t>(i) + 2) == 2;
    }
    std::printf("  tables: %d (%d locked, %d in play)\n", t.U8(4), locked, playing);
  }
  if (table <= 0) return 0;
  Bytes sat;
  // The option counts tables from 1 and the message from 0, so --sit 1 sends table 0. No seat is
  // named on the command line; 255 goes in its place.
  if (!c.Send(Sit(visit.UserKey(), static_cast<std::uint8_t>(table - 1), 255, Digest{})) || !c.ReceiveUntil(19, 5, &sat)) {
    return Failed("room: " + c.Error());
  }
  const Reader s(sat);
  std::printf("  seated: result %d, table %d, seat %d\n", s.U8(32), s.U8(30) + 1, s.U8(31) + 1);
  // Here 17 is the success, whereas the reply to entering the room has 0 for it.
  if (s.U8(32) != 17) return 1;
  const Reader enter(reply);
  // The line joins two replies: two numbers from the entry into the room, the three parts of the
  // user key, then 16 bytes of the seat reply. Each is written in decimal and closed by a
  // semicolon, 21 in all, so a byte 0A becomes "10;".
  std::string line = std::to_string(enter.I32(36)) + ";" + std::to_string(enter.U16(40)) + ";" +
                     std::to_string(visit.UserKey().kind) + ";" + std::to_string(visit.UserKey().index) + ";" +
                     std::to_string(visit.UserKey().id) + ";";
  for (std::size_t i = 0; i < 16; ++i) line += std::to_string(s.U8(14 + i)) + ";";
  std::printf("  command line of the game program %s: %s\n", room.module.c_str(), line.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int port = 17000, room = 0, table = 0;
  std::string account = "demo", password = "demo123";
  // An option takes the next argument as its value; an unknown one, or one that comes last without
  // a value, ends in the usage text. Account and password turn into GBK here, before LogIn
  // computes the digest over the password's bytes.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--port" && hasValue) port = std::atoi(argv[++i]);
    else if (arg == "--account" && hasValue) account = platform::Utf8ToGbk(argv[++i]);
    else if (arg == "--password" && hasValue) password = platform::Utf8ToGbk(argv[++i]);
    else if (arg == "--room" && hasValue) room = std::atoi(argv[++i]);
    else if (arg == "--sit" && hasValue) table = std::atoi(argv[++i]);
    else {
      std::fprintf(stderr, "usage: %s [--port N] [--account NAME] [--password TEXT] [--room NUMBER] [--sit TABLE]\n", argv[0]);
      return 2;
    }
  }
  // Checked before the cast to 16 bits, which would turn 65537 into port 1. A text that is no
  // number gives 0 and is refused here too.
  if (port <= 0 || port > 65535) return Failed("the port must lie between 1 and 65535");
  Visit visit;
  if (!visit.LogIn(static_cast<std::uint16_t>(port), account, password)) return Failed(visit.Error());
  if (!visit.EnterHall()) return Failed(visit.Error());
  const UserRecord& me = visit.Record();
  // Coins are shown in hundredths: 1250 prints as 12.50.
  std::printf("in the hall: %s (user %lld), gold %lld, coins %.2f, ingots %lld, bank %lld\n", Out(me.nickname).c_str(),
              static_cast<long long>(me.key.id), static_cast<long long>(me.gold), me.coins / 100.0,
              static_cast<long long>(me.ingots), static_cast<long long>(me.bank));
  std::printf("  pack: %s\n", me.pack.c_str());

  Connection& hall = visit.Hall();
  Chunks tree;
  if (!hall.Send(TreeRequest(visit.UserKey()))) return Failed(hall.Error());
  // The tree comes in chunks that AddChunk joins until one has the end flag. Other messages that
  // arrive in between wait in Kept().
  while (!tree.complete) {
    Bytes chunk;
    if (!hall.ReceiveUntil(5, 5, &chunk) || !AddChunk(&tree, chunk)) return Failed("game tree: " + hall.Error());
    // AddChunk has just stored the flags of this chunk, so back() has an element. Flags of 0 are
    // taken as the answer that there is no list.
    if (tree.flags.back() == 0) return Failed("the hall has no game list for this account");
  }
  const std::vector<RoomLine> rooms = RoomsOf(tree.text);
  std::printf("game tree (%zu bytes in %zu chunks):\n", tree.text.size(), tree.flags.size());
  for (std::size_t i = 0; i < rooms.size(); ++i) {
    std::printf("  %2zu. %s / %s  port %s  online %s  %s\n", i + 1, Out(rooms[i].game).c_str(), Out(rooms[i].name).c_str(),
                rooms[i].port.c_str(), rooms[i].count.c_str(), rooms[i].module.c_str());
  }
  Bytes answer;
  // This question and the next are extras: without an answer the line is left out and the probe
  // goes on.
  if (hall.Send(HeadOnly(5, 7, visit.UserKey())) && hall.ReceiveUntil(5, 8, &answer)) {
    const Reader r(answer);
    if (r.U8(14) != 255) std::printf("the hall says you are still in game server %d\n", r.U16(15));
  }
  if (hall.Send(HeadOnly(5, 14, visit.UserKey())) && hall.ReceiveUntil(5, 15, &answer)) {
    std::printf("lottery draws left today: %d\n", Reader(answer).I32(14));
  }
  // System lines come unasked and were set aside while the calls above waited for their answers,
  // so they are printed after the last request to the hall. They stay in the queue.
  for (const Bytes& kept : hall.Kept()) {
    const Reader r(kept);
    if (r.U16(0) == 23 && r.U8(2) == 7) std::printf("system line: %s\n", Out(r.Raw(36, static_cast<std::size_t>(r.I32(32)))).c_str());
  }
  if (room <= 0) return 0;
  // Rooms are numbered from 1 as in the printed list, so the last valid number equals the size and
  // room 1 is element 0.
  if (room > static_cast<int>(rooms.size())) return Failed("there is no room " + std::to_string(room));
  return EnterRoomAndSit(visit, rooms[static_cast<std::size_t>(room - 1)], table);
}
