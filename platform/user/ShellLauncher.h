#pragma once
// The seam between the shell and the outside world: starting programs and opening web
// addresses. The shell (CreateProcessA, the default browser) asks the installed launcher
// first; without one it does the work itself. Tests install a recorder (Harness).
//
// Threads: any; the launcher is called on the caller's thread.

#include <memory>
#include <string>

namespace platform {

class ShellLauncher {
 public:
  virtual ~ShellLauncher() = default;
  // application and commandLine as CreateProcessA takes them (GBK); true when started.
  virtual bool StartProcess(const std::string& application, const std::string& commandLine,
                            const std::string& folder) = 0;
  // True when the address was handed to a browser.
  virtual bool OpenAddress(const std::string& address) = 0;
};

// The installed launcher, or null.
std::shared_ptr<ShellLauncher> GetShellLauncher();
// Installs a launcher (null removes it) and returns the previous one.
std::shared_ptr<ShellLauncher> SetShellLauncher(std::shared_ptr<ShellLauncher> launcher);

}  // namespace platform
