#pragma once
// Helpers of the lobby core's tests (each test process runs in a fresh folder of its own,
// where the connection manager writes its log): a notify window on the harness's UI
// thread that routes WM_NETEVENT as the main window does and records what its handler
// got; a test clock for the time-synchronisation timer; a package queued as a connector's
// receive thread queues it.

#include <atomic>
#include <functional>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "lobby/core/VFCliConnector.h"
#include "lobby/core/VFCliManager.h"
#include "lobby/core/VFSocketEventHandle.h"
#include "platform/user/Harness.h"

namespace lobby_test {

using Bytes = std::vector<std::uint8_t>;

// What a handler saw: the code, the payload's bytes (as long as the package said), the
// thread it ran on.
struct SeenEvent {
  std::uint16_t code;
  Bytes payload;
  DWORD thread;
};

class RecordingHandler : public VFSocketEventHandle {
 public:
  int OnSocketEvent(std::uint16_t code, std::uint8_t* payload) override;
  std::vector<SeenEvent> Seen();
  std::size_t Count();
  void Clear();

 private:
  std::mutex lock_;
  std::vector<SeenEvent> seen_;
};

// A window of the harness's UI thread whose WM_NETEVENT goes to VFCliConnector::RouteNetEvent,
// as the main window's does.
class NotifyWindow {
 public:
  explicit NotifyWindow(platform::user::Harness& harness);
  ~NotifyWindow();
  HWND Handle() const { return hwnd_; }
  int NetEvents() const { return netEvents_.load(); }

 private:
  static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  platform::user::Harness& harness_;
  HWND hwnd_ = nullptr;
  static std::atomic<int> netEvents_;
};

// A connector that hands packages in as its receive thread would (OnParsing), without a
// socket.
class OfflineConnector : public VFCliConnector {
 public:
  void Receive(const Bytes& payload) { OnParsing(payload.data(), static_cast<int>(payload.size()), 0); }
  void PeerClosed() { OnClose(CECloseMode_Peer); }
};

// A test clock for the monotonic clock, starting at the real reading: tick counts, the
// high-resolution clock and the periodic timers follow it. AdvanceMs returns once every
// timer it made due has fired.
class TestClock {
 public:
  TestClock();
  ~TestClock();
  TestClock(const TestClock&) = delete;
  TestClock& operator=(const TestClock&) = delete;
  void AdvanceMs(std::int64_t ms);
  double Seconds() const;  // the high-resolution clock's raw seconds now

 private:
  std::atomic<std::int64_t> now_;
};

// Bytes of a packed value.
template <class T>
Bytes BytesOf(const T& value) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
  return Bytes(p, p + sizeof(T));
}

// The connection manager with its command classes registered (once per process).
VFCliManager& RegisteredManager();

// Ticks the connection manager (on the calling thread, standing for the tick thread) until
// the condition holds; false after the limit.
bool TickUntil(const std::function<bool()>& done, int limitMs = 5000);

}  // namespace lobby_test
