// A server's text command (2/0): the script parsed into announcements, and the input
// itself as announcement text with its display codes removed.

#include "FuzzSupport.h"
#include "lobby/core/VFServerText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Setup();
  const MTS::_String text = fuzz::Text(data, size);
  for (const MTS::_String& line : lobby::ParseServerText(text))
    if (line.GetLength() > lobby::kMaxAnnouncementBytes) __builtin_trap();
  lobby::RemoveDisplayCodes(text);
  return 0;
}
