#pragma once
// A working copy of the installation folder for programs run by tests and benchmarks:
// the data files the program reads and may write back are copied, the skin's images and
// the avatars (large, never written) are linked.

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// Copies the installation `from` into the folder `to` (made when missing). Files already
// there are replaced; nothing else in the folder is touched.
void CopyInstallation(const std::filesystem::path& from, const std::filesystem::path& to);

// A fresh copy of the installation in the temporary folder `name` (what was there before
// is removed first); its path.
std::filesystem::path FreshInstallationCopy(const std::filesystem::path& from, const char* name);

// config.ini (GBK) naming log-in servers "线路0", "线路1", ... on 127.0.0.1 at the ports,
// with the two log-in settings; extra lines go into GameSetting.
std::string LoginServersConfig(const std::vector<unsigned>& ports, int autoLogin = 0, int lastSelect = 0,
                               const std::string& extra = "");

}  // namespace testing_support
