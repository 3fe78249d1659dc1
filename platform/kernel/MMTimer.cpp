#include "platform/kernel/MMTimer.h"

#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/kernel/Time.h"

namespace {

// Times are nanoseconds of the monotonic clock (or of a test clock installed there).
using Nanoseconds = std::int64_t;
// How often the service looks at a test clock, which moves without waking anyone.
constexpr auto kTestClockPoll = std::chrono::milliseconds(1);

Nanoseconds Now() { return platform::MonotonicNanoseconds(); }

constexpr UINT kPeriodMin = 1;
constexpr UINT kPeriodMax = 1000000;
// Callback kinds other than a plain function (event set, event pulse) are not offered.
constexpr UINT kCallbackKindMask = 0x00F0;

struct Timer {
  LPTIMECALLBACK callback;
  DWORD_PTR user;
  Nanoseconds period;
  Nanoseconds due;
  bool periodic;
  bool fired = false;  // a one-shot timer whose callback has been started
};

// The service: one thread runs every due callback in turn, without the lock held.
// Invariants (under lock_): `running_` is the id whose callback runs now (0 when none);
// a timer in `timers_` will run again unless it is a fired one-shot.
class Service {
 public:
  static Service& Instance() {
    // Never destroyed: callbacks may still run while the process tears down statics.
    static Service* service = new Service;
    return *service;
  }

  UINT Add(UINT delay, LPTIMECALLBACK callback, DWORD_PTR user, bool periodic) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!started_) {
      try {
        std::thread thread([this] { Run(); });
        serviceThread_ = thread.get_id();
        thread.detach();  // the service lives as long as the process
      } catch (const std::system_error&) {
        return 0;  // no thread: the timer is refused
      }
      started_ = true;
    }
    // Ids grow and wrap past 0; an id still in use is skipped, so a killed id is not
    // handed out again before four billion others.
    do {
      ++lastId_;
    } while (lastId_ == 0 || timers_.count(lastId_));
    const Nanoseconds period = static_cast<Nanoseconds>(delay) * 1000000;
    timers_.emplace(lastId_, Timer{callback, user, period, Now() + period, periodic});
    wake_.notify_all();
    return lastId_;
  }

  MMRESULT Kill(UINT id) {
    std::unique_lock<std::mutex> lock(lock_);
    const bool existed = timers_.erase(id) != 0;
    // On the service thread the running callback is the caller's own (or the one that
    // called us), so there is nothing to wait for; elsewhere wait until it has returned,
    // also when the callback itself has just killed its timer.
    if (std::this_thread::get_id() != serviceThread_)
      idle_.wait(lock, [&] { return running_ != id; });
    return existed ? TIMERR_NOERROR : MMSYSERR_INVALPARAM;
  }

  void WaitForDue() {
    std::unique_lock<std::mutex> lock(lock_);
    while (running_ != 0 || AnyDue(Now())) {
      wake_.notify_all();
      idle_.wait_for(lock, kTestClockPoll);
    }
  }

 private:
  // With the lock held: a timer that is due and has not fired.
  bool AnyDue(Nanoseconds now) const {
    for (const auto& entry : timers_)
      if (!entry.second.fired && entry.second.due <= now) return true;
    return false;
  }

  Service() = default;

  void Run() {
    std::unique_lock<std::mutex> lock(lock_);
    for (;;) {
      auto next = timers_.end();
      for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->second.fired) continue;
        if (next == timers_.end() || it->second.due < next->second.due) next = it;
      }
      if (next == timers_.end()) {
        wake_.wait(lock);
        continue;
      }
      const Nanoseconds now = Now();
      if (next->second.due > now) {
        // The timer may go while we wait; a test clock moves without a notification.
        const auto wait = std::chrono::nanoseconds(next->second.due - now);
        if (platform::IsMonotonicClockOverridden() && wait > kTestClockPoll) {
          wake_.wait_for(lock, kTestClockPoll);
        } else {
          wake_.wait_for(lock, wait);
        }
        continue;  // a timer may have been added or killed meanwhile
      }
      const UINT id = next->first;
      Timer& timer = next->second;
      if (timer.periodic) {
        timer.due += timer.period;
        // After a long stall the timer resumes its rhythm from now instead of firing a
        // burst of missed periods.
        if (timer.due <= now) timer.due = now + timer.period;
      } else {
        timer.fired = true;
      }
      const LPTIMECALLBACK callback = timer.callback;
      const DWORD_PTR user = timer.user;
      running_ = id;
      lock.unlock();
      try {
        callback(id, 0, user, 0, 0);
      } catch (...) {
        // A callback that throws must not take the service (and every other timer) down.
      }
      lock.lock();
      running_ = 0;
      auto self = timers_.find(id);
      if (self != timers_.end() && self->second.fired) timers_.erase(self);
      idle_.notify_all();
    }
  }

  std::mutex lock_;
  std::condition_variable wake_;  // timers changed: the service thread re-plans
  std::condition_variable idle_;  // a callback has returned
  std::map<UINT, Timer> timers_;
  UINT lastId_ = 0;
  UINT running_ = 0;
  std::thread::id serviceThread_;
  bool started_ = false;
};

}  // namespace

MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size) {
  if (!caps || size < sizeof(TIMECAPS)) return TIMERR_NOCANDO;
  caps->wPeriodMin = kPeriodMin;
  caps->wPeriodMax = kPeriodMax;
  return TIMERR_NOERROR;
}

MMRESULT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user,
                      UINT flags) {
  if (!callback || delay < kPeriodMin || delay > kPeriodMax) return 0;
  if (flags & kCallbackKindMask) return 0;
  return Service::Instance().Add(delay, callback, user, (flags & TIME_PERIODIC) != 0);
}

MMRESULT timeKillEvent(UINT timerId) {
  if (timerId == 0) return MMSYSERR_INVALPARAM;
  return Service::Instance().Kill(timerId);
}

void platform::WaitForDueTimers() { Service::Instance().WaitForDue(); }
