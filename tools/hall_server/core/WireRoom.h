#pragma once
// A game server's messages: the room requests and replies (code 19), the events about the
// players in the room (code 18), a player's game information (15/9) and the room chat
// (code 23). The user record (15/5) and the system line (23/7) are in WireCommon.h.

#include <cstddef>
#include <cstdint>

#include "tools/hall_server/core/WireCommon.h"

namespace demohall::wire {

#pragma pack(push, 1)

// 19/0
struct EnterRoomRequest {
  Head head;
  std::uint8_t zero;
  std::uint8_t block[16];  // the log-in block
};
static_assert(sizeof(EnterRoomRequest) == 31);

// 19/1
struct EnterRoomReply {
  Head head;
  ServerId stillIn;  // the server the user is still in (result 10)
  std::uint8_t result;
  std::uint8_t unused18;
  std::uint8_t roomType;
  std::uint8_t unused20[16];
  std::uint32_t gameAddress;  // for the game program, network byte order
  std::uint16_t gamePort;
  UserRecord record;
  RoomBlock block;
  std::uint8_t state;
  std::uint8_t offline;
  std::uint8_t offlineReason;
  std::int32_t minGold;  // result 6
  std::uint8_t table;
  std::uint8_t seat;
};
static_assert(sizeof(EnterRoomReply) == 724);
static_assert(offsetof(EnterRoomReply, result) == 17 && offsetof(EnterRoomReply, roomType) == 19);
static_assert(offsetof(EnterRoomReply, gameAddress) == 36 && offsetof(EnterRoomReply, record) == 42);
static_assert(offsetof(EnterRoomReply, block) == 674 && offsetof(EnterRoomReply, state) == 715);
static_assert(offsetof(EnterRoomReply, minGold) == 718 && offsetof(EnterRoomReply, table) == 722);

// 19/4
struct SitRequest {
  Head head;
  std::uint8_t zero;
  std::uint8_t table;  // 255 any
  std::uint8_t seat;   // 255 any
  std::uint8_t digest[16];  // MD5 of the table password, zeros when none was asked
};
static_assert(sizeof(SitRequest) == 33);

// 19/5
struct SitReply {
  Head head;
  std::uint8_t block[16];  // goes onto the game program's command line
  std::uint8_t table;
  std::uint8_t seat;
  std::uint8_t result;
};
static_assert(sizeof(SitReply) == 33);

// 19/2 (state) and 19/3 (lock flag)
struct TableMsg {
  BareHead head;
  std::uint8_t table;  // 255 every table (19/2)
  std::uint8_t value;
};
static_assert(sizeof(TableMsg) == 5);

// 19/6; the entries follow.
struct TableListHead {
  BareHead head;
  std::uint8_t unused3;
  std::uint8_t count;
};
static_assert(sizeof(TableListHead) == 5);

struct TableEntry {
  std::uint8_t table;
  std::uint8_t locked;
  std::uint8_t state;
};
static_assert(sizeof(TableEntry) == 3);

// 19/9
struct RemovedMsg {
  Head head;
  std::uint8_t reason;  // 6 not enough gold
};
static_assert(sizeof(RemovedMsg) == 15);

// 19/18
struct TablePasswordRequest {
  Head head;
  std::uint8_t clear;  // 1: remove the password
  std::uint8_t digest[16];
};
static_assert(sizeof(TablePasswordRequest) == 31);

// 19/19
struct TablePasswordReply {
  Head head;
  std::uint8_t operation;  // 0 set, other clear
  std::uint8_t result;     // 30 success
};
static_assert(sizeof(TablePasswordReply) == 16);

// 18/0
struct PlayerEnteredMsg {
  BareHead head;
  UserKey key;
  std::uint8_t unused14;
  std::uint8_t info[kRoomRecordBytes];  // the start of the user record
  RoomBlock block;
  std::uint8_t state;
  std::uint8_t offline;
  std::uint8_t offlineReason;
};
static_assert(sizeof(PlayerEnteredMsg) == 147);
static_assert(offsetof(PlayerEnteredMsg, info) == 15 && offsetof(PlayerEnteredMsg, state) == 144);

// 18/1
struct PlayerLeftMsg {
  BareHead head;
  UserKey key;
};
static_assert(sizeof(PlayerLeftMsg) == 14);

// 18/2
struct PlayerSeatedMsg {
  BareHead head;
  UserKey key;
  std::uint8_t table;
  std::uint8_t seat;
  std::uint8_t state;
  std::uint8_t offline;
  std::uint8_t offlineReason;
};
static_assert(sizeof(PlayerSeatedMsg) == 19);

// 18/3
struct PlayerStoodMsg {
  BareHead head;
  UserKey key;
  std::uint8_t unused14;
  std::int64_t gold;
  std::uint8_t state;
  std::uint8_t offline;
  std::uint8_t offlineReason;
  UserRecord record;
};
static_assert(sizeof(PlayerStoodMsg) == 658);
static_assert(offsetof(PlayerStoodMsg, gold) == 15 && offsetof(PlayerStoodMsg, record) == 26);

// 18/4; the entries follow.
struct PlayerListHead {
  BareHead head;
  std::uint8_t unused3;
  std::uint16_t count;
};
static_assert(sizeof(PlayerListHead) == 6);

struct PlayerEntry {
  UserKey key;
  std::uint8_t unused11;
  std::uint8_t table;
  std::uint8_t seat;
  std::uint8_t info[kRoomRecordBytes];
  RoomBlock block;
  std::uint8_t state;
  std::uint8_t offline;
  std::uint8_t offlineReason;
};
static_assert(sizeof(PlayerEntry) == 146);
static_assert(offsetof(PlayerEntry, info) == 14 && offsetof(PlayerEntry, state) == 143);

// 18/6
struct PlayerStateMsg {
  BareHead head;
  UserKey key;
  std::uint8_t unused14;
  std::uint8_t state;
};
static_assert(sizeof(PlayerStateMsg) == 16);

// 18/7
struct PlayerOfflineMsg {
  BareHead head;
  UserKey key;
  std::uint8_t offline;
  std::uint8_t offlineReason;
};
static_assert(sizeof(PlayerOfflineMsg) == 16);

// 15/9
struct GameInfoMsg {
  BareHead head;
  UserKey key;
  std::uint8_t result;  // 0 success
  std::uint8_t unused15;
  UserRecord record;
};
static_assert(sizeof(GameInfoMsg) == 648);
static_assert(offsetof(GameInfoMsg, record) == 16);

// 23/1: the text and a zero follow.
struct ChatRequestHead {
  Head head;
  std::int32_t length;
};
static_assert(sizeof(ChatRequestHead) == 18);

// 23/2: the text follows.
struct ChatLineHead {
  Head head;  // the sender's key
  char nickname[33];
  std::int32_t length;
};
static_assert(sizeof(ChatLineHead) == 51);

#pragma pack(pop)

namespace room {
// 19/1
inline constexpr std::uint8_t kEntered = 0;
inline constexpr std::uint8_t kAuthFailed = 2;
inline constexpr std::uint8_t kWrongBlock = 11;  // shown as the same failure
inline constexpr std::uint8_t kWrongRoom = 3;
inline constexpr std::uint8_t kRoomFull = 4;
inline constexpr std::uint8_t kAlreadyHere = 5;
inline constexpr std::uint8_t kNotEnoughGold = 6;
inline constexpr std::uint8_t kStillElsewhere = 10;
inline constexpr std::uint8_t kMaintenance = 14;
// 19/5
inline constexpr std::uint8_t kSeated = 17;
inline constexpr std::uint8_t kWrongTable = 20;
inline constexpr std::uint8_t kTableFull = 21;
inline constexpr std::uint8_t kSeatTaken = 22;
inline constexpr std::uint8_t kGameStarted = 24;
inline constexpr std::uint8_t kNoFreeSeat = 25;
inline constexpr std::uint8_t kStillAtTable = 26;
inline constexpr std::uint8_t kWrongState = 28;
inline constexpr std::uint8_t kWrongTablePassword = 29;
// 19/19
inline constexpr std::uint8_t kPasswordSet = 30;
inline constexpr std::uint8_t kPasswordRefused = 1;
// 19/9
inline constexpr std::uint8_t kRemovedForGold = 6;
}  // namespace room

// Player states in the room lists.
namespace player {
inline constexpr std::uint8_t kStanding = 1;
inline constexpr std::uint8_t kSeated = 2;
inline constexpr std::uint8_t kPlaying = 4;
inline constexpr std::uint8_t kReady = 5;
}  // namespace player

// Table states.
namespace table {
inline constexpr std::uint8_t kOpen = 1;
inline constexpr std::uint8_t kPlaying = 2;
}  // namespace table

}  // namespace demohall::wire
