#include "support/TempDir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "hall-test-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  native_ = pattern;
}

TempDir::~TempDir() {
  if (!previousCwd_.empty()) (void)::chdir(previousCwd_.c_str());
  std::error_code ignored;
  std::filesystem::remove_all(native_, ignored);
}

std::string TempDir::File(const std::string& name) const { return native_ + "/" + name; }

void TempDir::Write(const std::string& name, const std::string& bytes) const {
  const std::filesystem::path path = File(name);
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string TempDir::Read(const std::string& name) const {
  std::ifstream in(File(name), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void TempDir::Enter() {
  if (previousCwd_.empty()) previousCwd_ = std::filesystem::current_path().string();
  if (::chdir(native_.c_str()) != 0) throw std::runtime_error("chdir failed");
}

}  // namespace testing_support
