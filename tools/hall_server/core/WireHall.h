#pragma once
// The hall server's messages: entering the hall, the game tree and server updates, the
// shop, the lottery, the account lock and the password change (code 5), user information
// and items (code 15), the bank (code 17). Replies echo the request's user key at offsets
// 3 to 13 and carry their own fields from offset 14, except where a record says otherwise.

#include <cstddef>
#include <cstdint>

#include "tools/hall_server/core/WireCommon.h"

namespace demohall::wire {

#pragma pack(push, 1)

// 5/0
struct EnterHallRequest {
  Head head;
  std::uint8_t block[16];
  std::uint8_t reserved[8];
};
static_assert(sizeof(EnterHallRequest) == 38);

// 5/1: result at 3, then the key.
struct EnterHallReply {
  BareHead head;
  std::uint8_t result;  // 24 success
  UserKey key;
};
static_assert(sizeof(EnterHallReply) == 15);

// 5/3 (no user key); the entries follow.
struct ServerStateHead {
  BareHead head;
  std::uint8_t unused3;
  std::uint16_t count;
};
static_assert(sizeof(ServerStateHead) == 6);

struct ServerStateEntry {
  ServerId id;
  std::uint8_t state;
  std::uint8_t unused4[4];
  std::int32_t online;
  std::uint8_t unused12[4];
};
static_assert(sizeof(ServerStateEntry) == 16);

// 5/4
struct TreeRequest {
  Head head;
  std::uint16_t zero16;
  std::uint8_t zero8;
};
static_assert(sizeof(TreeRequest) == 17);

// 5/5 and 5/19: one chunk of a text; the text follows.
struct TextChunkHead {
  Head head;
  std::uint8_t flags;  // bit 0 first, bit 2 last; 0 nothing to send
  std::uint16_t length;
};
static_assert(sizeof(TextChunkHead) == 17);

// 5/6: one chunk of one server node's text (no user key); the text follows.
struct NodeChunkHead {
  BareHead head;
  ServerId id;
  std::uint8_t flags;
  std::uint16_t length;
};
static_assert(sizeof(NodeChunkHead) == 9);

// 5/8 (answer to 5/7) and 5/9: the game server the user is still in.
struct CurrentServerMsg {
  Head head;
  ServerId id;
};
static_assert(sizeof(CurrentServerMsg) == 17);

// 5/10
struct BuyRequest {
  Head head;
  std::uint8_t itemKind;  // 7
  std::uint16_t itemId;
  std::uint8_t count;
};
static_assert(sizeof(BuyRequest) == 18);

// 5/11
struct BuyReply {
  Head head;
  std::uint8_t unused14[4];
  float coins;  // platform coins afterwards, in hundredths
  std::int64_t ingots;
  std::uint8_t result;
};
static_assert(sizeof(BuyReply) == 31);
static_assert(offsetof(BuyReply, coins) == 18 && offsetof(BuyReply, result) == 30);

// 5/12 (log-in password) and 17/10 (bank password)
struct PasswordChangeRequest {
  Head head;
  std::uint8_t oldDigest[16];
  std::uint8_t newDigest[16];
};
static_assert(sizeof(PasswordChangeRequest) == 46);

// 5/13, 17/5, 17/11, 17/16: one result byte.
struct ResultReply {
  Head head;
  std::uint8_t result;
};
static_assert(sizeof(ResultReply) == 15);

// 5/15
struct DrawsLeftReply {
  Head head;
  std::int32_t drawsLeft;
};
static_assert(sizeof(DrawsLeftReply) == 18);

// 5/17
struct DrawReply {
  Head head;
  std::uint8_t result;  // 24 accepted
  std::int32_t drawsLeft;
};
static_assert(sizeof(DrawReply) == 19);

// 5/21; the draws follow.
struct DrawResultsHead {
  Head head;
  UserRecord record;
  std::uint8_t unused646;
  std::uint16_t count;
};
static_assert(sizeof(DrawResultsHead) == 649);

struct DrawOnce {
  std::int32_t reel[3];  // prize indices
};
static_assert(sizeof(DrawOnce) == 12);

// 5/22
struct LockRequest {
  Head head;
  std::uint8_t lock;  // 1 lock, 0 release
  char adapter[16];
};
static_assert(sizeof(LockRequest) == 31);

// 5/23
struct LockReply {
  Head head;
  std::uint8_t lock;
  std::uint8_t result;  // 0 success
};
static_assert(sizeof(LockReply) == 16);

// 15/12
struct UseItemRequest {
  Head head;
  std::uint8_t zero;
  std::uint8_t place;
  std::uint16_t count;  // 1
};
static_assert(sizeof(UseItemRequest) == 18);

// 15/13
struct UseItemReply {
  Head head;
  std::uint8_t echo14;
  std::uint8_t place;
  std::uint16_t count;
  std::uint8_t result;  // 6 success
  UserRecord record;
};
static_assert(sizeof(UseItemReply) == 651);
static_assert(offsetof(UseItemReply, result) == 18 && offsetof(UseItemReply, record) == 19);

// 15/16
struct ChangeInfoRequest {
  Head head;
  char nickname[33];
  std::uint16_t avatar;
  std::uint8_t sex;
  std::uint32_t district;
};
static_assert(sizeof(ChangeInfoRequest) == 54);

// 15/17
struct ChangeInfoReply {
  Head head;
  std::uint8_t result;  // 0 success
  char nickname[33];
  std::uint16_t avatar;
  std::uint8_t sex;
  std::uint32_t district;
};
static_assert(sizeof(ChangeInfoReply) == 55);
static_assert(offsetof(ChangeInfoReply, avatar) == 48 && offsetof(ChangeInfoReply, district) == 51);

// 17/4
struct BankLoginRequest {
  Head head;
  std::uint8_t digest[16];
};
static_assert(sizeof(BankLoginRequest) == 30);

// 17/6
struct DepositRequest {
  Head head;
  std::int64_t amount;
};
static_assert(sizeof(DepositRequest) == 22);

// 17/8
struct WithdrawRequest {
  Head head;
  std::uint8_t digest[16];
  std::int64_t amount;
};
static_assert(sizeof(WithdrawRequest) == 38);

// 17/7 and 17/9
struct BankMoneyReply {
  Head head;
  std::int64_t bank;
  std::int64_t purse;
  std::int64_t amount;
  std::uint8_t result;
};
static_assert(sizeof(BankMoneyReply) == 39);

// 17/15
struct BankRecoverRequest {
  Head head;
  std::uint8_t digest[16];  // MD5 of the new bank password
  char account[33];
  char email[256];
};
static_assert(sizeof(BankRecoverRequest) == 319);
static_assert(offsetof(BankRecoverRequest, account) == 30 && offsetof(BankRecoverRequest, email) == 63);

#pragma pack(pop)

// Results of the hall.
namespace hall {
inline constexpr std::uint8_t kOk = 24;
inline constexpr std::uint8_t kInvalidAccount = 26;
inline constexpr std::uint8_t kInvalidKey = 27;
inline constexpr std::uint8_t kRepeatedEntry = 28;
inline constexpr std::uint8_t kNoSuchItem = 29;
inline constexpr std::uint8_t kNotEnoughCoins = 30;
inline constexpr std::uint8_t kNotEnoughIngots = 31;
inline constexpr std::uint8_t kWrongOldPassword = 32;
inline constexpr std::uint8_t kNoDrawsLeft = 33;
inline constexpr std::uint8_t kInGame = 35;
inline constexpr std::uint8_t kFailed = 1;  // any code without a text of its own
}  // namespace hall

namespace item {
inline constexpr std::uint8_t kStillInGame = 5;
inline constexpr std::uint8_t kUsed = 6;
inline constexpr std::uint8_t kNoItem = 8;
inline constexpr std::uint8_t kNotEnough = 9;
inline constexpr std::uint8_t kBadPlace = 10;
}  // namespace item

namespace userinfo {
inline constexpr std::uint8_t kOk = 0;
inline constexpr std::uint8_t kInvalidAccount = 2;
inline constexpr std::uint8_t kBadCity = 11;
inline constexpr std::uint8_t kBadAvatar = 12;
}  // namespace userinfo

namespace bank {
inline constexpr std::uint8_t kOk = 0;
inline constexpr std::uint8_t kInvalidAccount = 2;
inline constexpr std::uint8_t kWrongPassword = 8;
inline constexpr std::uint8_t kPurseShort = 9;
inline constexpr std::uint8_t kBankShort = 10;
inline constexpr std::uint8_t kLimit = 11;
inline constexpr std::uint8_t kGoldLocked = 13;
inline constexpr std::uint8_t kRecoverWrongAccount = 14;
inline constexpr std::uint8_t kRecoverWrongEmail = 15;
inline constexpr std::uint8_t kFailed = 1;
}  // namespace bank

// Flags of the text chunks.
inline constexpr std::uint8_t kFirstChunk = 1;
inline constexpr std::uint8_t kMiddleChunk = 2;
inline constexpr std::uint8_t kLastChunk = 4;

}  // namespace demohall::wire
