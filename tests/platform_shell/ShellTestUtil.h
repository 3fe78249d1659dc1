#pragma once
// Helpers of the shell tests: copies of the child program and its reports.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace shell_test {

// What the child program wrote with "report".
struct Report {
  std::vector<std::string> args;  // argv[1..]
  std::string cwd;
  std::string display;
  std::set<int> fds;
};

inline Report ReadReport(const std::string& nativePath) {
  Report r;
  std::ifstream in(nativePath, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("arg:", 0) == 0) r.args.push_back(line.substr(4));
    if (line.rfind("cwd:", 0) == 0) r.cwd = line.substr(4);
    if (line.rfind("display:", 0) == 0) r.display = line.substr(8);
    if (line.rfind("fds:", 0) == 0) {
      std::istringstream fds(line.substr(4));
      int fd;
      while (fds >> fd) r.fds.insert(fd);
    }
  }
  return r;
}

// Copies the child program to a native path, executable.
inline void CopyChild(const std::string& nativeTarget) {
  std::filesystem::create_directories(std::filesystem::path(nativeTarget).parent_path());
  std::filesystem::copy_file(HALL_SHELL_CHILD, nativeTarget, std::filesystem::copy_options::overwrite_existing);
  ::chmod(nativeTarget.c_str(), 0755);
}

}  // namespace shell_test
