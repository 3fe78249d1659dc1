/*
 * Builds throwaway installation folders for programs under test and the server configuration they
 * read. Files that a program may rewrite are copied and large read-only folders are linked to the
 * source. A fresh copy empties its temporary folder first and then fills it the same way.
 */
#include "support/Installation.h"

#include <sstream>
#include <system_error>

namespace testing_support {

void CopyInstallation(const std::filesystem::path& from, const std::filesystem::path& to) {
  namespace fs = std::filesystem;
  // Passing an error_code keeps a name absent from the source from throwing, so the remaining
  // names are still copied.
  std::error_code error;
  fs::create_directories(to, error);
  for (const char* name : {"config.ini", "ConfigTypes.h", "UIConfig.ini", "UIFont.ini", "Strings.ini", "city.txt",
                           "policy.ini", "ListConfig.ini", "Face.ini", "UI", "Update", "Web", "Dynamic"})
    fs::copy(from / name, to / name, fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
  // symlink_status looks at the link itself, so an existing link is left alone even when its
  // target is gone.
  for (const char* name : {"Res", "GameShow", "Face", "DouDiZhu", "XiangQi", "WuZiQi"})
    if (!fs::exists(fs::symlink_status(to / name, error))) fs::create_directory_symlink(from / name, to / name, error);
}

std::filesystem::path FreshInstallationCopy(const std::filesystem::path& from, const char* name) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / name;
  std::error_code error;
  // Removes the links themselves, not the folders they point to.
  std::filesystem::remove_all(folder, error);
  CopyInstallation(from, folder);
  return folder;
}

std::string LoginServersConfig(const std::vector<unsigned>& ports, int autoLogin, int lastSelect,
                               const std::string& extra) {
  std::ostringstream out;
  out << "#include \"ConfigTypes.h\"\r\n\r\n"
      << "游戏 = [VFListType]\r\n{\r\n\tCount = 2\r\n\tObjectType = VFNullType\r\n\tEnumName = \"\"\r\n"
      << "\tLoginServerList = [VFListType]\r\n\t{\r\n\t\tCount = " << ports.size()
      << "\r\n\t\tObjectType = LoginServer\r\n\t\tEnumName = \"\"\r\n";
  for (std::size_t i = 0; i < ports.size(); ++i) {
    out << "\t\t线路" << i << " = [LoginServer]\r\n\t\t{\r\n\t\t\tName = \"线路" << i << "\"\r\n"
        << "\t\t\tIP = \"127.0.0.1\"\r\n\t\t\tPort = " << ports[i] << "\r\n\t\t}\r\n";
  }
  // The extra text goes in unchanged before the closing brace, so it must bring its own tabs and
  // "\r\n".
  out << "\t}\r\n\tGameSetting = [GameSetting]\r\n\t{\r\n\t\tAutoLogin = " << autoLogin
      << "\r\n\t\tLastSelect = " << lastSelect << "\r\n" << extra << "\t}\r\n}\r\n";
  return out.str();
}

}  // namespace testing_support
