#pragma once
// lobby/core: the lobby's core below room/ and services/: the player model and the log-in
// state, the request head and the network command classes, the lobby's connection
// manager and connector, the server text commands, the sound manager, the web addresses,
// the city, policy and experience tables, and the page base CUIGameWnd of the main
// window's pages (the one part here built on the toolkit). The calls up into the
// application go through LobbyHooks.h.
//
// This header: the lobby's wire records (little-endian, packed, sizes checked): the game
// server id, the user and account records, the room block, the request heads and the
// connector's local connection events. Text fields are GBK, zero-terminated inside their
// width. Threads: plain values.

#include <cstddef>
#include <cstdint>

#include "framework/GSGlobalID.h"
#include "framework/VFNetRecords.h"

// The result codes that mean success: the log-in server's replies and the hall's.
namespace LoginResult {
inline constexpr std::uint8_t kOk = 7;  // 4/2, 4/4, 4/6
}  // namespace LoginResult
namespace HallResult {
inline constexpr std::uint8_t kOk = 24;  // 5/1, 5/11, 5/13
}  // namespace HallResult

// The command codes of the lobby's messages (the first u16 of every payload).
namespace LobbyCode {
inline constexpr std::uint16_t kTime = 1;            // time synchronisation, answered by the connector
inline constexpr std::uint16_t kServerText = 2;      // server text commands
inline constexpr std::uint16_t kAdmin = 3;           // the framework's remote administration
inline constexpr std::uint16_t kLogin = 4;           // log-in server
inline constexpr std::uint16_t kLobby = 5;           // hall
inline constexpr std::uint16_t kSocketEvent = 8;     // local connection events, never from the wire
inline constexpr std::uint16_t kHallNodeInfo = 11;
inline constexpr std::uint16_t kUserInfo = 15;
inline constexpr std::uint16_t kMoneyInfo = 17;
inline constexpr std::uint16_t kPlayerGameInfo = 18;
inline constexpr std::uint16_t kGameRoomCnt = 19;
inline constexpr std::uint16_t kGameRoomCntClose = 20;
inline constexpr std::uint16_t kGameTableCnt = 21;
inline constexpr std::uint16_t kGameTableCntClose = 22;
inline constexpr std::uint16_t kChat = 23;

// Sub-commands of the local connection events (code 8).
inline constexpr std::uint8_t kEventClosed = 0;
inline constexpr std::uint8_t kEventConnectResult = 2;
}  // namespace LobbyCode

// Object kinds of a VField::GSGlobalID.
namespace ObjectKind {
inline constexpr std::uint8_t kServerObject = 4;  // GSNPCObject
inline constexpr std::uint8_t kPlayer = 6;        // VFPlayerObject
inline constexpr std::uint8_t kItem = 7;          // an item of the catalogue
inline constexpr std::uint8_t kNone = 0xFF;
inline constexpr std::uint16_t kNoIndex = 0xFFFF;
}  // namespace ObjectKind

#pragma pack(push, 1)

// The 3-byte id of a game server. Either field at its "none" value makes the id none.
struct GSServerID {
  std::uint8_t kind = 0xFF;
  std::uint16_t number = 0xFFFF;

  bool operator==(const GSServerID& other) const { return kind == other.kind && number == other.number; }
  bool operator!=(const GSServerID& other) const { return !(*this == other); }
  bool IsNone() const { return kind == 0xFF || number == 0xFFFF; }
};
static_assert(sizeof(GSServerID) == 3, "GSServerID is a 3-byte wire record");

// The 632-byte user record of the hall's and the rooms' messages (the room lists carry
// its first 88 bytes). A new record is all zeros.
struct VFUserInfo {
  static constexpr int kNickWidth = 33;
  static constexpr int kPackWidth = 512;
  static constexpr int kRoomListSize = 88;

  VField::GSGlobalID key{0, 0, 0};
  char nickname[kNickWidth] = {};
  std::int32_t sex = 0;  // 0 male, anything else female
  std::uint32_t experience = 0;
  std::uint16_t vipLevel = 0;
  std::uint16_t level = 0;
  std::int64_t gold = 0;           // the game currency
  std::int64_t platformCoins = 0;  // hundredths
  std::int32_t avatar = 0;
  std::uint8_t unread76[4] = {};
  std::int64_t onlineSeconds = 0;
  std::int64_t bank = 0;
  std::uint8_t unread96[16] = {};
  std::int64_t ingots = 0;
  char pack[kPackWidth] = {};  // "Pack{id,validity,count;...}"
};
static_assert(sizeof(VFUserInfo) == 632, "VFUserInfo is a 632-byte wire record");
static_assert(offsetof(VFUserInfo, experience) == 48 && offsetof(VFUserInfo, gold) == 56 &&
                  offsetof(VFUserInfo, onlineSeconds) == 80 && offsetof(VFUserInfo, pack) == 120,
              "VFUserInfo field offsets");

// The 274-byte account record of the log-in reply (its bytes 70 to 343).
struct VFLoginInfo {
  char email[256] = {};
  char phone[12] = {};
  std::uint8_t emailState = 0;  // 1 or less: not verified, 2 verified
  std::uint8_t phoneState = 0;
  std::int32_t district = 0;  // a region id of the city table
};
static_assert(sizeof(VFLoginInfo) == 274, "VFLoginInfo is a 274-byte wire record");

// A player's block of the game server's room messages; stored, never interpreted.
struct VFRoomBlock {
  std::uint8_t bytes[41] = {};
};
static_assert(sizeof(VFRoomBlock) == 41, "VFRoomBlock is a 41-byte wire record");

// The head of every request to the hall and the game servers; the body follows at 14.
// Fields start zeroed, so reserved bytes of a record built behind it go out as zeros.
struct LobbyRequestHead {
  std::uint16_t code = 0;  // NetCommandCode
  std::uint8_t sub = 0;
  VField::GSGlobalID key{0, 0, 0};
};
static_assert(sizeof(LobbyRequestHead) == 14, "LobbyRequestHead is 14 bytes");

// The head of requests to the log-in server: no user key, the body follows at 3.
struct LoginRequestHead {
  std::uint16_t code = 0;
  std::uint8_t sub = 0;
};
static_assert(sizeof(LoginRequestHead) == 3, "LoginRequestHead is 3 bytes");

// The head every reply starts with: code, sub-command and (log-in replies, 5/1) a result.
struct LobbyReplyHead {
  std::uint16_t code;
  std::uint8_t sub;
};
static_assert(sizeof(LobbyReplyHead) == 3, "LobbyReplyHead is 3 bytes");

// 4/2: the log-in server's answer to the log-in; on success it names the hall.
struct VFLoginReply {
  LobbyReplyHead head;
  std::uint8_t result;
  std::uint8_t unread4[33];
  VField::GSGlobalID key;  // the user key of every later request
  std::uint8_t block[16];  // handed back to the hall in 5/0
  std::uint32_t hallAddress;
  std::uint16_t hallPort;
  VFLoginInfo account;
  std::uint8_t accountLocked;
};
static_assert(sizeof(VFLoginReply) == 345 && offsetof(VFLoginReply, key) == 37 && offsetof(VFLoginReply, block) == 48 &&
                  offsetof(VFLoginReply, hallAddress) == 64 && offsetof(VFLoginReply, hallPort) == 68 &&
                  offsetof(VFLoginReply, account) == 70 && offsetof(VFLoginReply, accountLocked) == 344,
              "4/2 field offsets");

// 5/1: the hall's answer to the entry.
struct VFEnterHallReply {
  LobbyReplyHead head;
  std::uint8_t result;
  VField::GSGlobalID key;
};
static_assert(sizeof(VFEnterHallReply) == 15 && offsetof(VFEnterHallReply, key) == 4, "5/1 field offsets");

// The connector's local events (code 8); they never travel on the wire.
struct VFRConnectionClosed {
  std::uint16_t code = LobbyCode::kSocketEvent;
  std::uint8_t sub = LobbyCode::kEventClosed;
  std::uint8_t unused[14] = {};
  std::uint8_t closer = 0;  // 1: the peer closed it or the receive thread failed
  std::uint8_t unused2 = 0;
};
static_assert(sizeof(VFRConnectionClosed) == 19 && offsetof(VFRConnectionClosed, closer) == 17,
              "the connection-closed event is 19 bytes with the closer at 17");

struct VFRConnectResult {
  std::uint16_t code = LobbyCode::kSocketEvent;
  std::uint8_t sub = LobbyCode::kEventConnectResult;
  std::uint8_t connected = 0;  // 1 when the connection stands
};
static_assert(sizeof(VFRConnectResult) == 4, "the connect-result event is 4 bytes");

#pragma pack(pop)

// The time-synchronisation packet is the framework's (25 bytes).
using VFRTimeSyncPacket = VField::VFSynTimePacket;

