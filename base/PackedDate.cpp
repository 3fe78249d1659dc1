/*
 * Formats a packed date's fields as text: 0x8A65 gives "2005-3-5".
 */
#include "base/PackedDate.h"

namespace MTS {

_String _PackedDate::ToString() const {
  const int year = 2000 + ((value_ >> 9) & 0x1F);
  const int month = (value_ >> 5) & 0x0F;
  const int day = value_ & 0x1F;
  return _String::Format("%d-%d-%d", year, month, day);
}

}  // namespace MTS
