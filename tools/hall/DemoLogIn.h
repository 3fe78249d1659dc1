#pragma once
// The demonstration's log-in of the screenshot mode: before start-up the installation is
// made to log in by itself the way a player's does, through its own settings: the demo
// hall's demonstration account is remembered first in Dynamic/Account.cfg (its password's
// digest, under the installation's key) and config.ini's AutoLogin is turned on. When the
// program has ended, both files get back exactly what they held before (a file that was
// not there is removed again), so a screenshot leaves no trace in the installation.
//
// The bytes to give back are kept in side files next to the two ("config.ini.screenshot",
// "Dynamic/Account.cfg.screenshot"; an empty "….screenshot-none" for a file that was not
// there), written before either file changes. A run that was killed or crashed leaves them
// behind, and PutBackInterrupted, called at every start of the program, gives the player's
// files back from them.
//
// Threads: the main thread, before and after the program runs.

namespace hall {

class DemoLogIn {
 public:
  DemoLogIn();
  ~DemoLogIn();
  DemoLogIn(const DemoLogIn&) = delete;
  DemoLogIn& operator=(const DemoLogIn&) = delete;

  // Gives back what an earlier run that did not end kept aside; nothing when none did.
  static void PutBackInterrupted();
};

}  // namespace hall
