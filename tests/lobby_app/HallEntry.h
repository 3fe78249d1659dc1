#pragma once
// Takes the running client into the demo hall the way the log-in will, for the main
// window's tests: the log-in connection (4/0, 4/2 into the game manager), then the hall
// connection (5/0, 5/1), after which the hall connection's events go to the main window
// and it sends its requests. The demo hall runs in the test process on free ports.
//
// Threads: the entry's handler runs on the UI thread (it is the connections' event
// handler until the entry); Begin runs there too.

#include <atomic>
#include <cstdint>
#include <string>

#include "lobby/core/VFSocketEventHandle.h"

class CLobbyClientDlg;

namespace apptest {

class HallEntry : public VFSocketEventHandle {
 public:
  HallEntry(std::string account, std::string password, std::uint16_t loginPort, CLobbyClientDlg* main)
      : account_(std::move(account)), password_(std::move(password)), loginPort_(loginPort), main_(main) {}

  // Starts the log-in. UI thread.
  void Begin();
  int OnSocketEvent(std::uint16_t code, std::uint8_t* payload) override;
  // True once the hall connection belongs to the main window.
  bool Entered() const { return entered_.load(); }
  bool Failed() const { return failed_.load(); }

 private:
  std::string account_;
  std::string password_;
  std::uint16_t loginPort_;
  CLobbyClientDlg* main_;
  std::atomic<bool> entered_{false};
  std::atomic<bool> failed_{false};
};

}  // namespace apptest
