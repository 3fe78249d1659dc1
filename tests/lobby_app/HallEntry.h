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
#include <memory>
#include <string>

#include "lobby/core/VFSocketEventHandle.h"
#include "tools/hall_server/core/HallLog.h"
#include "tools/hall_server/core/HallServer.h"

class CLobbyClientDlg;

namespace apptest {

// The built-in scenario of the demo hall on free loopback ports, its log kept.
class DemoHall {
 public:
  DemoHall();
  ~DemoHall();
  std::uint16_t LoginPort() const { return server_->LoginPort(); }
  bool Logged(const std::string& utf8, std::size_t count = 1) { return log_.WaitFor(utf8, count); }
  std::size_t Count(const std::string& utf8) { return log_.Count(utf8); }
  void Stop() { server_->Stop(); }

 private:
  demohall::HallLog log_;
  std::unique_ptr<demohall::HallServer> server_;
};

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
