// The pack text of a user record, as text and as the record's fixed-width field.

#include <algorithm>
#include <cstring>

#include "FuzzSupport.h"
#include "lobby/core/VFPlayerPack.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Setup();
  VFPlayerPackList pack;
  ParsePackText(pack, fuzz::Text(data, size));
  char field[512];
  const std::size_t n = std::min(size, sizeof field);
  std::memcpy(field, data, n);
  ParsePackText(pack, field, static_cast<int>(n));
  return 0;
}
