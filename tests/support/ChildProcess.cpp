/*
 * Starts helper programs with posix_spawnp and ties each process and its output pipe to one Child
 * object. Wait reaps the process and clears the pid; Stop, which the destructor also uses, sends
 * SIGTERM first. On top of this, a virtual X server is started and its display number handed to a
 * program through DISPLAY, either to get an exit code or to take a screenshot. The object for the
 * server has to outlive the program that draws on it.
 */
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <utility>

extern char** environ;

namespace testing_support {

// The source is left with -1 in both members, so its destructor neither signals the process nor
// closes the pipe.
Child::Child(Child&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), out_(std::exchange(other.out_, -1)) {}

Child& Child::operator=(Child&& other) noexcept {
  if (this != &other) {
    // The child and pipe held so far are ended first, as their only handles are overwritten next.
    Stop();
    if (out_ >= 0) ::close(out_);
    pid_ = std::exchange(other.pid_, -1);
    out_ = std::exchange(other.out_, -1);
  }
  return *this;
}

Child::~Child() {
  Stop();
  if (out_ >= 0) ::close(out_);
}

Child Child::Start(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                   bool pipeOut) {
  Child c;
  if (argv.empty()) return c;
  int fds[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Both pipe ends close themselves on exec, but the duplicate on descriptor 1 does not inherit
  // that flag and stays open in the child. If the pipe cannot be made, the child keeps the
  // parent's standard output.
  if (pipeOut && ::pipe2(fds, O_CLOEXEC) == 0) posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  for (const std::string& e : extraEnv) env.push_back(e);
  // The pointers are taken only once env is complete, because a growing vector would move its
  // strings and leave them dangling.
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  if (posix_spawnp(&c.pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) c.pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's write end closed, ReadLine meets the end of the pipe when the child exits
  // instead of blocking.
  if (fds[1] >= 0) ::close(fds[1]);
  c.out_ = fds[0];
  return c;
}

// Reads single bytes so that nothing after the newline is taken from the pipe. An empty line and
// the end of the output look the same.
std::string Child::ReadLine() const {
  std::string line;
  char ch;
  while (out_ >= 0 && ::read(out_, &ch, 1) == 1 && ch != '\n') line += ch;
  return line;
}

int Child::Wait() {
  int status = 0;
  if (pid_ > 0 && ::waitpid(pid_, &status, 0) == pid_) {
    // Once reaped, the pid may be reused by the system, so a later Stop must not signal it.
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return -1;
}

void Child::Stop() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    Wait();
  }
}

bool OnPath(const char* program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  const std::string all = path;
  size_t start = 0;
  // Uses <= so that the empty part after a trailing colon is still visited; empty parts are
  // skipped.
  while (start <= all.size()) {
    const size_t end = all.find(':', start);
    const std::string dir = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

Child StartXvfb(std::string* number) {
  // Xvfb picks a free display number itself and writes it to the pipe (-displayfd).
  number->clear();
  // Made without close-on-exec, because Xvfb must inherit the write end under the number given on
  // its command line.
  int fds[2];
  if (::pipe(fds) != 0) return Child();
  Child xvfb = Child::Start(
      {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, {});
  ::close(fds[1]);
  char ch;
  while (xvfb.Started() && ::read(fds[0], &ch, 1) == 1 && ch != '\n') *number += ch;
  ::close(fds[0]);
  return xvfb;
}

int RunUnderXvfb(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv, std::string* error) {
  std::string number;
  Child xvfb = StartXvfb(&number);
  if (number.empty()) {
    *error = "Xvfb did not start";
    return -1;
  }
  std::vector<std::string> env = {"DISPLAY=:" + number, "HALL_DISPLAY=sdl"};
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  Child program = Child::Start(argv, env);
  return program.Wait();
}

bool ScreenshotUnderXvfb(const std::vector<std::string>& argv, const std::string& readyFile,
                         const std::string& pngPath, std::string* error) {
  std::string number;
  Child xvfb = StartXvfb(&number);
  if (number.empty()) {
    *error = "Xvfb did not start";
    return false;
  }

  std::vector<std::string> program = argv;
  program.push_back("--ready-file");
  program.push_back(readyFile);
  Child shown = Child::Start(program, {"DISPLAY=:" + number, "HALL_DISPLAY=sdl"});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // A readyFile left over from an earlier run would end this wait at once, so it must not exist
  // beforehand.
  while (shown.Started() && !std::filesystem::exists(readyFile) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (!std::filesystem::exists(readyFile)) {
    *error = "the program did not become ready on the sdl display";
    return false;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the X server shows what was presented
  Child shot = Child::Start({"import", "-display", ":" + number, "-window", "root", pngPath}, {});
  if (shot.Wait() != 0) {
    *error = "import failed";
    return false;
  }
  return true;
}

}  // namespace testing_support
