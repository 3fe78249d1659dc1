/*
 * Builds the hall's state from a scenario and carries each incoming payload to the desk handler
 * registered for its area, code and sub. Desks add their routes while being constructed; from then
 * on OnData finds or opens the session, Dispatch runs the shared checks, and the handler answers
 * through Send. Send is also where injected faults and late replies take effect, so replies may
 * wait in held_ until OnTimer flushes them. NextDeadline gives the earliest moment at which
 * OnTimer has work. Users, rooms and sessions refer to each other by index or id, with -1 or 0
 * meaning none.
 */
#include "tools/hall_server/core/World.h"

#include <algorithm>
#include <cstring>

#include "tools/hall_server/core/BankDesk.h"
#include "tools/hall_server/core/Fields.h"
#include "tools/hall_server/core/HallDesk.h"
#include "tools/hall_server/core/LoginDesk.h"
#include "tools/hall_server/core/RoomDesk.h"
#include "tools/hall_server/core/Texts.h"
#include "tools/hall_server/core/WireHall.h"
#include "tools/hall_server/core/WireRoom.h"

namespace demohall {

namespace {

constexpr std::int64_t kFirstUserId = 10001;
// Key indexes below this belong to users and those from here on to the scenario's players.
// CanAddUser keeps the two ranges apart.
constexpr std::uint16_t kFirstBotIndex = 1000;
constexpr std::int64_t kFirstBotId = 900001;


// The sub fills the low 8 bits, so different pairs can't collide: code 5 with sub 3 gives 5 * 256
// + 3 = 1283.
std::uint32_t RouteKey(std::uint16_t code, std::uint8_t sub) { return static_cast<std::uint32_t>(code) << 8 | sub; }

}  // namespace

// Maintenance wins over a state fixed by the scenario, and a negative fixed state means the load
// decides. The products avoid fractions: with maxPlayers 100, 49 occupants give 0, 50 to 89 give
// 1, and 90 or more give 2.
int RoomRun::TreeState() const {
  if (def->maintenance) return 5;
  if (def->state >= 0) return def->state;
  const int count = OnlineCount();
  if (count * 2 < def->maxPlayers) return 0;
  if (count * 10 < def->maxPlayers * 9) return 1;
  return 2;
}

// The rooms keep pointers into scenario_, the world's own copy, so its games and rooms must not be
// moved or resized after this. Users and rooms are filled before the desks are made, so a desk's
// constructor already finds them.
World::World(const Scenario& scenario, HallLog& log) : scenario_(scenario), log_(log), random_(std::random_device{}()) {
  for (const AccountDef& def : scenario_.accounts) AddUser(def);
  std::uint16_t botIndex = kFirstBotIndex;
  for (const GameDef& game : scenario_.games) {
    int k = 0;
    for (const RoomDef& def : game.rooms) {
      RoomRun room;
      room.def = &def;
      // Rooms count from 1 within their game: a game with sid 3 numbers its rooms 301, 302 and so
      // on.
      room.sid = game.sid * 100 + ++k;
      room.tables.resize(static_cast<std::size_t>(def.tables));
      for (TableRun& table : room.tables) table.seats.assign(static_cast<std::size_t>(def.seats), -1);
      // Table numbers from the scenario are used directly as indexes, here and below, so they must
      // lie between 0 and def.tables - 1.
      for (const LockedTableDef& locked : def.lockedTables) room.tables[static_cast<std::size_t>(locked.table)].password = locked.password;
      for (int busy : def.busyTables) room.tables[static_cast<std::size_t>(busy)].state = wire::table::kPlaying;
      for (const BotDef& bot : def.players) {
        Occupant occupant;
        // botIndex runs on across all rooms and games, which keeps every key distinct: index 1000
        // gets id 900001, index 1001 gets 900002.
        occupant.key = wire::UserKey{wire::kUserKind, botIndex, kFirstBotId + (botIndex - kFirstBotIndex)};
        ++botIndex;
        occupant.bot = bot;
        occupant.state = bot.state;
        occupant.offline = bot.offline;
        occupant.offlineReason = bot.offline;
        occupant.table = bot.table;
        occupant.seat = bot.seat;
        // A negative table means the player is not seated. Otherwise the seat stores the key
        // index, the same form the table uses for users, and the occupant's own table and seat
        // must agree with it.
        if (bot.table >= 0) room.tables[static_cast<std::size_t>(bot.table)].seats[static_cast<std::size_t>(bot.seat)] = occupant.key.index;
        room.occupants.emplace(wire::Slot(occupant.key), occupant);
      }
      rooms_.push_back(std::move(room));
    }
  }
  // Routes are kept per area, so time-sync is registered three times. The null handler tells
  // Dispatch to answer it itself, and false lets it through before a user has entered.
  AddRoute(Area::kLogin, wire::kTimeCode, 0, Route{"time-sync", sizeof(wire::TimeSync), false, nullptr});
  AddRoute(Area::kHall, wire::kTimeCode, 0, Route{"time-sync", sizeof(wire::TimeSync), false, nullptr});
  AddRoute(Area::kRoom, wire::kTimeCode, 0, Route{"time-sync", sizeof(wire::TimeSync), false, nullptr});
  // Closed and Tick run over the desks in this order.
  desks_.push_back(std::make_unique<LoginDesk>(*this));
  desks_.push_back(std::make_unique<HallDesk>(*this));
  desks_.push_back(std::make_unique<BankDesk>(*this));
  desks_.push_back(std::make_unique<RoomDesk>(*this));
  // faults_ is not resized after this loop, so the pointers TakeFault returns into it stay valid.
  for (const FaultDef& fault : scenario_.faults) faults_.push_back(FaultRun{fault, false});
}

// Defined here, where Desk is a complete type, because destroying desks_ deletes Desk objects.
World::~World() = default;

// Rooms beyond the end of roomPorts keep their port, and surplus ports are ignored.
void World::SetPorts(std::uint16_t hallPort, const std::vector<std::uint16_t>& roomPorts) {
  hallPort_ = hallPort;
  for (std::size_t i = 0; i < rooms_.size() && i < roomPorts.size(); ++i) rooms_[i].port = roomPorts[i];
}

// Registering the same area, code and sub again replaces the earlier route.
void World::AddRoute(Area::Kind area, std::uint16_t code, std::uint8_t sub, Route route) {
  routes_[area][RouteKey(code, sub)] = std::move(route);
}

std::string World::AreaName(const Area& area) const {
  switch (area.kind) {
    case Area::kLogin: return "login";
    case Area::kHall: return "hall";
    case Area::kRoom: return "room:" + rooms_[static_cast<std::size_t>(area.room)].def->id;
  }
  return "?";
}

double World::Seconds() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

// A session begins with the first payload, not with the connection, and keeps the link and area
// given then. Payloads arriving after MarkDead are ignored.
void World::OnData(Link* link, std::uint64_t id, Area area, const std::uint8_t* data, std::size_t size) {
  auto it = sessions_.find(id);
  if (it == sessions_.end()) {
    it = sessions_.emplace(id, Session{id, area, link, false, -1}).first;
    log_.Info(AreaName(area), id, "opened");
  }
  if (it->second.dead) return;
  Request request(data, size);
  Dispatch(it->second, request);
}

// Checks run from general to specific, and the first ones return at once because no route is known
// yet. Later failures are collected in the request, so that one log line at the end reports either
// the request or its problem.
void World::Dispatch(Session& session, Request& request) {
  const std::string area = AreaName(session.area);
  // The code takes two bytes and the sub one, so anything shorter can't be routed.
  if (request.Size() < 3) {
    log_.Violation(area, session.id, request.Code(), request.Sub(), "shorter than a message head");
    return;
  }
  const auto& table = routes_[session.area.kind];
  const auto found = table.find(RouteKey(request.Code(), request.Sub()));
  if (found == table.end()) {
    log_.Violation(area, session.id, request.Code(), request.Sub(), "no such request on this server");
    return;
  }
  const Route& route = found->second;
  if (route.size) request.ExpectSize(route.size);
  if (request.Ok() && route.needsUser) {
    const User* user = UserOf(session);
    if (!user) {
      request.Check(false, session.area.kind == Area::kHall ? "sent before entering the hall" : "sent before entering the room");
    } else if (request.Size() >= sizeof(wire::Head)) {
      // The key must match the session's user byte for byte, so one connection can't act under
      // another user's key. A message too short for a full head has no key to compare.
      const auto head = request.As<wire::Head>();
      request.Check(std::memcmp(&head.key, &user->key, sizeof head.key) == 0, "the user key is not the user's");
    }
  }
  // A request that already failed a check takes no fault, so the fault stays available for the
  // next valid one.
  const FaultDef* fault = request.Ok() ? TakeFault(session, request) : nullptr;
  const std::string faultNote = fault ? std::string("fault=") + FaultKindName(fault->kind) : "";
  // Both kinds end before the handler runs, so the request changes no state and gets no reply.
  if (fault && (fault->kind == FaultDef::kNever || fault->kind == FaultDef::kDrop)) {
    request.AddNote(faultNote);
    log_.Request(area, session.id, request.Code(), request.Sub(), route.name + (" " + request.Note()));
    if (fault->kind == FaultDef::kDrop && session.link) session.link->Drop(session.id);
    return;
  }
  if (request.Ok()) {
    if (route.handle) {
      // The fault is in force only while the handler runs, and only for sends to the requesting
      // session. Clearing acting_ afterwards keeps it away from timers and later requests.
      acting_ = fault;
      actingSession_ = session.id;
      actingSent_ = false;
      route.handle(session, request);
      acting_ = nullptr;
      if (fault) request.AddNote(faultNote);
      // The part of the frame has had time to leave before the connection goes.
      if (fault && fault->kind == FaultDef::kCut) closing_.emplace_back(Now() + std::chrono::milliseconds(500), session.id);
    } else {  // time synchronisation, on every server
      // The answer is the request's own record with only sub and t2 changed, so the remaining
      // fields go back as they came.
      auto sync = request.As<wire::TimeSync>();
      if (request.Zeros(3, 6, "reserved") && request.Check(sync.t2 == 0, "t2 of a request must be 0")) {
        sync.sub = 1;
        sync.t2 = Seconds();
        Send(session, sync);
      }
    }
  }
  // Asked again because the handler may itself have failed the request through its checks.
  if (request.Ok()) {
    log_.Request(area, session.id, request.Code(), request.Sub(), route.name + (request.Note().empty() ? "" : " " + request.Note()));
  } else {
    log_.Violation(area, session.id, request.Code(), request.Sub(), std::string(route.name) + ": " + request.Problem());
  }
}

// Marking the session dead first stops desks from sending to it while they clean up. It is erased
// last because each desk still needs it, and its held replies are discarded when they fall due.
void World::OnClosed(std::uint64_t id) {
  auto it = sessions_.find(id);
  if (it == sessions_.end()) return;
  it->second.dead = true;
  for (auto& desk : desks_) desk->Closed(it->second);
  log_.Info(AreaName(it->second.area), id, "closed");
  sessions_.erase(it);
}

// Only silences the session. The desks are told and the entry is erased in OnClosed.
void World::MarkDead(std::uint64_t id) {
  if (Session* session = FindSession(id)) session->dead = true;
}

// Desks tick first, so a message they send behind an already due reply is queued and leaves in the
// same flush.
void World::OnTimer(Clock::time_point now) {
  for (auto& desk : desks_) desk->Tick(now);
  FlushHeld(now);
}

// Takes the minimum over held replies, pending closes and the desks' own timers. No value means
// that nothing is scheduled.
std::optional<Clock::time_point> World::NextDeadline() const {
  std::optional<Clock::time_point> next;
  for (const HeldReply& held : held_) {
    if (!next || held.due < *next) next = held.due;
  }
  for (const auto& closing : closing_) {
    if (!next || closing.first < *next) next = closing.first;
  }
  for (const auto& desk : desks_) {
    const auto deadline = desk->Deadline();
    if (deadline && (!next || *deadline < *next)) next = deadline;
  }
  return next;
}

User* World::UserOf(const Session& session) {
  return session.user >= 0 && session.user < static_cast<int>(users_.size()) ? &users_[static_cast<std::size_t>(session.user)] : nullptr;
}

User* World::FindUserByAccount(const std::string& account) {
  for (User& user : users_) {
    if (user.def.account == account) return &user;
  }
  return nullptr;
}

// The index finds the place and the id confirms it: index 5 is accepted only with id 10006, the
// one AddUser gave it.
User* World::FindUserByKey(const wire::UserKey& key) {
  if (key.kind != wire::kUserKind || key.index >= users_.size()) return nullptr;
  User& user = users_[key.index];
  return user.key.id == key.id ? &user : nullptr;
}

bool World::CanAddUser() const { return users_.size() < kFirstBotIndex; }

// The index is the user's position in users_, so users must not be removed or reordered. Adding
// one may move the vector's storage, so User pointers and references obtained earlier must not be
// used afterwards. Callers check CanAddUser first when users join later.
User& World::AddUser(const AccountDef& def) {
  User user;
  user.def = def;
  const auto index = static_cast<std::uint16_t>(users_.size());
  user.key = wire::UserKey{wire::kUserKind, index, kFirstUserId + index};
  users_.push_back(std::move(user));
  return users_.back();
}

Session* World::FindSession(std::uint64_t id) {
  auto it = sessions_.find(id);
  return it == sessions_.end() ? nullptr : &it->second;
}

Session* World::HallSessionOf(const User& user) { return user.hallSession ? FindSession(user.hallSession) : nullptr; }

RoomRun* World::RoomById(const std::string& id) {
  for (RoomRun& room : rooms_) {
    if (room.def->id == id) return &room;
  }
  return nullptr;
}

wire::ServerId World::ServerIdOf(const RoomRun& room) const { return wire::ServerId{wire::kServerKind, room.def->number}; }

// Two 64-bit draws fill the first 16 bytes.
Digest World::NewBlock() {
  Digest block;
  const std::uint64_t a = random_(), b = random_();
  std::memcpy(block.data(), &a, 8);
  std::memcpy(block.data() + 8, &b, 8);
  return block;
}

// The strict comparison leaves at least one byte of the field beyond the text.
bool World::PackFits(const std::vector<PackEntry>& pack) { return PackText(pack).size() < sizeof(wire::UserRecord::pack); }

wire::UserRecord World::RecordOf(const User& user) const {
  wire::UserRecord record{};
  const AccountDef& def = user.def;
  record.key = user.key;
  PutText(record.nickname, sizeof record.nickname, def.nickname);
  record.sex = def.sex;
  record.experience = def.experience;
  record.vip = def.vip;
  record.level = def.level;
  record.gold = def.gold;
  record.coins = def.coins;
  record.avatar = def.avatar;
  record.onlineSeconds = def.onlineSeconds;
  record.bank = def.bank;
  record.ingots = def.ingots;
  PutText(record.pack, sizeof record.pack, PackText(def.pack));
  return record;
}

// A real user is read from users_ at the moment of the call, so the record shows current money and
// looks. For a scenario player, the fields not set here stay zero.
wire::UserRecord World::RecordOf(const Occupant& occupant) const {
  if (occupant.user >= 0) return RecordOf(users_[static_cast<std::size_t>(occupant.user)]);
  wire::UserRecord record{};
  record.key = occupant.key;
  PutText(record.nickname, sizeof record.nickname, occupant.bot.nickname);
  record.sex = occupant.bot.sex;
  record.vip = occupant.bot.vip;
  record.level = occupant.bot.level;
  record.gold = occupant.bot.gold;
  record.avatar = occupant.bot.avatar;
  PutText(record.pack, sizeof record.pack, "Pack{}");
  return record;
}

// The order of the steps matters: the acting fault sees the message first, then a pending close
// swallows it, then a held reply delays it, and only what is left goes straight to the link.
void World::Send(const Session& session, const void* data, std::size_t size) {
  if (session.dead || !session.link) return;
  if (size == 0 || size > wire::kMaxPayload) {
    log_.Info(AreaName(session.area), session.id, "a message of " + std::to_string(size) + " bytes was not sent");
    return;
  }
  if (acting_ && session.id == actingSession_ && SendFaulty(session, data, size)) return;
  // After half a frame nothing more goes out: the connection is about to close.
  for (const auto& closing : closing_) {
    if (closing.second == session.id) return;
  }
  // Behind a late reply everything on its connection waits, so that the order holds.
  for (auto it = held_.rbegin(); it != held_.rend(); ++it) {
    if (it->session != session.id) continue;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // The message takes over the due time of the last one held for this session. If a reply is
    // held until second 5, one sent at second 3 also leaves at second 5.
    held_.push_back(HeldReply{it->due, session.id, Bytes(bytes, bytes + size)});
    return;
  }
  session.link->Send(session.id, data, size);
}

// Takes the first unused fault for the step, so two faults listed for the same step hit two
// successive requests.
const FaultDef* World::TakeFault(const Session& session, const Request& request) {
  const FaultStep* step = FaultStepOf(session.area.kind, request.Code(), request.Sub());
  if (!step) return nullptr;
  for (FaultRun& run : faults_) {
    if (!run.used && run.def.step == step->name) {
      run.used = true;
      return &run.def;
    }
  }
  return nullptr;
}

// Returning true means the message has been dealt with, even if nothing was sent; false lets Send
// carry on as usual.
bool World::SendFaulty(const Session& session, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  switch (acting_->kind) {
    case FaultDef::kLate: {
      const auto delay = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(acting_->seconds));
      // The bytes are copied because the caller's buffer may be gone by the time the reply is due.
      held_.push_back(HeldReply{Now() + delay, session.id, Bytes(bytes, bytes + size)});
      return true;
    }
    case FaultDef::kCut:
      // Half of the first frame; nothing after it.
      if (!actingSent_) session.link->SendChanged(session.id, data, size, FrameChange{true, 0});
      actingSent_ = true;
      return true;
    case FaultDef::kLong:
      // Only the first reply is altered; later ones from the same handler go out normally.
      if (actingSent_) return false;
      actingSent_ = true;
      session.link->SendChanged(session.id, data, size, FrameChange{false, 200});
      return true;
    // Unlike the two kinds above, this changes every reply the handler sends to the requesting
    // session.
    case FaultDef::kInner: {
      const Bytes inflated = InflatedReply(bytes, size);
      session.link->Send(session.id, inflated.data(), inflated.size());
      return true;
    }
    default:
      return false;
  }
}

void World::FlushHeld(Clock::time_point now) {
  // In the order they were held: a connection's replies keep theirs.
  std::vector<HeldReply> later;
  for (HeldReply& held : held_) {
    // A reply also waits when an earlier one for its session does. With the first due at second 5
    // and the second at 2, a flush at 3 keeps both.
    const bool waits = held.due > now || std::any_of(later.begin(), later.end(), [&](const HeldReply& h) { return h.session == held.session; });
    if (waits) {
      later.push_back(std::move(held));
      continue;
    }
    if (const Session* session = FindSession(held.session); session && !session->dead && session->link) {
      // Goes to the link directly, because Send would find the entries still in held_ and queue
      // the message again, growing the vector during this loop.
      session->link->Send(session->id, held.bytes.data(), held.bytes.size());
    }
  }
  held_ = std::move(later);
  for (auto it = closing_.begin(); it != closing_.end();) {
    if (it->first > now) {
      ++it;
      continue;
    }
    const std::uint64_t id = it->second;
    // The entry goes even if the session has already closed, so it can't keep NextDeadline in the
    // past.
    it = closing_.erase(it);
    if (const Session* session = FindSession(id); session && !session->dead && session->link) {
      log_.Info(AreaName(session->area), id, "fault: the connection closes in the middle of a frame");
      session->link->Drop(id);
    }
  }
}

void World::SendToHall(const User& user, const void* data, std::size_t size) {
  if (const Session* hall = HallSessionOf(user)) Send(*hall, data, size);
}

// Sessions that can't be found are skipped. The default except of 0 stands for no exclusion.
void World::SendToRoom(const RoomRun& room, const void* data, std::size_t size, std::uint64_t except) {
  for (std::uint64_t id : room.sessions) {
    if (id == except) continue;
    if (const Session* session = FindSession(id)) Send(*session, data, size);
  }
}

// Goes by users rather than sessions, so a hall connection on which nobody has entered receives
// nothing.
void World::SendToHalls(const void* data, std::size_t size) {
  for (const User& user : users_) SendToHall(user, data, size);
}

void World::SendUserInfo(const Session& session, const User& user) {
  wire::UserInfoMsg msg{};
  msg.code = wire::kUserCode;
  msg.sub = 5;
  msg.result = 0;
  msg.key = user.key;
  msg.record = RecordOf(user);
  Send(session, msg);
}

void World::SendUserInfoToRoom(const User& user) {
  if (const Session* room = user.roomSession ? FindSession(user.roomSession) : nullptr) SendUserInfo(*room, user);
}

// The text follows the head without a terminator; length counts its bytes.
void World::SendSystemLine(const Session& session, const wire::UserKey& key, const std::string& text) {
  wire::SystemLineHead head{};
  head.head = wire::Head{wire::kChatCode, 7, key};
  head.length = static_cast<std::int32_t>(text.size());
  Bytes bytes(sizeof head + text.size());
  std::memcpy(bytes.data(), &head, sizeof head);
  std::memcpy(bytes.data() + sizeof head, text.data(), text.size());
  Send(session, bytes.data(), bytes.size());
}

void World::SendAnnouncement(const Session& session, const std::string& text) {
  const std::string script = AnnouncementScript(text);
  wire::TextCommandHead head{};
  head.code = wire::kTextCode;
  head.sub = 0;
  head.length = static_cast<std::uint16_t>(script.size());
  Bytes bytes(sizeof head + script.size());
  std::memcpy(bytes.data(), &head, sizeof head);
  std::memcpy(bytes.data() + sizeof head, script.data(), script.size());
  Send(session, bytes.data(), bytes.size());
}

// With chunks of 1000 bytes, a text of 2500 goes out as 1000 marked first, 1000 marked middle and
// 500 marked last. The chunk size must be above zero, or the loop would not advance, and must fit
// the 16-bit length.
void World::SendChunks(const Session& session, std::uint16_t code, std::uint8_t sub, const wire::UserKey& key,
                       const std::string& text) {
  const std::size_t chunk = static_cast<std::size_t>(scenario_.hall.treeChunkBytes);
  std::size_t at = 0;
  do {
    const std::size_t n = std::min(chunk, text.size() - at);
    wire::TextChunkHead head{};
    head.head = wire::Head{code, sub, key};
    if (!text.empty()) {
      // A text that fits in one chunk carries both the first and the last flag.
      head.flags = static_cast<std::uint8_t>((at == 0 ? wire::kFirstChunk : 0) | (at + n == text.size() ? wire::kLastChunk : 0));
      if (head.flags == 0) head.flags = wire::kMiddleChunk;
    }
    head.length = static_cast<std::uint16_t>(n);
    Bytes bytes(sizeof head + n);
    std::memcpy(bytes.data(), &head, sizeof head);
    std::memcpy(bytes.data() + sizeof head, text.data() + at, n);
    Send(session, bytes.data(), bytes.size());
    at += n;
  } while (at < text.size());
}

void World::SendServerState(const RoomRun& room) {
  struct {
    wire::ServerStateHead head;
    wire::ServerStateEntry entry;
  } msg{};
  msg.head.head = wire::BareHead{wire::kHallCode, 3};
  msg.head.count = 1;
  msg.entry.id = ServerIdOf(room);
  msg.entry.state = static_cast<std::uint8_t>(room.TreeState());
  msg.entry.online = room.OnlineCount();
  // Head and entry are sent as one block of memory, so padding between them would shift the entry
  // on the wire.
  static_assert(sizeof msg == 22);
  SendToHalls(&msg, sizeof msg);
}

void World::SendCurrentServer(const User& user) {
  wire::CurrentServerMsg msg{};
  msg.head = wire::Head{wire::kHallCode, 9, user.key};
  // For a user in no room the id stays all zero.
  if (user.room >= 0) msg.id = ServerIdOf(rooms_[static_cast<std::size_t>(user.room)]);
  SendToHall(user, &msg, sizeof msg);
}

// A user can have a room but no entry there, so callers must handle null in both cases. The
// pointer is valid until that occupant is erased.
Occupant* World::OccupantOf(const User& user) {
  if (user.room < 0) return nullptr;
  RoomRun& room = rooms_[static_cast<std::size_t>(user.room)];
  auto it = room.occupants.find(wire::Slot(user.key));
  return it == room.occupants.end() ? nullptr : &it->second;
}

// Judged by the occupant's running game timer, not by the table's state.
bool World::InGame(const User& user) {
  const Occupant* occupant = OccupantOf(user);
  return occupant && occupant->gameEnds.has_value();
}

}  // namespace demohall
