#pragma once
// The bag's messages on the hall connection: the use request 15/12 and its reply 15/13
// (from byte 14, with the player's new record).

#include <cstdint>

#include "lobby/core/LobbyWire.h"

namespace bag {

constexpr std::uint16_t kCode = 15;
constexpr std::uint8_t kUse = 12;
constexpr int kReplyBody = 14;

#pragma pack(push, 1)
struct UseItemRequest {
  LobbyRequestHead head;
  std::uint8_t zero = 0;
  std::uint8_t place = 0;  // absolute place in the pack
  std::uint16_t count = 1;
};
// Reply 15/13 from byte 14: the echoes of the request, the place, the result and the
// record the hall keeps now.
struct UseItemReply {
  std::uint8_t echo = 0;
  std::uint8_t place = 0;
  std::uint16_t count = 0;
  std::uint8_t result = 0;
  VFUserInfo record;
};
#pragma pack(pop)
static_assert(sizeof(UseItemRequest) == 18, "15/12 is 18 bytes");
static_assert(sizeof(UseItemReply) == 637 && offsetof(UseItemReply, record) == 5, "15/13 is 651 bytes");

}  // namespace bag
