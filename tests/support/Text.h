#pragma once
// The bytes of a base string as a std::string, so that tests can compare and print them.
// Header-only: the support library itself does not link base.

#include <cstddef>
#include <string>

#include "base/String.h"

namespace testing_support {

inline std::string Str(const MTS::_String& text) {
  return std::string(text.GetString(), static_cast<std::size_t>(text.GetLength()));
}

}  // namespace testing_support
