// Moves every test process into a fresh temporary folder of its own before any other
// static object is built, and removes the folder when the process ends. What tests write
// relative to the current folder (the socket library's "ErrorLog.txt", opened before
// main, the daily logs, saved files) never lands in the source tree, and tests that run
// at the same time never share a file. Fixtures are found by absolute path
// (support/SourceFile.h). hall_test adds this file to every test executable.

#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace {

class StartupFolder {
 public:
  StartupFolder() {
    std::error_code error;
    const auto base = std::filesystem::temp_directory_path(error);
    if (error) return;
    std::random_device random;
    folder_ = base / ("hall-test-" + std::to_string(random()) + std::to_string(random()));
    if (!std::filesystem::create_directories(folder_, error)) {
      folder_.clear();
      return;
    }
    std::filesystem::current_path(folder_, error);
    owner_ = ::getpid();
  }
  ~StartupFolder() {
    std::error_code error;
    // A child forked by a death test ends with a copy of this object: the folder is its
    // parent's, still in use.
    if (folder_.empty() || ::getpid() != owner_) return;
    // Out of the folder first: removing the current folder leaves the process nowhere.
    std::filesystem::current_path(folder_.parent_path(), error);
    std::filesystem::remove_all(folder_, error);
  }
  StartupFolder(const StartupFolder&) = delete;
  StartupFolder& operator=(const StartupFolder&) = delete;

 private:
  std::filesystem::path folder_;
  pid_t owner_ = 0;
};

__attribute__((init_priority(200))) StartupFolder g_startupFolder;

}  // namespace
