#pragma once
// The demo hall's log: one line per request it receives, per violation of the message
// layouts and per notable event, each line written out at once (to a file, or standard
// error) so that tests and people can follow the hall while it runs.
//
//   12:00:01.234 hall #7 REQ 5/0 enter-hall account=demo result=24
//   12:00:01.240 hall #7 VIOLATION 5/4 tree: byte 16 must be 0
//   12:00:02.001 room:ddz_new #9 INFO closed
//
// Texts given in GBK are written as UTF-8. Tests may keep the lines in memory and wait for
// one that holds a text.
//
// Threads: any; lines are written under a lock in the order they are logged. Where the
// lines go (OpenFile, Silence, Keep) is set before the first line.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace demohall {

class HallLog {
 public:
  HallLog() = default;
  HallLog(const HallLog&) = delete;
  HallLog& operator=(const HallLog&) = delete;

  // Lines go to the file (appended) instead of standard error; false when it cannot be opened.
  bool OpenFile(const std::string& path);
  // Nothing goes to standard error or a file (tests that keep the lines).
  void Silence() { silent_ = true; }
  // Keeps every line in memory from now on.
  void Keep() { keep_ = true; }

  void Request(const std::string& area, std::uint64_t connection, int code, int sub, const std::string& what);
  void Violation(const std::string& area, std::uint64_t connection, int code, int sub, const std::string& what);
  void Info(const std::string& area, std::uint64_t connection, const std::string& what);

  // Kept lines.
  std::vector<std::string> Lines() const;
  std::size_t Count(const std::string& text) const;
  // Waits until `count` kept lines hold the text; false after the limit.
  bool WaitFor(const std::string& text, std::size_t count = 1,
               std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) const;

 private:
  void Write(const std::string& area, std::uint64_t connection, const std::string& body);

  mutable std::mutex lock_;
  mutable std::condition_variable changed_;
  std::ofstream file_;
  bool silent_ = false;
  bool keep_ = false;
  std::vector<std::string> lines_;
};

}  // namespace demohall
