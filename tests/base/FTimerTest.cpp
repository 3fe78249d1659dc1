/*
 * Runs real timers against a shared Probe and checks when callbacks may still happen. Start passes
 * the probe's address as the user value, Callback turns it back into a pointer and records its
 * progress, and the test thread waits on those records with Eventually. Most cases then stop,
 * destroy or restart the timer and compare call counts before and after a pause, so they depend on
 * real time passing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

#include "base/FTimer.h"
#include "support/Eventually.h"

namespace {

using namespace std::chrono_literals;

using testing_support::Eventually;

// Shared between the test thread and the timer's callback. What both sides touch during a run is
// atomic; the plain fields are set before Start and left alone afterwards.
struct Probe {
  std::atomic<int> calls{0};
  std::atomic<bool> inside{false};
  std::chrono::milliseconds work{0};
  std::atomic<bool> throwing{false};
  CFTimer* stopSelf = nullptr;             // Stop this timer from inside the callback
  std::unique_ptr<CFTimer>* destroySelf = nullptr;  // destroy it from inside
};

// The order matters to the waiting tests: inside rises before the sleep, calls goes up after it,
// and inside falls once any Stop or destruction has returned. The throw comes last, so a throwing
// call is still counted and doesn't leave inside set. After destroySelf only the probe is touched,
// since the timer is gone.
void Callback(DWORD_PTR user) {
  auto* probe = reinterpret_cast<Probe*>(user);
  probe->inside = true;
  std::this_thread::sleep_for(probe->work);
  ++probe->calls;
  if (probe->stopSelf) probe->stopSelf->Stop();
  if (probe->destroySelf) probe->destroySelf->reset();
  probe->inside = false;
  if (probe->throwing) throw std::runtime_error("dropped by the timer");
}

DWORD_PTR UserOf(Probe& probe) { return reinterpret_cast<DWORD_PTR>(&probe); }

TEST(FTimer, PeriodicCallsThenStopIsFinal) {
  CFTimer timer;
  timer.Stop();  // idle: nothing happens
  Probe probe;
  ASSERT_TRUE(timer.Start(2, 1, UserOf(probe), Callback, TIME_PERIODIC));
  EXPECT_TRUE(Eventually([&] { return probe.calls >= 3; }));
  timer.Stop();
  // Taken after Stop has returned, so an equal count after the pause means no callback was left
  // pending.
  const int calls = probe.calls;
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(probe.calls, calls);
  timer.Stop();  // a second stop is harmless

  // It may be started again after a stop.
  ASSERT_TRUE(timer.Start(2, 1, UserOf(probe), Callback, TIME_PERIODIC));
  EXPECT_TRUE(Eventually([&] { return probe.calls > calls; }));
}

TEST(FTimer, StopWaitsForTheRunningCallback) {
  Probe probe;
  probe.work = 100ms;
  CFTimer timer;
  ASSERT_TRUE(timer.Start(1, 1, UserOf(probe), Callback, TIME_PERIODIC));
  // Makes sure Stop is called in the middle of the 100 ms callback; otherwise it might find
  // nothing to wait for.
  ASSERT_TRUE(Eventually([&] { return probe.inside.load(); }));
  timer.Stop();
  EXPECT_FALSE(probe.inside);
  const int calls = probe.calls;
  EXPECT_GE(calls, 1);
  // Longer than the callback's 100 ms of work, so a call that started late would have time to
  // finish and be counted.
  std::this_thread::sleep_for(150ms);
  EXPECT_EQ(probe.calls, calls);
}

TEST(FTimer, DestructorWaitsAndNothingRunsAfterIt) {
  Probe probe;
  probe.work = 50ms;
  {
    // The inner block ends the timer's life while the probe lives on, so the probe can be read
    // after the destructor.
    CFTimer timer;
    ASSERT_TRUE(timer.Start(1, 1, UserOf(probe), Callback, TIME_PERIODIC));
    ASSERT_TRUE(Eventually([&] { return probe.inside.load(); }));
  }
  EXPECT_FALSE(probe.inside);
  const int calls = probe.calls;
  std::this_thread::sleep_for(80ms);
  EXPECT_EQ(probe.calls, calls);
}

TEST(FTimer, StopOrDestroyFromInsideItsOwnCallback) {
  Probe stopping;
  CFTimer timer;
  stopping.stopSelf = &timer;
  ASSERT_TRUE(timer.Start(1, 1, UserOf(stopping), Callback, TIME_PERIODIC));
  // Waits for both conditions because calls goes up before the callback stops its own timer;
  // inside falling shows that Stop returned instead of waiting for itself.
  ASSERT_TRUE(Eventually([&] { return stopping.calls >= 1 && !stopping.inside; }));
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(stopping.calls, 1);
  timer.Stop();

  Probe destroying;
  auto owned = std::make_unique<CFTimer>();
  destroying.destroySelf = &owned;
  ASSERT_TRUE(owned->Start(1, 1, UserOf(destroying), Callback, TIME_PERIODIC));
  // Once inside is false the callback is done with the pointer, so this thread can read owned
  // below.
  ASSERT_TRUE(Eventually([&] { return destroying.calls >= 1 && !destroying.inside; }));
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(destroying.calls, 1);
  EXPECT_EQ(owned, nullptr);
}

TEST(FTimer, ThrowingCallbackKeepsTheTimerStoppable) {
  Probe probe;
  probe.throwing = true;
  CFTimer timer;
  ASSERT_TRUE(timer.Start(1, 1, UserOf(probe), Callback, TIME_PERIODIC));
  EXPECT_TRUE(Eventually([&] { return probe.calls >= 3; }));
  timer.Stop();  // returns: the completion event was set again after each throw
}

TEST(FTimer, RestartReplacesTheRunningTimerAndRefusalsLeaveItIdle) {
  Probe first, second;
  CFTimer timer;
  ASSERT_TRUE(timer.Start(1, 1, UserOf(first), Callback, TIME_PERIODIC));
  ASSERT_TRUE(Eventually([&] { return first.calls >= 1; }));
  ASSERT_TRUE(timer.Start(1, 1, UserOf(second), Callback, TIME_PERIODIC));
  // Read after the second Start has returned; any later call for the first probe would make the
  // counts differ.
  const int firstCalls = first.calls;
  EXPECT_TRUE(Eventually([&] { return second.calls >= 2; }));
  EXPECT_EQ(first.calls, firstCalls);  // the first service timer is gone
  timer.Stop();

  // A first argument of 0 is refused with false, and the following Stop has to cope with a timer
  // that never started.
  EXPECT_FALSE(timer.Start(0, 1, UserOf(first), Callback, TIME_PERIODIC));
  timer.Stop();  // idle after a refusal

  Probe once;
  ASSERT_TRUE(timer.Start(1, 1, UserOf(once), Callback, TIME_ONESHOT));
  EXPECT_TRUE(Eventually([&] { return once.calls == 1; }));
  timer.Stop();  // the one-shot is gone already: the kill loop ends at once
}

}  // namespace
