/*
 * Makes a uniquely named folder on construction, resolves the names tests give against it, and
 * deletes it on destruction.
 */
#include "support/TempDir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "support/Files.h"

namespace testing_support {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "hall-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real path afterwards.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  native_ = pattern;
}

TempDir::~TempDir() {
  // Empty unless Enter() ran; going back comes before the removal, so the process isn't left in a
  // deleted folder.
  if (!previousCwd_.empty()) (void)::chdir(previousCwd_.c_str());
  std::error_code ignored;
  std::filesystem::remove_all(native_, ignored);
}

std::string TempDir::File(const std::string& name) const { return native_ + "/" + name; }

void TempDir::Write(const std::string& name, const std::string& bytes) const {
  const std::filesystem::path path = File(name);
  // Lets name contain subfolders, as in "a/b.txt".
  std::filesystem::create_directories(path.parent_path());
  WriteFile(path.string(), bytes);
}

std::string TempDir::Read(const std::string& name) const { return ReadFile(File(name)); }

void TempDir::Enter() {
  // A second Enter() keeps the first saved folder.
  if (previousCwd_.empty()) previousCwd_ = std::filesystem::current_path().string();
  if (::chdir(native_.c_str()) != 0) throw std::runtime_error("chdir failed");
}

}  // namespace testing_support
