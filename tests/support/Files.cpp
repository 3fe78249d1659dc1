/*
 * Reads and writes whole files in binary mode, so that line endings and zero bytes pass through
 * unchanged; writing replaces the earlier content.
 */
#include "support/Files.h"

#include <fstream>
#include <sstream>

namespace testing_support {

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace testing_support
