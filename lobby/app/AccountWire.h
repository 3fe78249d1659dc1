#pragma once
// The requests of the main window's account dialogs (AccountDlgs.h): bank password
// recovery 17/15 and log-in password change 5/12 on the hall connection, the table
// password 19/18 on the connection of the current room. Packed, little-endian; texts are
// GBK, zero-terminated inside their fields with zeros after them; passwords only as MD5
// digests.

#include <cstddef>
#include <cstdint>

#include "lobby/core/LobbyWire.h"

#pragma pack(push, 1)

struct BankRecoverRequest {
  LobbyRequestHead head;  // 17/15
  std::uint8_t digest[16] = {};
  char account[33] = {};
  char email[256] = {};
};
static_assert(sizeof(BankRecoverRequest) == 319, "17/15 is 319 bytes");
static_assert(offsetof(BankRecoverRequest, digest) == 14 && offsetof(BankRecoverRequest, account) == 30 &&
                  offsetof(BankRecoverRequest, email) == 63,
              "17/15 layout");

struct TablePasswordRequest {
  LobbyRequestHead head;  // 19/18
  std::uint8_t clear = 0;  // 1: the table's password is removed, the digest is zero
  std::uint8_t digest[16] = {};
};
static_assert(sizeof(TablePasswordRequest) == 31, "19/18 is 31 bytes");
static_assert(offsetof(TablePasswordRequest, digest) == 15, "19/18 layout");

struct PasswordChangeRequest {
  LobbyRequestHead head;  // 5/12
  std::uint8_t oldDigest[16] = {};
  std::uint8_t newDigest[16] = {};
};
static_assert(sizeof(PasswordChangeRequest) == 46, "5/12 is 46 bytes");
static_assert(offsetof(PasswordChangeRequest, newDigest) == 30, "5/12 layout");

#pragma pack(pop)

namespace AccountWire {
inline constexpr std::uint8_t kBankRecover = 15;
inline constexpr std::uint8_t kBankRecoverReply = 16;
inline constexpr std::uint8_t kPasswordChange = 12;
inline constexpr std::uint8_t kPasswordChangeReply = 13;
inline constexpr std::uint8_t kTablePassword = 18;
// Results: 5/13 wrong old password (its success is HallResult::kOk); 17/16 success, wrong
// account, wrong e-mail.
inline constexpr std::uint8_t kWrongOldPassword = 32;
inline constexpr std::uint8_t kBankOk = 0;
inline constexpr std::uint8_t kWrongAccount = 14;
inline constexpr std::uint8_t kWrongEmail = 15;
}  // namespace AccountWire
