#pragma once
// The hall's replies that the main window reads itself (little-endian, packed, sizes and
// offsets checked), read through the bounded payload view (VFPayload::Record): a reply
// too short for its record is dropped. Every reply echoes the request's user key at 3 to
// 13 and carries its own fields from 14. The pages' own replies join here with their
// modules. Result code 24 means success where a record says so.
//
// Threads: plain values.

#include <cstddef>
#include <cstdint>

#include "lobby/core/LobbyWire.h"

#pragma pack(push, 1)

// Code, sub-command and the echoed user key.
struct VFHallReplyHead {
  std::uint16_t code;
  std::uint8_t sub;
  VField::GSGlobalID key;
};
static_assert(sizeof(VFHallReplyHead) == 14, "a hall reply's own fields start at 14");

// A reply that is only a result byte: 5/13, 15/17 (its first byte), 17/13, 17/16.
struct VFHallResultReply {
  VFHallReplyHead head;
  std::uint8_t result;
};
static_assert(sizeof(VFHallResultReply) == 15, "a result reply is 15 bytes");

// 5/8 (the server the user is still in) and 5/9 (the current server changed).
struct VFServerIdReply {
  VFHallReplyHead head;
  GSServerID server;
};
static_assert(sizeof(VFServerIdReply) == 17, "5/8 and 5/9 are 17 bytes");

// 5/11: the purchase result with the new balances.
struct VFPurchaseReply {
  VFHallReplyHead head;
  std::uint8_t unread14[4];
  float platformCoins;  // truncated to whole coins
  std::int64_t ingots;
  std::uint8_t result;  // kOk, 29 no such item, 30 too few coins, 31 too few ingots
};
static_assert(sizeof(VFPurchaseReply) == 31 && offsetof(VFPurchaseReply, platformCoins) == 18 &&
                  offsetof(VFPurchaseReply, ingots) == 22 && offsetof(VFPurchaseReply, result) == 30,
              "5/11 field offsets");

// 5/15: the lottery draws left today.
struct VFDrawsLeftReply {
  VFHallReplyHead head;
  std::int32_t drawsLeft;
};
static_assert(sizeof(VFDrawsLeftReply) == 18, "5/15 is 18 bytes");

// 5/21: the draw records, with the user's own record after them.
struct VFDrawRecordsReply {
  VFHallReplyHead head;
  VFUserInfo self;
};
static_assert(sizeof(VFDrawRecordsReply) == 14 + 632 && offsetof(VFDrawRecordsReply, self) == 14,
              "5/21 carries the own record at 14");

// 5/23: the account lock's result.
struct VFAccountLockReply {
  VFHallReplyHead head;
  std::uint8_t lock;    // 1 locked, 0 unlocked
  std::uint8_t result;  // 0 success
};
static_assert(sizeof(VFAccountLockReply) == 16, "5/23 is 16 bytes");

// 15/5: the user's own record.
struct VFOwnRecordReply {
  VFHallReplyHead head;
  std::uint8_t unread14;
  VFUserInfo self;
};
static_assert(sizeof(VFOwnRecordReply) == 15 + 632 && offsetof(VFOwnRecordReply, self) == 15,
              "15/5 carries the own record at 15");

// 15/17: the change of the user's information, its fields read on success only.
struct VFUserInfoChangeReply {
  VFHallReplyHead head;
  std::uint8_t result;  // 0 success, 2 no such account, 11 to 14 refusals
  char nickname[VFUserInfo::kNickWidth];
  std::uint16_t avatar;
  std::uint8_t sex;
  std::uint32_t district;
};
static_assert(sizeof(VFUserInfoChangeReply) == 55 && offsetof(VFUserInfoChangeReply, nickname) == 15 &&
                  offsetof(VFUserInfoChangeReply, avatar) == 48 && offsetof(VFUserInfoChangeReply, sex) == 50 &&
                  offsetof(VFUserInfoChangeReply, district) == 51,
              "15/17 field offsets");

// 23/7: a system line of the hall; the text follows (length bytes, as far as the package
// holds them).
struct VFSystemLineMsg {
  std::uint16_t code;
  std::uint8_t sub;
  std::uint8_t unread3[29];
  std::int32_t length;
};
static_assert(sizeof(VFSystemLineMsg) == 36 && offsetof(VFSystemLineMsg, length) == 32,
              "23/7 carries its text from 36");

#pragma pack(pop)
