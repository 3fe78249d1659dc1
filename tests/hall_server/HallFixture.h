#pragma once
// The demo hall in the test process, on free loopback ports, with its log kept in memory,
// and the probe's connections to it. The probe writes and reads the messages at the
// offsets of their layouts, independently of the hall's records.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "tools/hall_server/core/HallLog.h"
#include "tools/hall_server/core/HallServer.h"
#include "tools/hall_server/probe/Visit.h"

namespace halltest {

using hallprobe::Bytes;
using hallprobe::Connection;
using hallprobe::Digest;
using hallprobe::Key;
using hallprobe::Reader;
using hallprobe::Visit;

// UTF-8 JSON written in a test (u8 literals keep their UTF-8 bytes).
std::string Json(const char8_t* text);
// The text of a log line for a GBK text of the hall (the log is UTF-8).
std::string InLog(const std::string& gbk);

class Hall {
 public:
  // The built-in scenario, or the JSON given, with the faults given as on the command
  // line ("room:late:2").
  explicit Hall(const std::string& scenarioJson = "", std::initializer_list<const char*> faults = {});
  ~Hall();

  std::uint16_t LoginPort() const { return server_->LoginPort(); }
  std::uint16_t HallPort() const { return server_->HallPort(); }
  std::uint16_t RoomPort(std::size_t k) const { return server_->RoomPorts().at(k); }
  demohall::HallLog& Log() { return log_; }
  // Waits until `count` log lines hold the text.
  bool Logged(const std::string& text, std::size_t count = 1) { return log_.WaitFor(text, count); }
  std::size_t Count(const std::string& text) const { return log_.Count(text); }
  std::size_t Violations() const { return Count(" VIOLATION "); }
  // The violation lines, one a line, for a failed check's message.
  std::string ViolationLines() const {
    std::string text;
    for (const std::string& line : log_.Lines())
      if (line.find(" VIOLATION ") != std::string::npos) text += line + "\n";
    return text;
  }
  // Stops the hall before the end of the test (it is stopped at destruction anyway).
  void Stop() { server_->Stop(); }

  // A visit that has logged in and entered the hall (the test fails when it cannot).
  std::unique_ptr<Visit> Enter(const std::string& account, const std::string& password);
  // A connection to room k that has entered it with the visit's key and block; *reply
  // gets 19/1.
  std::unique_ptr<Connection> EnterRoom(std::size_t k, const Visit& visit, Bytes* reply = nullptr);

 private:
  demohall::HallLog log_;
  std::unique_ptr<demohall::HallServer> server_;
};

// True when a time request on the connection is answered.
bool TimeAnswered(Connection& connection);
// True when the requests get no reply: the hall handles a connection's messages in order,
// so nothing may arrive between the answers of two time requests sent around them.
bool NoReplyTo(Connection& connection, std::initializer_list<Bytes> requests);

}  // namespace halltest
