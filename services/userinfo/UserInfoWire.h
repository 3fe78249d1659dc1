/*
 * Defines the user information change and its reply as packed structs whose field order and widths
 * are the message layout itself; the request goes out as the raw bytes of its struct.
 */
#pragma once
// The user information change (15/16) and the hall's answer (15/17), little-endian and
// packed.
//
// Threads: plain values.

#include <cstddef>
#include <cstdint>

#include "base/String.h"
#include "lobby/core/LobbyWire.h"

namespace UserInfoSub {
inline constexpr std::uint8_t kUserInfo = 5;
inline constexpr std::uint8_t kChange = 16;
inline constexpr std::uint8_t kChangeReply = 17;
}  // namespace UserInfoSub

#pragma pack(push, 1)
struct VFUserInfoChangeReq {
  LobbyRequestHead head;
  char nickname[VFUserInfo::kNickWidth] = {};
  std::uint16_t avatar = 0;
  std::uint8_t sex = 0;  // 0 male, 1 female
  std::uint32_t district = 0;
};
// The avatar fills bytes 47 and 48, the sex 49 and the district 50 to 53, 54 in all. Without the
// packing the avatar would move to the even offset 48.
static_assert(sizeof(VFUserInfoChangeReq) == 54 && offsetof(VFUserInfoChangeReq, avatar) == 47 &&
                  offsetof(VFUserInfoChangeReq, district) == 50,
              "15/16 layout");

struct VFUserInfoChangeReply {
  LobbyReplyHead head;
  VField::GSGlobalID key;
  std::uint8_t result;
  char nickname[VFUserInfo::kNickWidth];
  std::uint16_t avatar;
  std::uint8_t sex;
  std::uint32_t district;
};
// From 48 on come two bytes of avatar, one of sex at 50 and four of district from 51, which ends
// the reply at 55.
static_assert(sizeof(VFUserInfoChangeReply) == 55 && offsetof(VFUserInfoChangeReply, avatar) == 48, "15/17 layout");
#pragma pack(pop)
