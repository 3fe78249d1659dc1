#include "support/Installation.h"

#include <system_error>

namespace testing_support {

void CopyInstallation(const std::filesystem::path& from, const std::filesystem::path& to) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::create_directories(to, error);
  for (const char* name : {"config.ini", "ConfigTypes.h", "UIConfig.ini", "UIFont.ini", "Strings.ini", "city.txt",
                           "policy.ini", "UI", "Update", "Web", "Dynamic"})
    fs::copy(from / name, to / name, fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
  for (const char* name : {"Res", "GameShow"})
    if (!fs::exists(fs::symlink_status(to / name, error))) fs::create_directory_symlink(from / name, to / name, error);
}

std::filesystem::path FreshInstallationCopy(const std::filesystem::path& from, const char* name) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / name;
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  CopyInstallation(from, folder);
  return folder;
}

}  // namespace testing_support
