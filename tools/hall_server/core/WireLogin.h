#pragma once
// The log-in server's messages (command code 4). Requests carry no user key: their body
// starts at offset 3. A reply carries the request's sub-command plus one, except the
// log-in request 4/0, which is answered by 4/2.

#include <cstddef>
#include <cstdint>

#include "tools/hall_server/core/WireCommon.h"

namespace demohall::wire {

#pragma pack(push, 1)

// 4/0
struct LoginRequest {
  BareHead head;
  char account[33];
  std::uint8_t digest[16];  // MD5 of the password
  std::uint8_t reserved[65];
  char adapter[16];  // the first network adapter as "%2X" x 6, or empty
};
static_assert(sizeof(LoginRequest) == 133);
static_assert(offsetof(LoginRequest, digest) == 36 && offsetof(LoginRequest, adapter) == 117);

// The account part of the log-in reply.
struct AccountInfo {
  char email[256];
  char phone[12];
  std::uint8_t emailState;  // 2 verified
  std::uint8_t phoneState;
  std::int32_t district;
};
static_assert(sizeof(AccountInfo) == 274);

// 4/2
struct LoginReply {
  BareHead head;
  std::uint8_t result;  // 7 success
  std::uint8_t unused4[33];
  UserKey key;
  std::uint8_t block[16];  // shown again when entering the hall and a room
  std::uint32_t hallAddress;  // network byte order
  std::uint16_t hallPort;
  AccountInfo info;
  std::uint8_t locked;
};
static_assert(sizeof(LoginReply) == 345);
static_assert(offsetof(LoginReply, key) == 37 && offsetof(LoginReply, block) == 48);
static_assert(offsetof(LoginReply, hallAddress) == 64 && offsetof(LoginReply, hallPort) == 68);
static_assert(offsetof(LoginReply, info) == 70 && offsetof(LoginReply, locked) == 344);

// 4/3
struct SignUpRequest {
  BareHead head;
  char account[33];
  std::uint8_t digest[16];
  char nickname[33];
  char email[256];
  char adapter[16];
  std::uint32_t zero1;
  std::uint32_t zero2;
};
static_assert(sizeof(SignUpRequest) == 365);
static_assert(offsetof(SignUpRequest, nickname) == 52 && offsetof(SignUpRequest, email) == 85);
static_assert(offsetof(SignUpRequest, adapter) == 341 && offsetof(SignUpRequest, zero1) == 357);

// 4/5
struct RetrieveRequest {
  BareHead head;
  char account[33];
  std::uint8_t digest[16];  // MD5 of the new password
  char email[256];
};
static_assert(sizeof(RetrieveRequest) == 308);
static_assert(offsetof(RetrieveRequest, email) == 52);

// 4/4 and 4/6
struct LoginResultReply {
  BareHead head;
  std::uint8_t result;  // 7 success
};
static_assert(sizeof(LoginResultReply) == 4);

#pragma pack(pop)

// Results of the log-in server.
namespace login {
inline constexpr std::uint8_t kOk = 7;
inline constexpr std::uint8_t kNoAccount = 9;
inline constexpr std::uint8_t kWrongPassword = 10;
inline constexpr std::uint8_t kAlreadyOnline = 11;
inline constexpr std::uint8_t kServerFull = 12;
inline constexpr std::uint8_t kWebStopped = 13;
inline constexpr std::uint8_t kAccountUsed = 14;
inline constexpr std::uint8_t kBadCharacters = 15;
inline constexpr std::uint8_t kRetrieveWhileOnline = 16;
inline constexpr std::uint8_t kRetrieveNoAccount = 17;
inline constexpr std::uint8_t kWrongEmail = 18;
inline constexpr std::uint8_t kDailyLimit = 19;
inline constexpr std::uint8_t kOtherComputer = 20;
inline constexpr std::uint8_t kSignUpLimit = 21;
}  // namespace login

}  // namespace demohall::wire
