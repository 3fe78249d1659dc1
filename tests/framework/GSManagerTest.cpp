/*
 * Drives the frame step and the timer wheel through times the tests choose, so nothing here waits
 * for real time. The manager tests move a TestClock, call Run and read back the frame times, the
 * averaged frame rate or the command queue. The wheel tests use no manager: they call Setup,
 * insert tasks, move the wheel on with Advance and compare the due times that Fired collected.
 * Setup comes first, as it fixes the time from which the levels count.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/HighResClock.h"
#include "framework/VFGSManager.h"
#include "framework/VFNetDispatcher.h"
#include "framework/VFTimerWheel.h"
#include "tests/framework/RuntimeTestSupport.h"

namespace {

using runtime_test::TestClock;
using runtime_test::TestManager;
using Wheel = VField::VFTimerWheel<VField::VFCommandWheel>;
using VField::VFCommandTaskNode;
using VField::VFCommandWheel;

class GSManagerTest : public ::testing::Test {
 protected:
  // The clock is one shared instance, so an offset left set elsewhere would shift the exact times
  // checked below.
  void SetUp() override { HighResClock::GetInstance().SetOffsetRef(nullptr); }
};

TEST_F(GSManagerTest, RunTakesTheSynchronisedClock) {
  TestClock time(1'000'000'000'000);  // 1000 s
  TestManager manager;
  manager.Run(0);
  EXPECT_FLOAT_EQ(manager.GetCurrentTime(), 1000.0f);
  EXPECT_FLOAT_EQ(manager.GetPreviousTime(), 1000.0f);  // the first frame has no earlier one
  time.AdvanceMs(10);
  manager.Run(0);
  EXPECT_FLOAT_EQ(manager.GetPreviousTime(), 1000.0f);
  EXPECT_FLOAT_EQ(manager.GetCurrentTime(), 1000.01f);
  manager.Run(2000.0f);  // a given time wins
  EXPECT_FLOAT_EQ(manager.GetCurrentTime(), 2000.0f);
}

TEST_F(GSManagerTest, FrameRateAveragesWholeSeconds) {
  TestClock time(500'000'000'000);
  TestManager manager;
  for (int i = 0; i < 40; ++i) {  // 40 frames within the first second
    // The frame runs before the clock moves, so the last of the 40 starts at 39 * 24 = 936 ms and
    // no second is complete yet.
    manager.Run(0);
    time.AdvanceMs(24);
  }
  EXPECT_EQ(manager.GetFramesPerSecond(), 0u);
  time.Set(501'000'000'000);
  manager.Run(0);  // frame 41 closes the second
  EXPECT_EQ(manager.GetFramesPerSecond(), 41u);
  for (int i = 0; i < 20; ++i) {
    time.AdvanceMs(45);
    manager.Run(0);
  }
  time.Set(502'000'000'000);
  manager.Run(0);
  EXPECT_EQ(manager.GetFramesPerSecond(), (21u + 41u) / 2);

  time.Set(400'000'000'000);  // the clock went back: the second starts again
  manager.Run(0);
  EXPECT_EQ(manager.GetFramesPerSecond(), 0u);
  EXPECT_EQ(manager.GetFrameCounter(), 1u);
}

TEST(TimerWheel, SetupBuildsThreeLevelsFor32BitTimes) {
  VFCommandWheel wheel;
  Wheel::Setup(wheel, 1000, 12);
  // Each level begins where the one below ends: 4096 buckets of one unit, then 4096 buckets of
  // 4096 units. Shift 24 leaves 8 of 32 bits, so no fourth level is needed.
  const std::vector<std::pair<unsigned, unsigned>> expected = {
      {1000u, 0u}, {1000u + 4096u, 12u}, {1000u + 4096u + 4096u * 4096u, 24u}};
  std::vector<std::pair<unsigned, unsigned>> levels;
  for (auto* level = wheel.first.get(); level; level = level->next.get()) {
    EXPECT_EQ(level->GetBucketCount(), 4096u);
    levels.emplace_back(level->start, level->shift);
  }
  EXPECT_EQ(levels, expected);
}

struct Fired {
  std::vector<unsigned> times;
  static void Handler(void* user, unsigned now, VFCommandTaskNode* node) {
    static_cast<Fired*>(user)->times.push_back(node->payload.due);
  }
};

void Step(VFCommandWheel& wheel, unsigned from, unsigned to) {
  // Steps of 7 from 5000 land on none of 5100, 5200 and 5250, so a task has to fire when its time
  // is passed, not just when it is hit.
  for (unsigned t = from; t <= to; t += 7) Wheel::Advance(wheel, t);
  Wheel::Advance(wheel, to);
}

TEST(TimerWheel, TasksFireOnTimeOnEveryLevelAndSpentNodesAreReused) {
  struct Case {
    unsigned due;
    unsigned interval;
    unsigned end;
    std::vector<unsigned> fired;  // due times seen by the handler
  };
  // With a start of 4990, level 0 ends at 9085 and level 1 takes over at 9086, so 9990 begins
  // there. After 5200 the periodic task would be due at 5300, past its end, and gets its last call
  // at 5250 instead.
  const Case cases[] = {
      {5000, 0, 0, {5000}},                        // level 0
      {5000, 100, 5250, {5000, 5100, 5200, 5250}},  // periodic with a final call at its end
      {4990 + 5000, 0, 0, {9990}},                 // level 1, cascades down
      {4990 + 4096 + 4096 * 4096 + 300, 0, 0, {4990 + 4096 + 4096 * 4096 + 300}},  // level 2
  };
  for (const Case& c : cases) {
    VFCommandWheel wheel;
    Fired fired;
    Wheel::Setup(wheel, 4990, 12);
    wheel.handler = {&fired, &Fired::Handler};
    VFCommandTaskNode* node = Wheel::NewTask(wheel);
    node->payload.due = c.due;
    node->payload.interval = c.interval;
    node->payload.end = c.end;
    Wheel::Insert(wheel, node);
    const unsigned last = c.fired.back();
    Wheel::Advance(wheel, c.due - 1);
    EXPECT_TRUE(fired.times.empty()) << c.due;
    if (last - c.due < 1000) {
      Step(wheel, c.due, last + 50);
    } else {
      Wheel::Advance(wheel, last + 50);
    }
    EXPECT_EQ(fired.times, c.fired) << c.due;
    EXPECT_EQ(wheel.count, 0u);
    EXPECT_EQ(wheel.spent.GetCount(), 1u);
    EXPECT_EQ(Wheel::NewTask(wheel), node);  // the spent node comes back first
    EXPECT_EQ(wheel.spent.GetCount(), 0u);
    // The node is now in neither the wheel nor the spent list, so the test has to dispose of it
    // itself.
    VFNetDispatcher::DiscardTask(node);
  }
}

TEST_F(GSManagerTest, CommandQueueDropsSkippedTasks) {
  TestClock time(10'000'000'000);
  TestManager manager;
  VFCommandTaskNode* skipped = manager.GetCommandQueue().AddNew(nullptr);
  skipped->payload.skip = 1;
  manager.Run(0);
  EXPECT_EQ(manager.GetCommandQueue().GetCount(), 0u);
}

}  // namespace

namespace {

TEST(TimerWheel, AnEmptyWheelCatchesUpWithAJumpAtOnce) {
  VFCommandWheel wheel;
  Wheel::Setup(wheel, 1000, 12);
  Wheel::Advance(wheel, 4'000'000'000u);
  // The start is the first time not yet handled, one past the time given to Advance.
  EXPECT_EQ(wheel.first->start, 4'000'000'001u);
  Fired fired;
  wheel.handler = {&fired, &Fired::Handler};
  VFCommandTaskNode* node = Wheel::NewTask(wheel);
  node->payload.due = 4'000'000'100u;
  Wheel::Insert(wheel, node);
  Wheel::Advance(wheel, 4'000'000'200u);
  EXPECT_EQ(fired.times, std::vector<unsigned>{4'000'000'100u});
}

}  // namespace
