#include "lobby/app/ConfirmUrl.h"

#include <cstdio>

namespace lobby {

MTS::_String BuildConfirmLink(const ConfirmFields& fields) {
  if (fields.base.IsEmpty() || fields.address.IsEmpty() || !fields.digest) return MTS::_String();
  char pwd[33] = {};
  for (int i = 0; i < 16; ++i) std::snprintf(pwd + 2 * i, 3, "%02x", fields.digest[15 - i]);
  const SYSTEMTIME& t = fields.time;
  const MTS::_String query =
      MTS::_String("hid=") + fields.hallId + "&uid=" +
      MTS::_String::Format("%llu", static_cast<unsigned long long>(fields.userId)) + "&url=" + fields.address +
      MTS::_String::Format("&date=%4d%02d%02d%02d%02d%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond) +
      "&pwd=" + pwd;
  // Letters of ASCII alone: a byte of a GBK character in the address stays as it is.
  return fields.base + query.ToLower();
}

}  // namespace lobby
