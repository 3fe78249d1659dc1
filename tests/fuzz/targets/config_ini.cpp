// config.ini, loaded with its include lines as start-up loads it.

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::DataFileTarget("ConfigTypes.h", "config.ini", data, size);
}
