#pragma once
// The log-in server's messages and the hall entry, as the client builds and reads them
// (little-endian, packed, sizes checked). Requests to the log-in server carry no user key;
// text fields are GBK, zero-terminated inside their width, zeros after the text.
//
// Threads: plain values.

#include <cstddef>
#include <cstdint>

#include "framework/GSGlobalID.h"
#include "lobby/core/LobbyWire.h"

namespace LoginSub {
inline constexpr std::uint8_t kLogin = 0;
inline constexpr std::uint8_t kLoginReply = 2;  // the one reply not numbered request + 1
inline constexpr std::uint8_t kSignUp = 3;
inline constexpr std::uint8_t kSignUpReply = 4;
inline constexpr std::uint8_t kRetrieve = 5;
inline constexpr std::uint8_t kRetrieveReply = 6;
inline constexpr std::uint8_t kEnterHall = 0;       // code 5
inline constexpr std::uint8_t kEnterHallReply = 1;  // code 5
}  // namespace LoginSub

#pragma pack(push, 1)

// 4/0.
struct VFRLoginRequest {
  LoginRequestHead head;
  char account[33] = {};
  std::uint8_t digest[16] = {};
  std::uint8_t reserved[65] = {};
  char adapter[16] = {};  // the first network adapter's text, twelve characters
};
static_assert(sizeof(VFRLoginRequest) == 133 && offsetof(VFRLoginRequest, adapter) == 117, "4/0 is 133 bytes");

// 4/3.
struct VFRSignUpRequest {
  LoginRequestHead head;
  char account[33] = {};
  std::uint8_t digest[16] = {};
  char nickname[33] = {};
  char email[256] = {};
  char adapter[16] = {};
  std::uint32_t zero1 = 0;
  std::uint32_t zero2 = 0;
};
static_assert(sizeof(VFRSignUpRequest) == 365 && offsetof(VFRSignUpRequest, adapter) == 341, "4/3 is 365 bytes");

// 4/5.
struct VFRRetrieveRequest {
  LoginRequestHead head;
  char account[33] = {};
  std::uint8_t digest[16] = {};  // of the new password
  char email[256] = {};
};
static_assert(sizeof(VFRRetrieveRequest) == 308, "4/5 is 308 bytes");

// 5/0, on the hall connection.
struct VFREnterHallRequest {
  LobbyRequestHead head;
  std::uint8_t block[16] = {};  // the log-in block of 4/2
  std::uint8_t reserved[8] = {};
};
static_assert(sizeof(VFREnterHallRequest) == 38, "5/0 is 38 bytes");

#pragma pack(pop)

// Where the replies keep what the dialog reads (the game manager reads the rest of 4/2).
namespace LoginReplyAt {
inline constexpr int kResult = 3;          // 4/2, 4/4, 4/6, 5/1
inline constexpr int kKeyId = 40;          // 4/2: the user key's id
inline constexpr int kEnterHallKey = 4;    // 5/1
}  // namespace LoginReplyAt
