/*
 * Checks the id allocators and two kinds of reference-counted holder through their public calls.
 * The allocator tests follow the order in which ids come back and compare the used and free counts
 * after each step. The holder tests pass a counter to the held object, whose destructor increments
 * it, so a missing or a double delete shows as a wrong number.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "base/AllocID.h"
#include "base/RAutoPoint.h"
#include "base/RAutoPointer.h"

namespace {

// Converts each id to unsigned, so allocators with different index types compare with the same
// vector type.
template <class Alloc>
std::vector<unsigned> Allocs(Alloc& ids, int n) {
  std::vector<unsigned> out;
  for (int i = 0; i < n; ++i) out.push_back(static_cast<unsigned>(ids.Alloc()));
  return out;
}

TEST(AllocID, ReleasedIdsComeBackOldestFirst) {
  MTLN::_AllocID<int> ids;
  EXPECT_EQ(Allocs(ids, 3), (std::vector<unsigned>{0, 1, 2}));
  ids.Free(1);
  ids.Free(0);
  // Ids 1 and 0 return in the order they were freed; only when the free list is empty is a new id,
  // 3, made.
  EXPECT_EQ(Allocs(ids, 3), (std::vector<unsigned>{1, 0, 3}));
  // 3 made, 2 freed and 3 taken again leave 4 in use.
  EXPECT_EQ(ids.GetUsedCount(), 4u);

  MTLT::_AllocID<int> locked;
  EXPECT_EQ(Allocs(locked, 2), (std::vector<unsigned>{0, 1}));
  locked.Free(0);
  EXPECT_EQ(Allocs(locked, 2), (std::vector<unsigned>{0, 2}));
}

TEST(AllocID, AllocAtFreesTheSkippedIdsInAscendingOrder) {
  MTLN::_AllocID<int, unsigned long> ids;
  // On an empty allocator this makes ids 0 to 5: 5 is live and the five below it go on the free
  // list.
  EXPECT_EQ(ids.AllocAt(5), 5ul);
  EXPECT_EQ(ids.GetCount(), 6u);
  EXPECT_EQ(ids.GetUsedCount(), 1u);
  EXPECT_EQ(ids.GetFreeCount(), 5u);
  EXPECT_EQ(ids.AllocAt(2), 2ul);  // taken off the free-id list
  EXPECT_EQ(ids.GetFreeCount(), 4u);
  EXPECT_EQ(ids.AllocAt(2), 2ul);  // live: nothing counted twice
  EXPECT_EQ(ids.GetUsedCount(), 2u);
  // Ids 0, 1, 3 and 4 empty the free list, with 2 missing because it is live; 6 is the first id
  // never made.
  EXPECT_EQ(Allocs(ids, 5), (std::vector<unsigned>{0, 1, 3, 4, 6}));

  MTLN::_AllocID<int> other;
  other.AllocAt(3);
  other.Free(3);
  EXPECT_EQ(Allocs(other, 4), (std::vector<unsigned>{0, 1, 2, 3}));  // skipped ids before a later release
}

TEST(AllocID, LookupsAndFreesOfIdsThatAreNotLive) {
  MTLN::_AllocID<const char*> ids;
  const unsigned id = ids.Alloc();
  ids.GetAt(id)->value = "kept";
  // GetCount is one past the highest id made, so this lookup is just out of range.
  EXPECT_EQ(ids.GetAt(ids.GetCount()), nullptr);
  ids.Free(id);
  EXPECT_EQ(ids.GetAt(id), nullptr);
  ids.Free(id);      // not live: ignored
  ids.Free(1000);    // never made: ignored
  EXPECT_EQ(ids.GetUsedCount(), 0u);
  // Had the second Free been counted, this would be 2 and the same id could be given out twice.
  EXPECT_EQ(ids.GetFreeCount(), 1u);
  EXPECT_EQ(ids.Alloc(), id);
  EXPECT_STREQ(ids.GetAt(id)->value, "kept");  // the value survives Free
}

// The counter lives outside the object, so a test can still read it after the delete.
struct Counted : MTS::_RAutoPointer {
  explicit Counted(int* deaths) : deaths_(deaths) {}
  ~Counted() override { ++*deaths_; }
  int* deaths_;
};

TEST(RAutoRef, HoldersCountAndTheLastReleaseDeletes) {
  int deaths = 0;
  auto* object = new Counted(&deaths);
  {
    MTS::_RAutoRef<Counted> holder;
    holder = object;
    holder = object;  // the object it already holds: nothing changes
    // A new object starts at 0 and the first holder brings it to 1, so assigning the same pointer
    // again must not add another.
    EXPECT_EQ(object->GetRefs(), 1);
    MTS::_RAutoRef<Counted> copy(holder);
    MTS::_RAutoRef<Counted> assigned;
    assigned = copy;
    // One each for holder, copy and assigned.
    EXPECT_EQ(object->GetRefs(), 3);
    copy.Release();
    EXPECT_EQ(copy.Get(), nullptr);  // a released holder is empty
    copy.Release();                  // so it never takes a count twice
    EXPECT_EQ(object->GetRefs(), 2);
    // A move hands over the count the source had, so the total stays at 2.
    MTS::_RAutoRef<Counted> moved(std::move(assigned));
    EXPECT_EQ(object->GetRefs(), 2);
    EXPECT_EQ(moved.Get(), object);
  }
  // Leaving the block releases holder and moved, which takes the count from 2 to 0 and deletes
  // once.
  EXPECT_EQ(deaths, 1);

  auto* first = new Counted(&deaths);
  auto* second = new Counted(&deaths);
  MTS::_RAutoRef<Counted> holder(first);
  holder = second;  // the first is released before the second is taken
  EXPECT_EQ(deaths, 2);
  EXPECT_EQ(holder->GetRefs(), 1);
  holder = nullptr;
  EXPECT_EQ(deaths, 3);

  // Lives on the stack, so it is never given to a holder, whose last release would delete it.
  Counted unheld(&deaths);
  EXPECT_FALSE(unheld.DropRef());  // a count of 0 is never taken below 0
  EXPECT_EQ(unheld.GetRefs(), 0);
  // Raises the source to 1, so a copy that took the count along would show 1 instead of 0.
  unheld.AddRef();
  Counted copy(unheld);  // a copy is a new object: no holder counts it yet
  EXPECT_EQ(copy.GetRefs(), 0);
  copy = unheld;
  EXPECT_EQ(copy.GetRefs(), 0);
}

TEST(RAutoRef, HoldersOnSeveralThreadsReleaseOnce) {
  int deaths = 0;
  auto* object = new Counted(&deaths);
  MTS::_RAutoRef<Counted> root(object);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // Takes its count on the main thread before the new thread starts, so root's release below
    // can't delete the object under a running thread.
    MTS::_RAutoRef<Counted> mine(root);
    threads.emplace_back([held = std::move(mine)]() mutable {
      for (int i = 0; i < 1000; ++i) {
        MTS::_RAutoRef<Counted> extra(held);
      }
    });
  }
  root.Release();
  // deaths is a plain int that the last releasing thread may write, so it is read only after every
  // join.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(deaths, 1);
}

// Has no counting base, unlike Counted: here the count is kept in the holder's record.
struct Service {
  explicit Service(int* deaths) : deaths_(deaths) {}
  ~Service() { ++*deaths_; }
  int* deaths_;
};

TEST(RAutoPoint, TheLastReleaseDestroysTheObjectAndEmptiesTheHolder) {
  using Point = MTLN::_RAutoPoint<Service>;
  int deaths = 0;
  // The pool is shared by all users of this type, so the test compares with the starting count,
  // not with 0.
  const unsigned records = Point::GetPool().GetCount();
  Point* holder = Point::Create(std::make_unique<Service>(&deaths));
  EXPECT_EQ(Point::GetPool().GetCount(), records + 1);
  // Adds no pool record: second shares the one holder points to, and the count goes to 2.
  Point* second = Point::AddRef(holder);
  EXPECT_EQ(holder->GetRefs(), 2);
  Point::Release(second);
  EXPECT_EQ(deaths, 0);
  ASSERT_NE(holder, nullptr);
  Point::Release(holder);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(holder, nullptr);
  // The last release also gives the record back to the pool, so the pointer must not be used
  // again; Release sets it to null.
  EXPECT_EQ(Point::GetPool().GetCount(), records);
  Point::Release(holder);  // an empty holder: nothing
}

}  // namespace
