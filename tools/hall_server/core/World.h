#pragma once
// The demo hall's state and its message routing: the users of the scenario with what has
// happened to them, the connections (sessions) of the three kinds of server, the rooms
// with their players and tables. The desks (LoginDesk, HallDesk, BankDesk, RoomDesk) hold
// the handlers of the requests and change this state; World routes each message to its
// handler after the checks every message shares, sends replies and keeps the game timers.
//
// Threads: the hall's loop thread only (EventLoop): every message and close of every
// connection is handled there, one at a time, so nothing here takes a lock. SetPorts is
// called before the loop starts.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tools/hall_server/core/Faults.h"
#include "tools/hall_server/core/HallLog.h"
#include "tools/hall_server/core/Request.h"
#include "tools/hall_server/core/Scenario.h"
#include "tools/hall_server/core/WireCommon.h"

namespace demohall {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

// Which server a connection came in on.
struct Area {
  enum Kind : std::uint8_t { kLogin, kHall, kRoom };
  Kind kind = kLogin;
  int room = -1;  // index into the rooms for kRoom
};

// The network side of a connection, which the hall sends through.
class Link {
 public:
  virtual ~Link() = default;
  // Sends one payload when the link still serves connection `id`.
  virtual void Send(std::uint64_t id, const void* data, std::size_t size) = 0;
  // The fault mode's: a payload in a frame changed as asked, and closing the connection.
  virtual void SendChanged(std::uint64_t id, const void* data, std::size_t size, const FrameChange& change) = 0;
  virtual void Drop(std::uint64_t id) = 0;
};

struct Session {
  std::uint64_t id = 0;
  Area area;
  Link* link = nullptr;
  bool dead = false;  // closed; nothing more is sent
  int user = -1;      // the user who entered the hall or the room on it
};

struct User {
  AccountDef def;  // the record as it is now
  wire::UserKey key;
  Digest block{};  // the log-in block of the last log-in
  bool ticket = false;  // a log-in has handed out the block
  std::uint64_t hallSession = 0;
  bool bankOpen = false;  // the bank password was given on this hall connection
  int room = -1;          // the room the user is in (also while offline at a table)
  std::uint64_t roomSession = 0;
};

struct Occupant {
  wire::UserKey key;
  int user = -1;  // -1 for a player of the scenario
  BotDef bot;     // the scenario's player (nickname, money, looks)
  std::uint8_t state = 1;
  std::uint8_t offline = 0;
  std::uint8_t offlineReason = 0;
  int table = -1;
  int seat = -1;
  std::optional<Clock::time_point> gameEnds;
};

struct TableRun {
  std::uint8_t state = 1;
  std::optional<Digest> password;
  std::vector<int> seats;  // key index of the occupant, -1 free
};

struct RoomRun {
  const RoomDef* def = nullptr;
  int sid = 0;  // the node's SID in the game tree
  std::uint16_t port = 0;
  std::map<std::uint16_t, Occupant> occupants;  // by key index
  std::vector<TableRun> tables;
  std::set<std::uint64_t> sessions;  // connections that entered the room
  std::size_t nextGold = 0;
  std::uint32_t games = 0;

  int OnlineCount() const { return static_cast<int>(occupants.size()); }
  int TreeState() const;  // 0 good, 1 normal, 2 busy, 5 unavailable
};

class World;
class Desk;

// The handler of one kind of message, after the shared checks.
using Handler = std::function<void(Session&, Request&)>;

struct Route {
  const char* name = "";
  std::size_t size = 0;  // the exact size; 0: the handler checks it
  bool needsUser = true;  // the session must have entered (hall and game servers)
  Handler handle;
};

class World {
 public:
  World(const Scenario& scenario, HallLog& log);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  void SetPorts(std::uint16_t hallPort, const std::vector<std::uint16_t>& roomPorts);

  // The loop's entry points.
  void OnData(Link* link, std::uint64_t id, Area area, const std::uint8_t* data, std::size_t size);
  void OnClosed(std::uint64_t id);
  void MarkDead(std::uint64_t id);
  void OnTimer(Clock::time_point now);
  std::optional<Clock::time_point> NextDeadline() const;

  // For the desks.
  void AddRoute(Area::Kind area, std::uint16_t code, std::uint8_t sub, Route route);
  const Scenario& GetScenario() const { return scenario_; }
  HallLog& Log() { return log_; }
  std::string AreaName(const Area& area) const;
  Clock::time_point Now() const { return Clock::now(); }
  double Seconds() const;  // since the hall started

  std::vector<User>& Users() { return users_; }
  User* UserOf(const Session& session);
  User* FindUserByAccount(const std::string& account);
  User* FindUserByKey(const wire::UserKey& key);
  // Users live at the key index of their place; the scenario's players come after them.
  bool CanAddUser() const;
  User& AddUser(const AccountDef& def);
  Session* FindSession(std::uint64_t id);
  Session* HallSessionOf(const User& user);

  std::vector<RoomRun>& Rooms() { return rooms_; }
  RoomRun* RoomById(const std::string& id);
  wire::ServerId ServerIdOf(const RoomRun& room) const;
  std::uint16_t HallPort() const { return hallPort_; }

  Digest NewBlock();
  std::uint64_t NextRandom() { return random_(); }

  // The user's 632-byte record; false when its pack does not fit the record.
  wire::UserRecord RecordOf(const User& user) const;
  wire::UserRecord RecordOf(const Occupant& occupant) const;
  static bool PackFits(const std::vector<PackEntry>& pack);

  // Sending; nothing is sent to a closed session.
  void Send(const Session& session, const void* data, std::size_t size);
  template <class T>
  void Send(const Session& session, const T& record) {
    Send(session, &record, sizeof record);
  }
  void SendToHall(const User& user, const void* data, std::size_t size);
  void SendToRoom(const RoomRun& room, const void* data, std::size_t size, std::uint64_t except = 0);
  void SendToHalls(const void* data, std::size_t size);
  // 15/5 with the user's record on the session.
  void SendUserInfo(const Session& session, const User& user);
  // 15/5 to the room the user is in, after the hall changed the record.
  void SendUserInfoToRoom(const User& user);
  // Announcements: 23/7 and 2/0.
  void SendSystemLine(const Session& session, const wire::UserKey& key, const std::string& text);
  void SendAnnouncement(const Session& session, const std::string& text);
  // The text in chunks of 5/5 or 5/19 (head given), or one chunk with flags 0 when empty.
  void SendChunks(const Session& session, std::uint16_t code, std::uint8_t sub, const wire::UserKey& key,
                  const std::string& text);

  // The hall's own notices: 5/3 to every hall connection, 5/9 to the user's.
  void SendServerState(const RoomRun& room);
  void SendCurrentServer(const User& user);
  // The occupant that is the user, in the user's room; null when the user is in no room.
  Occupant* OccupantOf(const User& user);
  // Seated at a table whose game is under way.
  bool InGame(const User& user);

 private:
  void Dispatch(Session& session, Request& request);
  // The fault of the scenario that this request takes (each takes one request); null for none.
  const FaultDef* TakeFault(const Session& session, const Request& request);
  // A send of the request the fault is acting on; false when it goes out as usual.
  bool SendFaulty(const Session& session, const void* data, std::size_t size);
  void FlushHeld(Clock::time_point now);

  struct FaultRun {
    FaultDef def;
    bool used = false;
  };
  struct HeldReply {
    Clock::time_point due;
    std::uint64_t session = 0;
    Bytes bytes;
  };

  Scenario scenario_;
  HallLog& log_;
  std::vector<User> users_;
  std::vector<RoomRun> rooms_;
  std::map<std::uint64_t, Session> sessions_;
  std::map<std::uint32_t, Route> routes_[3];  // by area, keyed code << 8 | sub
  std::uint16_t hallPort_ = 0;
  Clock::time_point start_ = Clock::now();
  std::mt19937_64 random_;
  std::vector<std::unique_ptr<Desk>> desks_;
  std::vector<FaultRun> faults_;
  const FaultDef* acting_ = nullptr;  // the fault of the request in hand
  std::uint64_t actingSession_ = 0;
  bool actingSent_ = false;  // its first reply has gone
  std::vector<HeldReply> held_;  // late replies in the order they were sent
  std::vector<std::pair<Clock::time_point, std::uint64_t>> closing_;  // cut connections
};

// The handlers of one area of the protocol. A desk registers its routes when it is made;
// it hears of every closed session and may keep timers.
class Desk {
 public:
  explicit Desk(World& world) : world_(world) {}
  virtual ~Desk() = default;
  virtual void Closed(Session& session) {}
  virtual void Tick(Clock::time_point now) {}
  virtual std::optional<Clock::time_point> Deadline() const { return std::nullopt; }

 protected:
  World& world_;
};

}  // namespace demohall
