/*
 * Checks the bucketed task lists of the timer wheel, mostly in the MTLN variant and once in the
 * MTLT one. Tests build a wheel, hang levels on it, and place tasks in buckets; the node returned
 * by a placement is then moved, removed or passed to a handler. Nodes come from one pool reached
 * through a static call, so tests that check for leaks compare its count with a value read
 * beforehand. Packages stay plain locals that the tasks only point to.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/TimeSortMap.h"

namespace {

struct Package {
  int code = 0;
};

using Wheel = MTLN::_TimeSortMapSingle<Package*, unsigned>;
using Task = MTLN::_TaskPtrNode<Package*, unsigned>;
using TaskNode = Wheel::TaskNode;
using Bucket = Wheel::__Node;

// Walks the next links from the head, so the result shows both which tasks are in the bucket and
// their order.
std::vector<int> Codes(Bucket& bucket) {
  std::vector<int> out;
  for (TaskNode* node = bucket.GetHead(); node; node = node->next) out.push_back(node->payload.data->code);
  return out;
}

// The task is a local that ends with this call, while callers go on reading the payload through
// the returned node.
TaskNode* Place(Wheel::TaskList& bucket, Package* package, unsigned due) {
  Task task;
  task.due = due;
  task.data = package;
  return bucket.AddNew(&task);
}

TEST(TimeSortMap, BucketsKeepPlacingOrderAndMoveTasksOnce) {
  Wheel wheel;
  wheel.first = std::make_unique<Wheel::_Level>(&wheel, 12, 0);
  Bucket& early = wheel.first->GetBucket(5);
  Bucket& late = wheel.first->GetBucket(6);
  Package a{1};
  Package b{2};
  Package c{3};
  Place(early, &a, 5000);
  TaskNode* moving = Place(early, &b, 5000);  // the same due time: comes out second
  Place(early, &c, 5001);
  EXPECT_EQ(Codes(early), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(moving->owner, &early);

  late.AddTail(moving);  // placed again: it leaves its old bucket first
  EXPECT_EQ(Codes(early), (std::vector<int>{1, 3}));
  EXPECT_EQ(early.GetCount(), 2u);
  EXPECT_EQ(Codes(late), (std::vector<int>{2}));

  moving->owner->Remove(moving);  // taken off through its owner pointer
  EXPECT_EQ(late.GetCount(), 0u);
  // After Remove the node is in no bucket, so it is handed to Erase explicitly.
  late.Erase(moving);
}

TEST(TimeSortMap, LevelsHaveAtLeast1024Buckets) {
  Wheel wheel;
  // Small sizes are raised to the minimum: 4 bits would give 16 buckets but yields 1024, while 12
  // bits gives 1 << 12 = 4096.
  const struct {
    unsigned bits;
    unsigned buckets;
  } cases[] = {{0, 1024}, {4, 1024}, {10, 1024}, {12, 4096}};
  for (const auto& c : cases) {
    Wheel::_Level level(&wheel, c.bits, 0);
    EXPECT_EQ(level.GetBucketCount(), c.buckets) << c.bits;
  }
  Wheel::_Level level(&wheel, 4, 12);
  Package p{9};
  // With 1024 buckets the last valid index is 1023, so 1024 is the first one outside.
  Place(level.GetBucket(1024), &p, 0);  // outside the array: an empty bucket
  EXPECT_EQ(level.GetBucket(2000).GetCount(), 0u);
  EXPECT_EQ(level.GetBucket(3).GetPool(), &Wheel::GetNodePool());
}

TEST(TimeSortMap, CopyingABucketGivesTheCopyFreshNodes) {
  auto& pool = Wheel::GetNodePool();
  const unsigned before = pool.GetCount();
  {
    Bucket source;
    Package a{1};
    Package b{2};
    Place(source, &a, 1);
    Place(source, &b, 2);
    Bucket copy(source);
    EXPECT_EQ(Codes(copy), (std::vector<int>{1, 2}));
    EXPECT_NE(copy.GetHead(), source.GetHead());
    EXPECT_EQ(copy.GetHead()->owner, &copy);
    EXPECT_EQ(Codes(source), (std::vector<int>{1, 2}));
    // Two nodes in the source plus two in the copy.
    EXPECT_EQ(pool.GetCount(), before + 4);
  }
  EXPECT_EQ(pool.GetCount(), before);
}

struct Calls {
  std::vector<unsigned> times;
  static void Record(void* user, unsigned time, TaskNode* node) {
    // Adding the due time proves that both arguments arrived: 100 + 7 = 107, then 200 + 7 = 207.
    static_cast<Calls*>(user)->times.push_back(time + node->payload.due);
  }
};

TEST(TimeSortMap, HandlersCallOnlyWhenSetAndWheelsReturnTheirNodes) {
  auto& pool = Wheel::GetNodePool();
  const unsigned before = pool.GetCount();
  Calls calls;
  {
    Wheel wheel;
    wheel.first = std::make_unique<Wheel::_Level>(&wheel, 10, 0);
    wheel.first->next = std::make_unique<Wheel::_Level>(&wheel, 10, 10);
    Package p{1};
    TaskNode* node = Place(wheel.first->GetBucket(0), &p, 7);
    wheel.handler.Call(100, node);  // no function: nothing
    EXPECT_TRUE(calls.times.empty());
    wheel.handler = {&calls, &Calls::Record};
    wheel.handler.Call(100, node);
    node->payload.handler = {&calls, &Calls::Record};
    node->payload.handler.Call(200, node);
    EXPECT_EQ(calls.times, (std::vector<unsigned>{107, 207}));

    wheel.spent.AddTail(node);  // spent and held nodes go back with the wheel
    Place(wheel.held, &p, 0);
    // Moving the node to spent takes no new one, so only the held task adds to the count.
    EXPECT_EQ(pool.GetCount(), before + 2);
  }
  EXPECT_EQ(pool.GetCount(), before);
}

TEST(TimeSortMap, LockedWheelRecords) {
  struct Stage {
    int id = 0;
  };
  using Locked = MTLT::_TimeSortMapSingle<Stage*, long long>;
  Locked wheel;
  wheel.first = std::make_unique<Locked::_Level>(&wheel, 12, 0);
  auto& bucket = wheel.first->GetBucket(10);
  EXPECT_NE(bucket.GetLock(), nullptr);
  MTLT::_TaskPtrNode<Stage*, long long> task;
  // Needs more than 32 bits, so a narrowed due time would fail the last check.
  task.due = 1LL << 40;
  Stage stage{4};
  task.data = &stage;
  auto* node = bucket.AddNew(&task);
  wheel.first->GetBucket(11).AddTail(node);
  EXPECT_EQ(bucket.GetCount(), 0u);
  EXPECT_EQ(wheel.first->GetBucket(11).GetHead()->payload.data->id, 4);
  EXPECT_EQ(wheel.first->GetBucket(11).GetHead()->payload.due, 1LL << 40);
}

}  // namespace
