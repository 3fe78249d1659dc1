#pragma once
// Child processes for tests that run helper programs, the demonstration program or an X
// server. A child still running when its object goes is ended (SIGTERM) and reaped.

#include <sys/types.h>

#include <string>
#include <vector>

namespace testing_support {

class Child {
 public:
  Child() = default;
  Child(Child&& other) noexcept;
  Child& operator=(Child&& other) noexcept;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child();

  // Starts argv[0] (searched on PATH) with the environment plus extraEnv ("NAME=value");
  // with pipeOut its standard output goes into a pipe that ReadLine reads.
  static Child Start(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                     bool pipeOut = false);

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  std::string ReadLine() const;
  // The exit code, or -1 when the child did not exit normally or was not started.
  int Wait();
  void Stop();

 private:
  pid_t pid_ = -1;
  int out_ = -1;
};

// True when the program is an executable file in a folder of PATH.
bool OnPath(const char* program);

// Starts Xvfb (1280x1024x24) on a free display; *number receives its number, empty when it
// did not start.
Child StartXvfb(std::string* number);

// Runs a program of this layer on a fresh Xvfb display (1280x1024) with the sdl display
// backend: argv plus "--ready-file FILE", waits up to 20 s for that file, lets the X server
// show what was presented, and saves the root window as a PNG with ImageMagick's import.
// False with a reason in *error when a step fails.
// Runs a program of this layer on a fresh Xvfb display with the sdl display backend (and
// the environment plus extraEnv) and returns its exit code (-1 with a reason in *error when
// Xvfb does not start).
int RunUnderXvfb(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv, std::string* error);

bool ScreenshotUnderXvfb(const std::vector<std::string>& argv, const std::string& readyFile,
                         const std::string& pngPath, std::string* error);

}  // namespace testing_support
