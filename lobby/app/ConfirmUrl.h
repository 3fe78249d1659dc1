#pragma once
// The signed link to the official site: the base address followed by the lower-cased
// query hid, uid, url, date and pwd. The query carries the password digest, so the text is
// a secret: it goes to the browser and nowhere else (never into a log).
//
// Threads: any (a pure function).

#include <cstdint>

#include "base/String.h"
#include "platform/kernel/WinTypes.h"

namespace lobby {

struct ConfirmFields {
  MTS::_String base;     // ConfirmWeb or ConfirmInterface, kept as it is
  MTS::_String hallId;   // the eight digits agreed with the web service
  std::int64_t userId = 0;  // written unsigned
  MTS::_String address;  // the address of the key, not escaped
  SYSTEMTIME time{};     // local time
  const std::uint8_t* digest = nullptr;  // 16 bytes, written last byte first
};

// Empty when the base or the address is empty (such a link opens nothing) or no digest.
MTS::_String BuildConfirmLink(const ConfirmFields& fields);

}  // namespace lobby
