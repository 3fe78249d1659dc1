#pragma once
// Reads a whole file as raw bytes (mode "rb"), without a message when it is missing.
// Threads: any.

#include "base/String.h"

namespace lobby {

// False when the file cannot be opened; text receives its bytes otherwise.
bool ReadWholeFile(const MTS::_String& path, MTS::_String& text);

}  // namespace lobby
