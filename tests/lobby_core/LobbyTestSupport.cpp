/*
 * Support for tests that drive the lobby connector and its manager without the real main window.
 * Socket notifications go to a window on the harness's UI thread, which routes them to the
 * connector; events that reach the handler are copied under a lock for the test to read. Manager
 * work advances only when the test ticks it, and a replaceable monotonic clock lets timers be
 * stepped by hand.
 */
#include "tests/lobby_core/LobbyTestSupport.h"

#include <chrono>
#include <thread>

#include "base/HighResClock.h"
#include "framework/VFRNetBuffer.h"
#include "lobby/core/VFCliManager.h"
#include "lobby/core/VFPayload.h"
#include "platform/kernel/MMTimer.h"
#include "platform/kernel/Thread.h"
#include "platform/kernel/Time.h"

namespace lobby_test {

int RecordingHandler::OnSocketEvent(std::uint16_t code, std::uint8_t* payload) {
  // The length comes from the package itself; the bytes are copied, so a record doesn't depend on
  // the payload's lifetime.
  const VFPayload received = VFPayload::OfPackage(payload);
  std::lock_guard<std::mutex> guard(lock_);
  seen_.push_back({code, Bytes(received.Bytes(), received.Bytes() + received.Length()), GetCurrentThreadId()});
  return 0;
}

std::vector<SeenEvent> RecordingHandler::Seen() {
  std::lock_guard<std::mutex> guard(lock_);
  return seen_;
}

std::size_t RecordingHandler::Count() {
  std::lock_guard<std::mutex> guard(lock_);
  return seen_.size();
}

void RecordingHandler::Clear() {
  std::lock_guard<std::mutex> guard(lock_);
  seen_.clear();
}

// Shared by all windows and never reset, so a test should compare differences.
std::atomic<int> NotifyWindow::netEvents_{0};

NotifyWindow::NotifyWindow(platform::user::Harness& harness) : harness_(harness) {
  hwnd_ = harness.Call([] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &NotifyWindow::Proc;
    wc.lpszClassName = "LobbyNotifyWindow";
    RegisterClassA(&wc);
    return CreateWindowExA(0, "LobbyNotifyWindow", "notify", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                           nullptr);
  });
}

NotifyWindow::~NotifyWindow() {
  HWND hwnd = hwnd_;
  // Win32 lets only the creating thread destroy a window, hence the trip through the harness.
  harness_.Run([hwnd] { DestroyWindow(hwnd); });
}

LRESULT NotifyWindow::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NETEVENT) {
    ++netEvents_;
    return VFCliConnector::RouteNetEvent(wParam, lParam);
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

TestClock::TestClock() : now_(platform::MonotonicNanoseconds()) {
  // The callback holds this object's address, so the destructor must withdraw it before now_ goes.
  platform::SetMonotonicClockOverride([this] { return now_.load(); });
}

TestClock::~TestClock() { platform::SetMonotonicClockOverride(nullptr); }

void TestClock::AdvanceMs(std::int64_t ms) {
  // Milliseconds to nanoseconds: 30000 adds 30,000,000,000, beyond 32 bits.
  now_.fetch_add(ms * 1000000);
  platform::WaitForDueTimers();
}

double TestClock::Seconds() const { return HighResClock::GetInstance().Sample(); }

VFCliManager& RegisteredManager() {
  static VFCliManager* manager = [] {
    VFCliManager* made = VFCliManager::GetInstance();
    made->RegisterCommands();
    return made;
  }();
  return *manager;
}

bool TickUntil(const std::function<bool()>& done, int limitMs) {
  // Real time, so a stopped TestClock can't hold up the limit.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  VFCliManager* manager = &RegisteredManager();
  for (;;) {
    manager->Run(0);
    // Checked after each tick and before the deadline, so even a zero limit gets one tick.
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace lobby_test
