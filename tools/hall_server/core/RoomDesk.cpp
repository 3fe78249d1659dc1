/*
 * Runs the game rooms, from entering and sitting down to timed games, chat and leaving. Enter
 * links a session, its user and an occupant of the room; the other handlers rely on that link, and
 * Remove, Leave and Closed take it apart. Occupants are found by the index in their key, and a
 * table's seats hold the same index, or -1 when free. Sit may start a game by giving the player an
 * end time; Tick ends the games that are due through EndGame, and Deadline names the earliest end.
 * Changes of seat, state or presence are sent to the whole room as they happen.
 */
#include "tools/hall_server/core/RoomDesk.h"

#include <algorithm>

#include "tools/hall_server/core/Fields.h"
#include "tools/hall_server/core/WireRoom.h"

namespace demohall {

namespace {

using namespace wire;

// The messages' mark for no table or no seat, where the room's own data uses -1. In a sit request
// it asks the hall to choose.
constexpr std::uint8_t kNone = 255;
constexpr std::size_t kPlayersPerList = 40;
constexpr std::int32_t kMaxChat = 4095;

// Turns the room's numbers into those of the messages: -1 becomes 255, 3 stays 3.
std::uint8_t Byte(int value) { return value < 0 ? kNone : static_cast<std::uint8_t>(value); }

// Copies the front part of the record as it lies in memory, so reordering UserRecord's fields
// changes what the players receive.
void CopyInfo(std::uint8_t* out, const UserRecord& record) { std::memcpy(out, &record, kRoomRecordBytes); }

}  // namespace

RoomDesk::RoomDesk(World& world) : Desk(world) {
  auto route = [&](std::uint16_t code, std::uint8_t sub, const char* name, std::size_t size,
                   void (RoomDesk::*handler)(Session&, Request&), bool needsUser = true) {
    // The stored function keeps a pointer to this desk, which must therefore outlive the use of
    // the routes.
    world.AddRoute(Area::kRoom, code, sub,
                   Route{name, size, needsUser, [this, handler](Session& s, Request& r) { (this->*handler)(s, r); }});
  };
  // The one room route that needs no user yet: it is what ties a user to the session.
  route(kRoomCode, 0, "enter-room", sizeof(EnterRoomRequest), &RoomDesk::Enter, false);
  route(kRoomCode, 4, "sit", sizeof(SitRequest), &RoomDesk::Sit);
  route(kRoomCode, 12, "leave-room", sizeof(Head), &RoomDesk::Leave);
  route(kRoomCode, 18, "table-password", sizeof(TablePasswordRequest), &RoomDesk::TablePassword);
  // Size 0 because a chat message varies in length; Chat checks the size itself.
  route(kChatCode, 1, "chat", 0, &RoomDesk::Chat);
}

// Lets a user into the room, or back into a game that went on without a connection. A refusal is a
// reply with a result code and changes nothing; an entry is followed by the lists and texts the
// client needs to show the room.
void RoomDesk::Enter(Session& session, Request& request) {
  const auto msg = request.As<EnterRoomRequest>();
  if (!request.Check(msg.zero == 0, "byte 14 must be 0")) return;
  RoomRun& room = RoomOf(session);
  const RoomDef& def = *room.def;
  if (def.silent) {
    request.AddNote("silent: no answer");
    return;
  }
  const UserKey key = msg.head.key;
  User* user = world_.FindUserByKey(key);
  const int here = session.area.room;
  EnterRoomReply reply{};
  reply.head = Head{kRoomCode, 1, key};
  std::uint8_t result = room::kEntered;
  const RoomRun* elsewhere = nullptr;
  if (user && !user->def.stillIn.empty() && user->def.stillIn != def.id) elsewhere = world_.RoomById(user->def.stillIn);
  // Comes second on purpose: a room the user is in right now overrides the one named by stillIn.
  if (user && user->room >= 0 && user->room != here) elsewhere = &world_.Rooms()[static_cast<std::size_t>(user->room)];
  // True for a user whose connection was lost during a game: Closed leaves the room number set and
  // puts the session to 0.
  const bool rejoin = user && user->room == here && !user->roomSession;
  // The first match wins, and a missing user must be first because the rest read it. A returning
  // player skips the test for a full room: with maxPlayers 100 and 100 online, a new user is
  // refused and the returning one goes on.
  if (!user) result = room::kAuthFailed;
  else if (!user->ticket || !SameDigest(msg.block, user->block)) result = room::kWrongBlock;
  else if (session.user >= 0 || (user->room == here && user->roomSession)) result = room::kAlreadyHere;
  else if (def.maintenance) result = room::kMaintenance;
  else if (elsewhere) result = room::kStillElsewhere;
  else if (!rejoin && room.OnlineCount() >= def.maxPlayers) result = room::kRoomFull;
  else if (user->def.gold < def.minGold) result = room::kNotEnoughGold;
  request.AddNote((user ? "account=" + user->def.account + " " : std::string()) + "result=" + std::to_string(result));
  reply.result = result;
  if (result == room::kStillElsewhere) reply.stillIn = world_.ServerIdOf(*elsewhere);
  if (result == room::kNotEnoughGold) reply.minGold = static_cast<std::int32_t>(def.minGold);
  if (result != room::kEntered) {
    world_.Send(session, reply);
    return;
  }
  auto found = room.occupants.find(Slot(key));
  // The occupant kept its seat, state and end time, so only the offline marks are cleared and the
  // room is told that the player is back.
  if (rejoin && found != room.occupants.end()) {
    found->second.offline = 0;
    found->second.offlineReason = 0;
    const PlayerOfflineMsg online{BareHead{kPlayerCode, 7}, key, 0, 0};
    world_.SendToRoom(room, &online, sizeof online);
  } else {
    Occupant occupant;
    occupant.key = key;
    occupant.user = key.index;
    occupant.state = player::kStanding;
    found = room.occupants.emplace(Slot(key), occupant).first;
    PlayerEnteredMsg entered{};
    entered.head = BareHead{kPlayerCode, 0};
    entered.key = key;
    CopyInfo(entered.info, world_.RecordOf(*user));
    entered.state = occupant.state;
    world_.SendToRoom(room, &entered, sizeof entered);
  }
  const Occupant& me = found->second;
  // These four belong together: Closed and Remove find their way from session to user to room
  // through them, so none may be set without the others. The session joins the room's set only
  // after the entry was announced above.
  user->room = here;
  user->roomSession = session.id;
  // The user has come back to the room that held the account, so it no longer bars the other
  // rooms.
  if (user->def.stillIn == def.id) user->def.stillIn.clear();
  session.user = key.index;
  room.sessions.insert(session.id);

  reply.roomType = static_cast<std::uint8_t>(def.roomType);
  const std::uint8_t loopback[4] = {127, 0, 0, 1};
  std::memcpy(&reply.gameAddress, loopback, 4);
  reply.gamePort = room.port;
  reply.record = world_.RecordOf(*user);
  // For a returning player, state, table and seat are those of the game still running.
  reply.state = me.state;
  reply.offline = me.offline;
  reply.offlineReason = me.offlineReason;
  reply.table = Byte(me.table);
  reply.seat = Byte(me.seat);
  world_.Send(session, reply);
  SendPlayerList(session, room, key.index);
  SendTableList(session, room);
  SendRoomTexts(session, room, *user);
  world_.SendCurrentServer(*user);
  // A returning player was an occupant all along, so the room's state is not sent again.
  if (!rejoin) world_.SendServerState(room);
}

void RoomDesk::SendPlayerList(const Session& session, const RoomRun& room, std::uint16_t me) {
  std::vector<PlayerEntry> entries;
  for (const auto& [index, occupant] : room.occupants) {
    // The user's own data has just gone out in the enter reply.
    if (index == me) continue;
    PlayerEntry entry{};
    entry.key = occupant.key;
    entry.table = Byte(occupant.table);
    entry.seat = Byte(occupant.seat);
    CopyInfo(entry.info, world_.RecordOf(occupant));
    entry.state = occupant.state;
    entry.offline = occupant.offline;
    entry.offlineReason = occupant.offlineReason;
    entries.push_back(entry);
  }
  // Long lists are split: 95 other players go out as messages of 40, 40 and 15 entries. With
  // nobody else in the room no message is sent.
  for (std::size_t at = 0; at < entries.size(); at += kPlayersPerList) {
    const std::size_t n = std::min(kPlayersPerList, entries.size() - at);
    PlayerListHead head{BareHead{kPlayerCode, 4}, 0, static_cast<std::uint16_t>(n)};
    Bytes bytes(sizeof head + n * sizeof(PlayerEntry));
    std::memcpy(bytes.data(), &head, sizeof head);
    // Copies n entries in one go, which works because PlayerEntry has the layout of the message.
    std::memcpy(bytes.data() + sizeof head, &entries[at], n * sizeof(PlayerEntry));
    world_.Send(session, bytes.data(), bytes.size());
  }
}

void RoomDesk::SendTableList(const Session& session, const RoomRun& room) {
  TableListHead head{BareHead{kRoomCode, 6}, 0, static_cast<std::uint8_t>(room.tables.size())};
  Bytes bytes(sizeof head + room.tables.size() * sizeof(TableEntry));
  std::memcpy(bytes.data(), &head, sizeof head);
  for (std::size_t t = 0; t < room.tables.size(); ++t) {
    // The client learns whether a password is set, not its digest.
    const TableEntry entry{static_cast<std::uint8_t>(t), static_cast<std::uint8_t>(room.tables[t].password ? 1 : 0),
                           room.tables[t].state};
    std::memcpy(bytes.data() + sizeof head + t * sizeof entry, &entry, sizeof entry);
  }
  world_.Send(session, bytes.data(), bytes.size());
}

void RoomDesk::SendRoomTexts(const Session& session, const RoomRun& room, const User& user) {
  for (const ChatDef& line : room.def->chat) {
    ChatLineHead head{};
    head.head = Head{kChatCode, 2, UserKey{}};
    for (const auto& [index, occupant] : room.occupants) {
      // Only bots (user below 0) are matched by name, so a real user with the same nickname is not
      // taken for the speaker. Without a match the key stays empty.
      if (occupant.user < 0 && occupant.bot.nickname == line.from) head.head.key = occupant.key;
    }
    PutText(head.nickname, sizeof head.nickname, line.from);
    // The length counts the text alone; no closing zero is sent, unlike in the client's chat
    // request.
    head.length = static_cast<std::int32_t>(line.text.size());
    Bytes bytes(sizeof head + line.text.size());
    std::memcpy(bytes.data(), &head, sizeof head);
    std::memcpy(bytes.data() + sizeof head, line.text.data(), line.text.size());
    world_.Send(session, bytes.data(), bytes.size());
  }
  if (!room.def->systemLine.empty()) world_.SendSystemLine(session, user.key, room.def->systemLine);
}

// Returns the lowest seat that is free or already held by the player, or -1. With seats {4, -1,
// 7}, player 4 gets seat 0 and player 7 gets seat 1.
int RoomDesk::FreeSeat(const RoomRun& room, int table, std::uint16_t me) {
  const std::vector<int>& seats = room.tables[static_cast<std::size_t>(table)].seats;
  for (std::size_t s = 0; s < seats.size(); ++s) {
    if (seats[s] < 0 || seats[s] == me) return static_cast<int>(s);
  }
  return -1;
}

// Decides where a player may sit and writes the choice to table and seat, without touching the
// room; Sit carries it out. The value 255 for either one leaves the choice to the hall.
std::uint8_t RoomDesk::ChooseSeat(RoomRun& room, const Occupant& me, const std::uint8_t* digest, int* table, int* seat) {
  const RoomDef& def = *room.def;
  if (def.roomType == 1) *table = 0;  // one table that everybody joins
  if (*table == kNone) {
    for (int t = 0; t < def.tables; ++t) {
      const TableRun& run = room.tables[static_cast<std::size_t>(t)];
      // A free choice passes over tables with a password or a running game, even if the request
      // carries a digest.
      const int free = run.password || run.state == table::kPlaying ? -1 : FreeSeat(room, t, me.key.index);
      if (free >= 0) {
        *table = t;
        *seat = free;
        return room::kSeated;
      }
    }
    return room::kNoFreeSeat;
  }
  // Must precede the access below, as the number comes straight from the client.
  if (*table >= def.tables) return room::kWrongTable;
  TableRun& run = room.tables[static_cast<std::size_t>(*table)];
  if (run.state == table::kPlaying) return room::kGameStarted;
  if (run.password && !SameDigest(digest, *run.password)) return room::kWrongTablePassword;
  // In rooms of a type other than 0, a seat that is taken counts as any seat. With seats {5, -1},
  // player 8 asking for seat 0 gets seat 1 there, but kSeatTaken in a room of type 0. The range
  // test stands before the seat is read.
  const bool anySeat = *seat == kNone || (def.roomType != 0 && *seat < def.seats &&
                                           run.seats[static_cast<std::size_t>(*seat)] >= 0);
  if (anySeat) {
    *seat = FreeSeat(room, *table, me.key.index);
    return *seat < 0 ? room::kTableFull : room::kSeated;
  }
  // A seat number past the table's end is answered as taken, which also keeps the next line inside
  // the list.
  if (*seat >= def.seats) return room::kSeatTaken;
  const int holder = run.seats[static_cast<std::size_t>(*seat)];
  // Asking again for one's own seat succeeds.
  return holder >= 0 && holder != me.key.index ? room::kSeatTaken : room::kSeated;
}

void RoomDesk::Sit(Session& session, Request& request) {
  const auto msg = request.As<SitRequest>();
  if (!request.Check(msg.zero == 0, "byte 14 must be 0")) return;
  RoomRun& room = RoomOf(session);
  User& user = *world_.UserOf(session);
  // Relies on Enter having added the occupant: at() throws if there is none.
  Occupant& me = room.occupants.at(Slot(user.key));
  SitReply reply{};
  reply.head = Head{kRoomCode, 5, user.key};
  int table = msg.table, seat = msg.seat;
  std::uint8_t result;
  // A player in a running game cannot move; the reply names the present table and seat.
  if (me.gameEnds) {
    result = room::kStillAtTable;
    table = me.table;
    seat = me.seat;
  } else {
    result = ChooseSeat(room, me, msg.digest, &table, &seat);
  }
  request.AddNote("table=" + std::to_string(table) + " seat=" + std::to_string(seat) + " result=" + std::to_string(result));
  reply.table = Byte(table);
  reply.seat = Byte(seat);
  reply.result = result;
  if (result != room::kSeated) {
    world_.Send(session, reply);
    return;
  }
  // Called only once the new seat is certain, so a refused request keeps the old one. It must come
  // before the next lines, because Stand resets table, seat and state.
  if (me.table >= 0) Stand(room, me, room.def->roomType == 0);
  me.table = table;
  me.seat = seat;
  me.state = player::kSeated;
  room.tables[static_cast<std::size_t>(table)].seats[static_cast<std::size_t>(seat)] = me.key.index;
  // The block the game program gets: table, seat, room type, seats per table, the room's
  // number, then a ticket.
  reply.block[0] = static_cast<std::uint8_t>(table);
  reply.block[1] = static_cast<std::uint8_t>(seat);
  reply.block[2] = static_cast<std::uint8_t>(room.def->roomType);
  // Capped because the field is one byte: 300 seats are sent as 255.
  reply.block[3] = static_cast<std::uint8_t>(std::min(room.def->seats, 255));
  std::memcpy(reply.block + 4, &room.def->number, 2);
  const std::uint64_t ticket = world_.NextRandom();
  // The ticket fills bytes 8 to 15; bytes 6 and 7 stay 0 from the reply's initialization.
  std::memcpy(reply.block + 8, &ticket, 8);
  world_.Send(session, reply);
  const PlayerSeatedMsg seated{BareHead{kPlayerCode, 2}, me.key, static_cast<std::uint8_t>(table),
                               static_cast<std::uint8_t>(seat), me.state, me.offline, me.offlineReason};
  // The sitter is left out, having got the reply with the same seat.
  world_.SendToRoom(room, &seated, sizeof seated, session.id);
  // A timed game begins as soon as one user sits, without waiting for the other seats. It follows
  // the seated message so that the room sees the player sit before play starts.
  if (room.def->gameSeconds > 0) StartGame(room, me);
}

void RoomDesk::StartGame(RoomRun& room, Occupant& me) {
  SetTableState(room, me.table, table::kPlaying);
  // gameSeconds may hold a fraction, so 1.5 gives 1500 ms; the cast is needed because a duration
  // in double does not convert to the clock's by itself.
  me.gameEnds = world_.Now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(room.def->gameSeconds));
  ++room.games;
  // Everybody at the table is shown as playing, but only the player who sat down has an end time,
  // so that player's entry alone makes Tick end this game.
  for (int holder : room.tables[static_cast<std::size_t>(me.table)].seats) {
    if (holder < 0) continue;
    Occupant& player = room.occupants.at(static_cast<std::uint16_t>(holder));
    player.state = player::kPlaying;
    const PlayerStateMsg state{BareHead{kPlayerCode, 6}, player.key, 0, player.state};
    world_.SendToRoom(room, &state, sizeof state);
  }
}

// Sets and announces the state in one step, so that the clients' view follows the room's.
void RoomDesk::SetTableState(RoomRun& room, int table, std::uint8_t state) {
  room.tables[static_cast<std::size_t>(table)].state = state;
  const TableMsg msg{BareHead{kRoomCode, 2}, static_cast<std::uint8_t>(table), state};
  world_.SendToRoom(room, &msg, sizeof msg);
}

// Takes an occupant off its seat but leaves it in the room. It clears the end time as well, so
// Tick no longer sees a game for this player.
void RoomDesk::Stand(RoomRun& room, Occupant& occupant, bool tellSelf) {
  if (occupant.table >= 0) {
    auto& seats = room.tables[static_cast<std::size_t>(occupant.table)].seats;
    std::replace(seats.begin(), seats.end(), static_cast<int>(occupant.key.index), -1);
  }
  occupant.table = occupant.seat = -1;
  occupant.state = player::kStanding;
  occupant.gameEnds.reset();
  PlayerStoodMsg stood{};
  stood.head = BareHead{kPlayerCode, 3};
  stood.key = occupant.key;
  stood.record = world_.RecordOf(occupant);
  stood.gold = stood.record.gold;
  stood.state = occupant.state;
  stood.offline = occupant.offline;
  stood.offlineReason = occupant.offlineReason;
  const User* user = occupant.user >= 0 ? &world_.Users()[static_cast<std::size_t>(occupant.user)] : nullptr;
  // With tellSelf false the player's own session is left out. A bot has no session to leave out.
  world_.SendToRoom(room, &stood, sizeof stood, tellSelf || !user ? 0 : user->roomSession);
}

// Settles a finished game: gold, seat and table first, then messages to the player, and last the
// removal of a player who is offline or has too little gold left.
void RoomDesk::EndGame(RoomRun& room, std::uint16_t index) {
  Occupant& me = room.occupants.at(index);
  User& user = world_.Users()[static_cast<std::size_t>(me.user)];
  const RoomDef& def = *room.def;
  // The results are used in turn by all games of the room: with {100, -50} they bring +100, -50,
  // +100 and so on.
  const std::int64_t delta = def.gameGold.empty() ? 0 : def.gameGold[room.nextGold++ % def.gameGold.size()];
  // Gold does not fall below 0: 30 with a result of -50 becomes 0, though the log line still says
  // -50.
  user.def.gold = std::max<std::int64_t>(0, user.def.gold + delta);
  // Kept because Stand sets me.table to -1, and the table must still be opened and its bots reset.
  const int table = me.table;
  world_.Log().Info(world_.AreaName(Area{Area::kRoom, user.room}), user.roomSession,
                    "game over account=" + user.def.account + " table=" + std::to_string(table) +
                        " gold=" + (delta >= 0 ? "+" : "") + std::to_string(delta));
  // Comes after the gold has changed, since the message Stand sends carries the new amount.
  Stand(room, me, true);
  SetTableState(room, table, table::kOpen);
  for (int holder : room.tables[static_cast<std::size_t>(table)].seats) {
    if (holder < 0) continue;
    Occupant& player = room.occupants.at(static_cast<std::uint16_t>(holder));
    // Only bots return to the state they were set up with; users are left as they are.
    if (player.user >= 0) continue;
    player.state = player.bot.state;
    const PlayerStateMsg state{BareHead{kPlayerCode, 6}, player.key, 0, player.state};
    world_.SendToRoom(room, &state, sizeof state);
  }
  // An offline player has no room session, so this message is skipped for one.
  if (Session* session = world_.FindSession(user.roomSession)) {
    GameInfoMsg info{};
    info.head = BareHead{kUserCode, 9};
    info.key = user.key;
    info.record = world_.RecordOf(user);
    world_.Send(*session, info);
  }
  if (Session* hall = world_.HallSessionOf(user)) world_.SendUserInfo(*hall, user);
  // Closed kept the seat only for the length of the game, so the absent player goes now.
  if (me.offline) {
    Remove(room, index);
  } else if (user.def.gold < def.minGold) {
    // The session must be looked up before Remove, which clears the user's roomSession. Setting
    // its user to -1 lets the same connection enter a room again and makes a later Closed do
    // nothing.
    if (Session* session = world_.FindSession(user.roomSession)) {
      world_.Send(*session, RemovedMsg{Head{kRoomCode, 9, user.key}, room::kRemovedForGold});
      session->user = -1;
    }
    Remove(room, index);
  }
}

// Takes an occupant out of the room for good and tells those who stay; an unknown index is
// ignored. It does not touch session.user, so callers whose connection stays open reset that
// themselves. References to the occupant are invalid afterwards.
void RoomDesk::Remove(RoomRun& room, std::uint16_t index) {
  auto it = room.occupants.find(index);
  if (it == room.occupants.end()) return;
  Occupant& occupant = it->second;
  if (occupant.table >= 0) {
    auto& seats = room.tables[static_cast<std::size_t>(occupant.table)].seats;
    std::replace(seats.begin(), seats.end(), static_cast<int>(index), -1);
  }
  // Copied out because the erase below destroys the occupant, while the messages still need its
  // key.
  const UserKey key = occupant.key;
  const int userIndex = occupant.user;
  room.occupants.erase(it);
  if (userIndex >= 0) {
    User& user = world_.Users()[static_cast<std::size_t>(userIndex)];
    // Must come before roomSession is set to 0, as that number is what finds the entry.
    room.sessions.erase(user.roomSession);
    user.room = -1;
    user.roomSession = 0;
    world_.SendCurrentServer(user);
  }
  const PlayerLeftMsg left{BareHead{kPlayerCode, 1}, key};
  world_.SendToRoom(room, &left, sizeof left);
  world_.SendServerState(room);
}

void RoomDesk::Leave(Session& session, Request& request) {
  RoomRun& room = RoomOf(session);
  User& user = *world_.UserOf(session);
  Occupant& me = room.occupants.at(Slot(user.key));
  if (me.gameEnds) {  // a game left half-way: its table is free again
    // Copied because Stand clears the occupant's table before it is opened again.
    const int table = me.table;
    Stand(room, me, false);
    SetTableState(room, table, table::kOpen);
  }
  // The answer goes out while the user is still in the room; the others hear of it through Remove.
  world_.Send(session, Head{kRoomCode, 13, user.key});
  session.user = -1;
  Remove(room, user.key.index);
}

void RoomDesk::TablePassword(Session& session, Request& request) {
  const auto msg = request.As<TablePasswordRequest>();
  if (!request.Check(msg.clear <= 1, "the clear flag must be 0 or 1")) return;
  // A request that clears the password must carry 16 zero bytes in place of a digest, or it counts
  // as a violation.
  if (msg.clear && !request.Zeros(offsetof(TablePasswordRequest, digest), 16, "digest of a cleared password")) return;
  RoomRun& room = RoomOf(session);
  User& user = *world_.UserOf(session);
  const Occupant& me = room.occupants.at(Slot(user.key));
  std::uint8_t result = room::kPasswordRefused;
  // Having a seat is the only condition, so whoever sits at the table can set, change or clear its
  // password. A standing player gets kPasswordRefused.
  if (me.table >= 0) {
    TableRun& table = room.tables[static_cast<std::size_t>(me.table)];
    if (msg.clear) table.password.reset();
    else table.password = DigestOf(msg.digest);
    result = room::kPasswordSet;
  }
  request.AddNote("table=" + std::to_string(me.table) + " clear=" + std::to_string(msg.clear) +
                  " result=" + std::to_string(result));
  world_.Send(session, TablePasswordReply{Head{kRoomCode, 19, user.key}, msg.clear, result});
  if (result == room::kPasswordSet) {
    const TableMsg lock{BareHead{kRoomCode, 3}, static_cast<std::uint8_t>(me.table), static_cast<std::uint8_t>(msg.clear ? 0 : 1)};
    world_.SendToRoom(room, &lock, sizeof lock);
  }
}

void RoomDesk::Chat(Session& session, Request& request) {
  // Makes sure that the whole head is there before the length is read from it.
  if (!request.Check(request.Size() >= sizeof(ChatRequestHead) + 1, "shorter than a chat line")) return;
  const std::int32_t length = request.As<ChatRequestHead>().length;
  // The range is tested before the conversion to an unsigned size, where a negative length would
  // become huge. The message must then fit exactly: a text of 5 bytes needs the head plus 6, the
  // last one being zero.
  if (!request.Check(length >= 1 && length <= kMaxChat, "text length must lie between 1 and 4095") ||
      !request.ExpectSize(sizeof(ChatRequestHead) + static_cast<std::size_t>(length) + 1) ||
      !request.Zeros(sizeof(ChatRequestHead) + static_cast<std::size_t>(length), 1, "end of the text")) {
    return;
  }
  const char* text = reinterpret_cast<const char*>(request.Data() + sizeof(ChatRequestHead));
  // A zero inside the text counts as a control character, so the stated length and the real end of
  // the text agree.
  const std::string problem = GbkProblem(text, static_cast<std::size_t>(length));
  if (!request.Check(problem.empty(), "text " + problem)) return;
  RoomRun& room = RoomOf(session);
  User& user = *world_.UserOf(session);
  ChatLineHead head{};
  head.head = Head{kChatCode, 2, user.key};
  PutText(head.nickname, sizeof head.nickname, user.def.nickname);
  head.length = length;
  Bytes bytes(sizeof head + static_cast<std::size_t>(length));
  std::memcpy(bytes.data(), &head, sizeof head);
  std::memcpy(bytes.data() + sizeof head, text, static_cast<std::size_t>(length));
  request.AddNote("length=" + std::to_string(length));
  // No session is left out, so the sender gets the line back like everyone else.
  world_.SendToRoom(room, bytes.data(), bytes.size());
}

void RoomDesk::Closed(Session& session) {
  // Sessions of other areas, and those that never entered or have already left, have nothing to
  // undo here.
  if (session.area.kind != Area::kRoom || session.user < 0) return;
  RoomRun& room = RoomOf(session);
  User& user = world_.Users()[static_cast<std::size_t>(session.user)];
  // The user may be tied to another session by now, and that one must not be disturbed.
  if (user.roomSession != session.id) return;
  // Done before any message to the room, so that the closed session is no longer in its set.
  room.sessions.erase(session.id);
  auto it = room.occupants.find(Slot(user.key));
  if (it != room.occupants.end() && it->second.gameEnds) {
    // Offline during a game: the seat stays the user's until the game is over.
    user.roomSession = 0;
    // Enter clears these marks if the user returns in time; otherwise EndGame sees them and
    // removes the player.
    it->second.offline = 1;
    it->second.offlineReason = 1;
    const PlayerOfflineMsg offline{BareHead{kPlayerCode, 7}, user.key, 1, 1};
    world_.SendToRoom(room, &offline, sizeof offline);
    return;
  }
  Remove(room, user.key.index);
}

void RoomDesk::Tick(Clock::time_point now) {
  for (RoomRun& room : world_.Rooms()) {
    // Collected first because EndGame may erase an occupant, which must not happen while the loop
    // above walks the same map.
    std::vector<std::uint16_t> over;
    for (const auto& [index, occupant] : room.occupants) {
      if (occupant.gameEnds && *occupant.gameEnds <= now) over.push_back(index);
    }
    for (std::uint16_t index : over) EndGame(room, index);
  }
}

// The earliest end time over all rooms, or nothing when no game runs. Tick compares with <=, so a
// call at exactly this time ends that game.
std::optional<Clock::time_point> RoomDesk::Deadline() const {
  std::optional<Clock::time_point> next;
  for (const RoomRun& room : world_.Rooms()) {
    for (const auto& [index, occupant] : room.occupants) {
      if (occupant.gameEnds && (!next || *occupant.gameEnds < *next)) next = occupant.gameEnds;
    }
  }
  return next;
}

}  // namespace demohall
