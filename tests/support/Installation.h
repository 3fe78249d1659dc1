#pragma once
// A working copy of the installation folder for programs run by tests and benchmarks:
// the data files the program reads and may write back are copied, the skin's images and
// the avatars (large, never written) are linked.

#include <filesystem>

namespace testing_support {

// Copies the installation `from` into the folder `to` (made when missing). Files already
// there are replaced; nothing else in the folder is touched.
void CopyInstallation(const std::filesystem::path& from, const std::filesystem::path& to);

// A fresh copy of the installation in the temporary folder `name` (what was there before
// is removed first); its path.
std::filesystem::path FreshInstallationCopy(const std::filesystem::path& from, const char* name);

}  // namespace testing_support
