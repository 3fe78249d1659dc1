#pragma once
// The room's messages on a game-server connection: its requests (enter 19/0, sit down
// 19/4, leave 19/12, chat 23/1) and the offsets of what the server sends (codes 15, 18,
// 19 and 23). All little-endian and packed; offsets count from the start of the message,
// which begins with the u16 code and the u8 sub-command.

#include <cstddef>
#include <cstdint>

#include "lobby/core/LobbyWire.h"

namespace roomwire {

// Sub-commands of code 19.
enum RoomSub : std::uint8_t {
  kEnter = 0, kEnterReply = 1, kTableState = 2, kTableLock = 3, kSit = 4, kSitReply = 5, kTableList = 6,
  kRemoved = 9, kLeave = 12, kLeaveReply = 13, kTablePasswordReply = 19
};
// Sub-commands of code 18.
enum PlayerSub : std::uint8_t {
  kEntered = 0, kLeft = 1, kSeated = 2, kStood = 3, kPlayerList = 4, kStateChanged = 6, kOfflineChanged = 7
};
// Sub-commands of code 15 and 23.
inline constexpr std::uint8_t kUserInfo = 5;
inline constexpr std::uint8_t kGameInfo = 9;
inline constexpr std::uint8_t kChatSend = 1;
inline constexpr std::uint8_t kChatLine = 2;
inline constexpr std::uint8_t kSystemLine = 7;

inline constexpr std::uint8_t kEnterOk = 0;
inline constexpr std::uint8_t kEnterStillElsewhere = 10;
inline constexpr std::uint8_t kSeatedOk = 17;
inline constexpr std::uint8_t kStillAtTable = 26;
inline constexpr std::uint8_t kPasswordOk = 30;

#pragma pack(push, 1)

struct EnterRoomRequest {
  LobbyRequestHead head;
  std::uint8_t zero = 0;
  std::uint8_t block[16] = {};
};
static_assert(sizeof(EnterRoomRequest) == 31, "enter room 19/0 is 31 bytes");

struct SitRequest {
  LobbyRequestHead head;
  std::uint8_t zero = 0;
  std::uint8_t table = 255;
  std::uint8_t seat = 255;
  std::uint8_t digest[16] = {};
};
static_assert(sizeof(SitRequest) == 33 && offsetof(SitRequest, digest) == 17, "sit down 19/4 is 33 bytes");

// Chat 23/1: the head, then i32 n, n bytes of text and a zero.
struct ChatHead {
  LobbyRequestHead head;
  std::int32_t length = 0;
};
static_assert(sizeof(ChatHead) == 18, "the chat line's text starts at 18");

#pragma pack(pop)

// 19/1, the enter reply.
namespace enter {
inline constexpr int kKey = 3, kStillIn = 14, kResult = 17, kRoomType = 19, kGameAddress = 36, kGamePort = 40,
                     kInfo = 42, kBlock = 674, kState = 715, kMinGold = 718, kTable = 722, kSeat = 723, kSize = 724;
}
// 19/5, the sit reply.
namespace sit {
inline constexpr int kBlock = 14, kTable = 30, kSeat = 31, kResult = 32, kSize = 33;
}
// 18/0 entered; 18/2 seated; 18/3 stood; 18/4 the list and its 146-byte entries.
namespace player {
inline constexpr int kKey = 3;
inline constexpr int kEnteredInfo = 15, kEnteredBlock = 103, kEnteredState = 144, kEnteredSize = 147;
inline constexpr int kSeatedTable = 14, kSeatedSeat = 15, kSeatedState = 16, kSeatedSize = 19;
inline constexpr int kStoodGold = 15, kStoodState = 23, kStoodInfo = 26, kStoodSize = 658;
inline constexpr int kListCount = 4, kListFirst = 6, kEntrySize = 146;
inline constexpr int kEntryTable = 12, kEntrySeat = 13, kEntryInfo = 14, kEntryBlock = 102, kEntryState = 143;
inline constexpr int kNewState = 15, kStateSize = 16;
inline constexpr int kOffline = 14, kOfflineSize = 16;
}  // namespace player
// 23/2 and 23/7.
namespace chat {
inline constexpr int kNick = 14, kNickWidth = 33, kLength = 47, kText = 51;
inline constexpr int kSystemLength = 32, kSystemText = 36;
}  // namespace chat

}  // namespace roomwire
