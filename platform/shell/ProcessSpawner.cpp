#include "platform/shell/ProcessSpawner.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/kernel/Charset.h"
#include "platform/kernel/Dbcs.h"
#include "platform/kernel/Crt.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/Process.h"
#include "platform/shell/ChildProcess.h"

extern char** environ;

namespace platform {

namespace {

constexpr char kHiddenDisplay[] = "HALL_DISPLAY=headless";

bool IsExecutableFile(const std::string& native) {
  struct stat st;
  return !native.empty() && ::stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         ::access(native.c_str(), X_OK) == 0;
}

bool IsFolder(const std::string& native) {
  struct stat st;
  return ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The offset where the last component of a GBK path starts.
std::size_t LastComponent(const std::string& gbk, bool* hasFolder) {
  std::size_t start = 0;
  *hasFolder = false;
  for (std::size_t i = 0; i < gbk.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(gbk[i]);
    if (IsDBCSLeadByte(c) && i + 1 < gbk.size()) {
      ++i;
    } else if (c == '\\' || c == '/' || (c == ':' && i == 1)) {
      start = i + 1;
      *hasFolder = true;
    }
  }
  return start;
}

// "X.exe" -> X.exe, X; "X" -> X.exe, X; "X.other" -> X.other.
std::vector<std::string> CandidateNames(const std::string& gbk, std::size_t lastStart) {
  const std::string last = gbk.substr(lastStart);
  const std::size_t dot = last.rfind('.');
  if (dot != std::string::npos && dot > 0 && lstrcmpiA(last.c_str() + dot, ".exe") == 0)
    return {gbk, gbk.substr(0, lastStart + dot)};
  if (dot == std::string::npos) return {gbk + ".exe", gbk};
  return {gbk};
}

std::string ProgramFolder() {
  char buffer[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return "";
  std::string path(buffer, static_cast<std::size_t>(n));
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash == 0 ? 1 : slash);
}

std::string CurrentFolder() {
  char buffer[4096];
  return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

// The native path of a GBK name inside a native folder, matched without regard to case.
std::string InFolder(const std::string& nativeFolder, const std::string& gbkName) {
  return NativePath((WindowsPath(nativeFolder) + "\\" + gbkName).c_str());
}

}  // namespace

std::string ProcessSpawner::ResolveProgram(const std::string& gbkName, bool search) {
  if (gbkName.empty()) return "";
  bool hasFolder = false;
  const std::size_t lastStart = LastComponent(gbkName, &hasFolder);
  if (lastStart == gbkName.size()) return "";
  const std::vector<std::string> names = CandidateNames(gbkName, lastStart);
  if (hasFolder || !search) {
    for (const std::string& name : names) {
      const std::string native = NativePath(name.c_str());
      if (IsExecutableFile(native)) return native;
    }
    return "";
  }
  std::vector<std::string> folders = {ProgramFolder(), CurrentFolder()};
  if (const char* path = std::getenv("PATH")) {
    const std::string list = path;
    for (std::size_t start = 0; start <= list.size();) {
      std::size_t end = list.find(':', start);
      if (end == std::string::npos) end = list.size();
      const std::string folder = list.substr(start, end - start);
      if (!folder.empty() && folder.front() == '/') folders.push_back(folder);
      start = end + 1;
    }
  }
  for (const std::string& folder : folders) {
    if (folder.empty()) continue;
    for (const std::string& name : names) {
      const std::string native = InFolder(folder, name);
      if (IsExecutableFile(native)) return native;
    }
  }
  return "";
}

ChildProcess* ProcessSpawner::Spawn(const std::string& nativeProgram, const std::vector<std::string>& gbkArguments,
                                    const std::string& gbkFolder, bool hidden) {
  std::string folder;
  if (!gbkFolder.empty()) {
    folder = NativePath(gbkFolder.c_str());
    if (!IsFolder(folder)) return nullptr;
  }

  std::vector<std::string> args;
  args.push_back(nativeProgram);
  for (const std::string& a : gbkArguments) args.push_back(GbkToUtf8(a));
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    if (hidden && std::strncmp(*e, "HALL_DISPLAY=", 13) == 0) continue;
    env.emplace_back(*e);
  }
  if (hidden) env.emplace_back(kHiddenDisplay);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  sigdelset(&all, SIGKILL);
  sigdelset(&all, SIGSTOP);
  // The child starts with no blocked and no ignored signals, whatever this process set.
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, nativeProgram.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return nullptr;

  // The child is not reaped before this, so its id cannot have been reused.
  const int pidfd = PidfdOpen(pid);
  ChildProcess* child = pidfd >= 0 ? ChildProcess::Watch(pid, pidfd) : nullptr;
  if (!child) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  return child;
}

}  // namespace platform
