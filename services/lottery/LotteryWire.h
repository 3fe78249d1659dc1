#pragma once
// The lottery's hall messages (little-endian, packed, sizes checked) and its in-memory
// records: a prize of the wheel, the result of one draw and the totals of a series.
//
// Threads: plain values.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/String.h"
#include "lobby/core/LobbyWire.h"
#include "lobby/core/VFPlayerPack.h"

namespace LotterySub {
inline constexpr std::uint8_t kAskDrawsLeft = 14;
inline constexpr std::uint8_t kDrawsLeft = 15;
inline constexpr std::uint8_t kDraw = 16;
inline constexpr std::uint8_t kDrawReply = 17;
inline constexpr std::uint8_t kAskPrizes = 18;
inline constexpr std::uint8_t kPrizeText = 19;
inline constexpr std::uint8_t kDrawResults = 21;
}  // namespace LotterySub

// Chunk flags of the prize list text (5/19).
namespace PrizeText {
inline constexpr std::uint8_t kFirstChunk = 1;
inline constexpr std::uint8_t kLastChunk = 4;
}  // namespace PrizeText

#pragma pack(push, 1)

// The result of one draw: the prize index on which reel 0, 1 and 2 stop.
struct VFLotteryOnce {
  std::int32_t reel[3] = {0, 0, 0};
};
static_assert(sizeof(VFLotteryOnce) == 12, "VFLotteryOnce is a 12-byte wire record");

// 5/15: today's draws left.
struct VFDrawsLeftReply {
  LobbyReplyHead head;
  VField::GSGlobalID key;
  std::int32_t drawsLeft;
};
static_assert(sizeof(VFDrawsLeftReply) == 18, "5/15 is 18 bytes");

// 5/17: the answer to a draw.
struct VFDrawReply {
  LobbyReplyHead head;
  VField::GSGlobalID key;
  std::uint8_t result;
  std::int32_t drawsLeft;
};
static_assert(sizeof(VFDrawReply) == 19 && offsetof(VFDrawReply, drawsLeft) == 15, "5/17 layout");

// 5/19: a chunk of the prize list text; the text follows.
struct VFPrizeTextMsg {
  LobbyReplyHead head;
  VField::GSGlobalID key;
  std::uint8_t flags;
  std::uint16_t length;
};
static_assert(sizeof(VFPrizeTextMsg) == 17, "5/19 head is 17 bytes");

// 5/21: the player's new record and the series of draws; the VFLotteryOnce follow.
struct VFDrawResultsMsg {
  LobbyReplyHead head;
  VField::GSGlobalID key;
  VFUserInfo record;
  std::uint8_t unread;
  std::uint16_t count;
};
static_assert(sizeof(VFDrawResultsMsg) == 649 && offsetof(VFDrawResultsMsg, count) == 647, "5/21 layout");

#pragma pack(pop)

// Result codes of 5/17.
namespace DrawResult {
inline constexpr std::uint8_t kAccepted = 24;
inline constexpr std::uint8_t kNoneLeft = 33;
inline constexpr std::uint8_t kNoneLeft2 = 34;
inline constexpr std::uint8_t kInGame = 35;
}  // namespace DrawResult

// One prize of the wheel, as the prize list's VFLotteryInfo records hold it.
struct VFLotteryInfo {
  std::int32_t id = 0;
  std::int32_t rate = 0;
  MTS::_String image;
  std::int32_t kind = -1;  // the default element: adds nothing
  std::int32_t value = 0;
  std::int32_t reserved = 0;
};

// Prize kinds.
namespace PrizeKind {
inline constexpr int kGold = 0;
inline constexpr int kHidden64 = 1;
inline constexpr int kItem = 2;
inline constexpr int kHidden32 = 3;
inline constexpr int kDouble = 4;
}  // namespace PrizeKind

// The winnings of a series of draws.
struct VFLotteryTotal {
  std::int64_t gold = 0;     // kind 0
  std::int64_t hidden = 0;   // kind 1
  std::int32_t hidden32 = 0; // kind 3
  std::vector<VFPlayerPack> items;  // kind 2: {7, item id, count}
};
