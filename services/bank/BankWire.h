/*
 * Lays out the bank messages byte for byte, since the structs are sent and read as raw memory.
 * Passwords travel only as 16-byte digests, and money as signed 64-bit amounts.
 */
#pragma once
// The bank's messages on the hall connection (main command 17): requests behind the
// lobby's request head, the replies' fields from byte 14.

#include <cstddef>
#include <cstdint>

#include "lobby/core/LobbyWire.h"

namespace bank {

constexpr std::uint16_t kCode = 17;
constexpr std::uint8_t kLogin = 4;
constexpr std::uint8_t kDeposit = 6;
constexpr std::uint8_t kWithdraw = 8;
constexpr std::uint8_t kChangePassword = 10;
constexpr int kReplyBody = 14;

#pragma pack(push, 1)
struct LoginRequest {
  LobbyRequestHead head;
  std::uint8_t digest[16] = {};
};
struct DepositRequest {
  LobbyRequestHead head;
  std::int64_t amount = 0;
};
// Unlike a deposit, a withdrawal proves the password again, with the digest kept from the log-in.
struct WithdrawRequest {
  LobbyRequestHead head;
  std::uint8_t digest[16] = {};
  std::int64_t amount = 0;
};
struct PasswordRequest {
  LobbyRequestHead head;
  std::uint8_t oldDigest[16] = {};
  std::uint8_t newDigest[16] = {};
};
// Replies 17/7 and 17/9 from byte 14.
struct MoneyReply {
  std::int64_t bank = 0;
  std::int64_t purse = 0;
  std::int64_t amount = 0;
  std::uint8_t result = 0;
};
#pragma pack(pop)
// The head takes 14 bytes, so a withdrawal is 14 + 16 + 8 = 38 with its amount at 30, an offset
// the 64-bit field can have only because of the packing.
static_assert(sizeof(LoginRequest) == 30, "17/4 is 30 bytes");
static_assert(sizeof(DepositRequest) == 22, "17/6 is 22 bytes");
static_assert(sizeof(WithdrawRequest) == 38 && offsetof(WithdrawRequest, amount) == 30, "17/8 is 38 bytes");
static_assert(sizeof(PasswordRequest) == 46 && offsetof(PasswordRequest, newDigest) == 30, "17/10 is 46 bytes");
static_assert(sizeof(MoneyReply) == 25 && offsetof(MoneyReply, result) == 24, "17/7 and 17/9 carry 25 bytes from 14");

}  // namespace bank
