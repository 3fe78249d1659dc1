#pragma once
// The demonstration's log-in of the screenshot mode: before start-up the installation is
// made to log in by itself the way a player's does, through its own settings: the demo
// hall's demonstration account is remembered first in Dynamic/Account.cfg (its password's
// digest, under the installation's key) and config.ini's AutoLogin is turned on. When the
// program has ended, both files get back exactly what they held before (a file that was
// not there is removed again), so a screenshot leaves no trace in the installation.
//
// Threads: the main thread, before and after the program runs.

#include <optional>
#include <string>

namespace hall {

class DemoLogIn {
 public:
  DemoLogIn();
  ~DemoLogIn();
  DemoLogIn(const DemoLogIn&) = delete;
  DemoLogIn& operator=(const DemoLogIn&) = delete;

 private:
  struct Kept {
    std::string file;
    std::optional<std::string> bytes;  // none: the file was not there
  };
  static Kept Keep(const std::string& file);
  static void Restore(const Kept& kept);

  Kept config_;
  Kept accounts_;
};

}  // namespace hall
