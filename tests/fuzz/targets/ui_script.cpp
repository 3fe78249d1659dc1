// A UI script (UIConfig/*.ini), loaded with its include lines as the program loads it.

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::DataFileTarget("UI/Toolkit.h;UI/Controls.h;UI/Lobby.h;UI/Face.h", "Input.ini", data, size);
}
