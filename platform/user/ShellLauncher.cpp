/*
 * Keeps the one process-wide launcher behind a mutex; callers get their own shared_ptr copy, so a
 * launcher replaced through SetShellLauncher stays alive until the last caller using it lets go.
 */
#include "platform/user/ShellLauncher.h"

#include <mutex>

namespace platform {

namespace {

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

std::shared_ptr<ShellLauncher>& Current() {
  static std::shared_ptr<ShellLauncher> launcher;
  return launcher;
}

}  // namespace

std::shared_ptr<ShellLauncher> GetShellLauncher() {
  std::lock_guard<std::mutex> guard(Lock());
  return Current();
}

std::shared_ptr<ShellLauncher> SetShellLauncher(std::shared_ptr<ShellLauncher> launcher) {
  std::lock_guard<std::mutex> guard(Lock());
  std::shared_ptr<ShellLauncher> previous = std::move(Current());
  Current() = std::move(launcher);
  return previous;
}

}  // namespace platform
