/*
 * Tests the multimedia timers of MMTimer.h, whose callbacks run one at a time on a service thread.
 * A callback gets the address of a local record as its user value and reports through atomics in
 * it, so a test must see its timers killed or used up before that record goes away. Tests on real
 * time poll with Eventually; the last one moves a test clock by hand and can check exact counts.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include "platform/kernel/MMTimer.h"
#include "platform/kernel/Time.h"
#include "platform/kernel/Thread.h"
#include "support/Eventually.h"

namespace {

using namespace std::chrono_literals;

using testing_support::Eventually;

// Written on the service thread and read by the test. "work" is the one plain field, so it has to
// be set before the timer starts.
struct Probe {
  std::atomic<int> calls{0};
  std::atomic<int> inside{0};
  std::atomic<bool> overlapped{false};
  std::atomic<DWORD> thread{0};
  std::chrono::milliseconds work{0};
};

void CountingCallback(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto* probe = reinterpret_cast<Probe*>(user);
  // fetch_add returns the count from before, so anything but 0 means another call is still inside.
  if (probe->inside.fetch_add(1) != 0) probe->overlapped = true;
  probe->thread = GetCurrentThreadId();
  std::this_thread::sleep_for(probe->work);
  // Counted before "inside" drops, so once "inside" is back at 0 the finished call is already in
  // "calls".
  ++probe->calls;
  probe->inside.fetch_sub(1);
}

// Every timer's callback shares one "inside" count: the service never overlaps them.
std::atomic<int> g_inside{0};
// Stays true once an overlap was seen, so one check after the timers are killed covers the whole
// run.
std::atomic<bool> g_overlap{false};
// Adds the count shared by all timers around CountingCallback, whose own count covers a single
// probe only.
void SharedCallback(UINT id, UINT msg, DWORD_PTR user, DWORD_PTR a, DWORD_PTR b) {
  if (g_inside.fetch_add(1) != 0) g_overlap = true;
  CountingCallback(id, msg, user, a, b);
  g_inside.fetch_sub(1);
}

TEST(MMTimer, PeriodicCallbacksOnOneThreadNeverOverlap) {
  TIMECAPS caps{};
  ASSERT_EQ(timeGetDevCaps(&caps, sizeof caps), TIMERR_NOERROR);
  EXPECT_EQ(caps.wPeriodMin, 1u);
  Probe a, b;
  // Two callbacks of 3 ms every 5 ms need more time than one period has, so the service is under
  // pressure to overlap them if it ever could.
  a.work = b.work = 3ms;
  const UINT ta = timeSetEvent(5, 1, SharedCallback, reinterpret_cast<DWORD_PTR>(&a), TIME_PERIODIC);
  const UINT tb = timeSetEvent(5, 1, SharedCallback, reinterpret_cast<DWORD_PTR>(&b), TIME_PERIODIC);
  ASSERT_NE(ta, 0u);
  ASSERT_NE(tb, 0u);
  EXPECT_NE(ta, tb);
  EXPECT_TRUE(Eventually([&] { return a.calls >= 5 && b.calls >= 5; }));
  EXPECT_EQ(timeKillEvent(ta), TIMERR_NOERROR);
  EXPECT_EQ(timeKillEvent(tb), TIMERR_NOERROR);
  EXPECT_FALSE(g_overlap);
  EXPECT_EQ(a.thread.load(), b.thread.load());
  EXPECT_NE(a.thread.load(), GetCurrentThreadId());
}

TEST(MMTimer, KillWaitsForTheRunningCallbackThenNothingRuns) {
  Probe probe;
  probe.work = 100ms;
  // The long callback gives the kill time to arrive while it runs. The kill has to block until the
  // callback returns, since the caller may free the user data right after it.
  const UINT id = timeSetEvent(1, 1, CountingCallback, reinterpret_cast<DWORD_PTR>(&probe), TIME_PERIODIC);
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(Eventually([&] { return probe.inside > 0; }));
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  EXPECT_EQ(probe.inside, 0);  // the callback that was running has returned
  const int calls = probe.calls;
  EXPECT_GE(calls, 1);
  EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);  // the second kill fails
  // With a period of 1 ms, a timer that survived the kill would have fired again within this
  // sleep.
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(probe.calls, calls);
}

TEST(MMTimer, OneShotRunsOnceAndIsGone) {
  Probe probe;
  const UINT id = timeSetEvent(2, 1, CountingCallback, reinterpret_cast<DWORD_PTR>(&probe), TIME_ONESHOT);
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(Eventually([&] { return probe.calls == 1; }));
  // The count rises inside the callback, a little before the service drops the timer, so the id
  // may still be known for a moment. Polling covers that gap.
  ASSERT_TRUE(Eventually([&] { return timeKillEvent(id) == MMSYSERR_INVALPARAM; }));
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(probe.calls, 1);
}

// 99 marks a result that has not been stored yet.
struct SelfKill {
  std::atomic<UINT> id{0};
  std::atomic<int> calls{0};
  std::atomic<MMRESULT> first{99};
  std::atomic<MMRESULT> second{99};
};

void KillSelf(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto* self = reinterpret_cast<SelfKill*>(user);
  // A further call is counted but kills nothing, so a timer that survived its own kill shows up as
  // a count above 1.
  if (++self->calls > 1) return;
  self->first = timeKillEvent(id);  // on the service thread: must not wait for itself
  // The first kill has already retired the id, even though its callback is still running, so this
  // one must fail.
  self->second = timeKillEvent(id);
}

TEST(MMTimer, KillFromInsideTheCallbackDoesNotDeadlock) {
  SelfKill self;
  self.id = timeSetEvent(1, 1, KillSelf, reinterpret_cast<DWORD_PTR>(&self), TIME_PERIODIC);
  ASSERT_NE(self.id, 0u);
  // "second" is stored last, so once it has changed "first" is set too.
  ASSERT_TRUE(Eventually([&] { return self.second != 99u; }));
  EXPECT_EQ(self.first, TIMERR_NOERROR);
  EXPECT_EQ(self.second, MMSYSERR_INVALPARAM);
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(self.calls, 1);
  EXPECT_EQ(timeKillEvent(self.id), MMSYSERR_INVALPARAM);

  // The service still runs other timers afterwards.
  Probe probe;
  const UINT id = timeSetEvent(1, 1, CountingCallback, reinterpret_cast<DWORD_PTR>(&probe), TIME_PERIODIC);
  EXPECT_TRUE(Eventually([&] { return probe.calls >= 2; }));
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
}

TEST(MMTimer, RefusesBadArgumentsAndIdsAreFresh) {
  Probe probe;
  const auto user = reinterpret_cast<DWORD_PTR>(&probe);
  EXPECT_EQ(timeSetEvent(10, 1, nullptr, user, TIME_PERIODIC), 0u);
  // Refused here are a delay of 0, one of 1000001 ms, and an unknown flag bit.
  EXPECT_EQ(timeSetEvent(0, 1, CountingCallback, user, TIME_PERIODIC), 0u);
  EXPECT_EQ(timeSetEvent(1000001, 1, CountingCallback, user, TIME_PERIODIC), 0u);
  EXPECT_EQ(timeSetEvent(10, 1, CountingCallback, user, TIME_PERIODIC | 0x10), 0u);
  EXPECT_EQ(timeKillEvent(0), MMSYSERR_INVALPARAM);
  EXPECT_EQ(timeKillEvent(0xFFFFFFF0u), MMSYSERR_INVALPARAM);
  EXPECT_EQ(timeGetDevCaps(nullptr, sizeof(TIMECAPS)), TIMERR_NOCANDO);

  std::set<UINT> ids;
  for (int i = 0; i < 20; ++i) {
    // The delay of 100 seconds keeps the timers from firing before they are killed, so the probe's
    // count must stay 0.
    const UINT id = timeSetEvent(100000, 1, CountingCallback, user, TIME_ONESHOT);
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(ids.insert(id).second);  // a killed id is not handed out again soon
    EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  }
  EXPECT_EQ(probe.calls, 0);
}

}  // namespace

namespace {

// A test clock over the monotonic clock of Time.h, starting where the real one is.
class ScopedTestClock {
 public:
  // Starting from the real time means that installing the clock makes no jump. The override reads
  // now_ through this object, so now_ is set first.
  ScopedTestClock() : now_(platform::MonotonicNanoseconds()) {
    platform::SetMonotonicClockOverride([this] { return now_.load(); });
  }
  // The override holds a pointer to this object and must be gone before now_ is.
  ~ScopedTestClock() { platform::SetMonotonicClockOverride(nullptr); }
  // Converts to nanoseconds, then waits for the callbacks that the step made due, so their counts
  // can be checked at once without polling.
  void AdvanceMs(std::int64_t ms) {
    now_ += ms * 1000000;
    platform::WaitForDueTimers();
  }

 private:
  std::atomic<std::int64_t> now_;
};

TEST(MMTimer, FollowsATestClockAndWaitsForTheTimersItMadeDue) {
  // Must be in place before the timers are set, so that their due times are reckoned on this
  // clock.
  ScopedTestClock clock;
  Probe periodic, once;
  const UINT tp = timeSetEvent(30000, 10, CountingCallback, reinterpret_cast<DWORD_PTR>(&periodic), TIME_PERIODIC);
  const UINT to = timeSetEvent(45000, 10, CountingCallback, reinterpret_cast<DWORD_PTR>(&once), TIME_ONESHOT);
  ASSERT_NE(tp, 0u);
  ASSERT_NE(to, 0u);
  clock.AdvanceMs(29999);
  EXPECT_EQ(periodic.calls, 0);
  clock.AdvanceMs(1);
  EXPECT_EQ(periodic.calls, 1);
  clock.AdvanceMs(15000);
  EXPECT_EQ(once.calls, 1);
  EXPECT_EQ(periodic.calls, 1);
  clock.AdvanceMs(15000);
  EXPECT_EQ(periodic.calls, 2);
  // A jump over several periods fires once and resumes one period later.
  clock.AdvanceMs(95000);
  // The clock goes from 60000 to 155000 ms, past the due times 90000, 120000 and 150000, yet only
  // one call is made. The next is due one period after the jump, at 185000, which the two steps
  // below reach exactly.
  EXPECT_EQ(periodic.calls, 3);
  clock.AdvanceMs(29999);
  EXPECT_EQ(periodic.calls, 3);
  clock.AdvanceMs(1);
  EXPECT_EQ(periodic.calls, 4);
  EXPECT_EQ(timeKillEvent(tp), TIMERR_NOERROR);
  EXPECT_EQ(timeKillEvent(to), MMSYSERR_INVALPARAM);  // the one-shot is gone
}

}  // namespace
