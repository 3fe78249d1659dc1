#pragma once
// The shop's messages on the hall connection: the buy request 5/10 and its reply 5/11.

#include <cstdint>

#include "lobby/core/LobbyWire.h"
#include "services/items/VFPropInfo.h"

namespace shop {

constexpr std::uint16_t kCode = 5;
constexpr std::uint8_t kBuy = 10;
constexpr std::uint8_t kBought = 24;

#pragma pack(push, 1)
struct BuyRequest {
  LobbyRequestHead head;
  VFItemKey item;
  std::uint8_t count = 0;
};
#pragma pack(pop)
static_assert(sizeof(BuyRequest) == 18 && offsetof(BuyRequest, count) == 17, "5/10 is 18 bytes");

}  // namespace shop
