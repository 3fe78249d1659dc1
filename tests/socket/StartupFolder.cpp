// Moves the test process into a fresh temporary folder before any other static object is
// built, so that the socket library's process-wide "ErrorLog.txt" (opened before main, in
// the current folder) is written there and not into the source tree.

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
    folder_ = base / ("hall-socket-test-" + std::to_string(random()) + std::to_string(random()));
    if (!std::filesystem::create_directories(folder_, error)) return;
    std::filesystem::current_path(folder_, error);
  }
  ~StartupFolder() {
    std::error_code error;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, error);
  }

 private:
  std::filesystem::path folder_;
};

__attribute__((init_priority(200))) StartupFolder g_startupFolder;

}  // namespace
