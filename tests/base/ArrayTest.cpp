/*
 * Checks the growable arrays and counted lists by driving small instances and comparing capacity,
 * count and contents. Capacity (GetSize) and count (GetCount) are separate: GetAt reaches slots up
 * to the capacity, while Contents, GetFirst and GetLast on a list go by the count. An index beyond
 * the capacity yields a shared null element, reset whenever it is handed out, and several cases
 * write to it to show that nothing leaks into later reads. Growth, removal and copying are then
 * checked for element values, for aliasing and for locks that stay separate.
 */
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <thread>
#include <vector>

#include "base/Array.h"
#include "base/ArrayList.h"
#include "base/String.h"

namespace {

using IntList = MTLN::_ArrayList<int>;

// Stops at the count, so spare or vacated slots within the capacity don't show up in a comparison.
std::vector<int> Contents(IntList& list) {
  std::vector<int> out;
  for (unsigned i = 0; i < list.GetCount(); ++i) out.push_back(list.GetAt(i));
  return out;
}

// Grows by Add from the single initial slot, so the capacity follows the doubling: two values
// leave a full list of capacity 2, three values leave capacity 4 with one slot free.
IntList ListOf(std::initializer_list<int> values) {
  IntList list;
  for (int v : values) list.Add(v);
  return list;
}

// A record whose default constructor sets only one field, like several lobby records.
struct Sparse {
  // Leaves first and third unset, so a zero read from them has to come from how the storage was
  // made, not from this constructor.
  Sparse() : second(0) {}
  int first;
  short second;
  long long third;
};

TEST(Array, NewArrayHasOneReachableSlotAndNullBeyond) {
  MTLN::_ArrayList<int*> list;
  EXPECT_EQ(list.GetSize(), 1u);
  EXPECT_EQ(list.GetCount(), 0u);
  EXPECT_EQ(list.GetAt(0), nullptr);  // the initial slot, reachable although uncounted
  int x = 0;
  list.GetAt(0) = &x;
  EXPECT_EQ(list.GetAt(0), &x);
  EXPECT_EQ(list.GetAt(1), nullptr);  // the null element
  EXPECT_EQ(list.GetFirst(), nullptr);
  EXPECT_EQ(list.GetLast(), nullptr);
  list.Reserve(16);
  EXPECT_EQ(list.GetFirst(), nullptr);  // still empty: first and last stay null
  EXPECT_EQ(list.GetLast(), nullptr);
  EXPECT_EQ(list.GetAt(0), &x);  // Reserve keeps the elements

  // A plain array has no count, so its one slot is both first and last, where the list above
  // returns null for both.
  MTLN::_Array<int> array;
  EXPECT_EQ(array.GetFirst(), array.GetData());
  EXPECT_EQ(array.GetLast(), array.GetData());
}

TEST(Array, ListDoublesWhenFullAndGrowsFromZero) {
  IntList list;
  std::vector<unsigned> capacities;
  for (int i = 0; i < 5; ++i) {
    // The initial slot takes the first value; the second, third and fifth Add find the list full
    // and double it, which gives 1, 2, 4, 4, 8.
    list.Add(i * 10);
    capacities.push_back(list.GetSize());
  }
  EXPECT_EQ(capacities, (std::vector<unsigned>{1, 2, 4, 4, 8}));
  EXPECT_EQ(Contents(list), (std::vector<int>{0, 10, 20, 30, 40}));
  EXPECT_EQ(*list.GetFirst(), 0);
  EXPECT_EQ(*list.GetLast(), 40);

  IntList empty;
  // Doubling a capacity of 0 would stay at 0, so the next Add has to step to 1 before doubling can
  // work again.
  empty.Resize(0);
  EXPECT_EQ(empty.GetSize(), 0u);
  EXPECT_EQ(empty.GetAt(0), 0);  // nothing reachable: the null element
  empty.Add(7);
  EXPECT_EQ(empty.GetSize(), 1u);
  *empty.AddNew() = 8;
  EXPECT_EQ(empty.GetSize(), 2u);
  EXPECT_EQ(Contents(empty), (std::vector<int>{7, 8}));
}

TEST(Array, InsertAndRemove) {
  struct Case {
    const char* name;
    std::vector<int> start;
    bool insert;
    unsigned index;
    std::vector<int> expected;
  };
  // The insert flag picks the call: 99 is inserted at index, or the element at index is removed.
  // The count itself is a valid index for inserting but not for removing.
  const Case cases[] = {
      {"insert at 0", {1, 2}, true, 0, {99, 1, 2}},
      {"insert at count appends", {1, 2}, true, 2, {1, 2, 99}},
      {"insert beyond count is ignored", {1, 2}, true, 3, {1, 2}},
      {"insert into empty at 0", {}, true, 0, {99}},
      {"remove first", {1, 2, 3}, false, 0, {2, 3}},
      {"remove last", {1, 2, 3}, false, 2, {1, 2}},
      {"remove at count is ignored", {1, 2, 3}, false, 3, {1, 2, 3}},
      {"remove on empty is ignored", {}, false, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IntList list;
    for (int v : c.start) list.Add(v);
    if (c.insert) {
      list.InsertAt(c.index, 99);
    } else {
      list.RemoveAt(c.index);
    }
    EXPECT_EQ(Contents(list), c.expected);
  }

  IntList full = ListOf({1, 2});  // capacity 2, full
  // Growing and shifting happen in one call here: the capacity goes from 2 to 4 and both elements
  // move up by one.
  full.InsertAt(0, 0);
  EXPECT_EQ(full.GetSize(), 4u);
  EXPECT_EQ(Contents(full), (std::vector<int>{0, 1, 2}));

  IntList removed = ListOf({5, 6, 7});
  removed.RemoveAt(0);
  // Three Adds gave capacity 4, so index 2 is past the count of 2 but still reads the real slot,
  // not the null element.
  EXPECT_EQ(removed.GetAt(2), 0);  // the vacated slot holds the null element's value
}

TEST(Array, InsertingAnElementOfTheSameListIsSafe) {
  // The inserted value is an element that moves up, or a slot that growing releases.
  MTLN::_ArrayList<MTS::_String> list;
  list.Add("a");
  list.Add("b");  // full: capacity 2
  // The source sits at index 1, which both moves up and lies in storage that the full list gives
  // up, so its value has to be held before either happens.
  list.InsertAt(0, list.GetAt(1));
  list.Add(list.GetAt(0));  // full again: capacity 4 -> grows while reading
  ASSERT_EQ(list.GetCount(), 4u);
  EXPECT_STREQ(list.GetAt(0).GetString(), "b");
  EXPECT_STREQ(list.GetAt(1).GetString(), "a");
  EXPECT_STREQ(list.GetAt(2).GetString(), "b");
  EXPECT_STREQ(list.GetAt(3).GetString(), "b");
}

// Clear drops the count and leaves the elements in place, so AddNew returns a slot with its old
// value. A caller that needs a blank element has to assign one.
TEST(Array, AddNewReusesTheOldSlotAfterClear) {
  MTLN::_ArrayList<std::string> list;
  list.Add("kept");
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0u);
  EXPECT_EQ(*list.AddNew(), "kept");

  list.RemoveAll();  // a fresh storage of the same capacity
  EXPECT_EQ(list.GetSize(), 1u);
  EXPECT_EQ(*list.AddNew(), "");
}

TEST(Array, ReserveAndResize) {
  IntList list = ListOf({1, 2, 3, 4});
  // A request below the current capacity changes nothing; Resize is the call that can shrink.
  list.Reserve(2);
  EXPECT_EQ(list.GetSize(), 4u);
  list.Resize(6);
  EXPECT_EQ(list.GetSize(), 6u);
  EXPECT_EQ(list.GetAt(5), 0);  // new slots are value-initialised
  list.Resize(2);               // below the count: only the elements with a slot remain
  EXPECT_EQ(list.GetSize(), 2u);
  EXPECT_EQ(Contents(list), (std::vector<int>{1, 2}));
  // The count was cut from 4 to 2 along with the capacity, so the last element is now the one at
  // index 1.
  EXPECT_EQ(list.GetLast(), list.GetData() + 1);

  MTLN::_Array<Sparse> records;
  records.Resize(3);
  // Checks just the field the constructor sets; nothing is claimed about the others in real slots.
  for (unsigned i = 0; i < 3; ++i) {
    EXPECT_EQ(records.GetAt(i).second, 0);
  }
  EXPECT_EQ(records.GetAt(9).first, 0);  // the null element reads as zeros
  EXPECT_EQ(records.GetAt(9).third, 0);
}

TEST(Array, RefusedGrowthLeavesTheListAsItWas) {
  MTLN::_ArrayList<long long> list;
  list.Add(1);
  // The exception has to come before any member changes, because the same list is read again
  // afterwards and must still hold its one element.
  EXPECT_THROW(list.Reserve(0x40000000u), std::bad_alloc);  // 8 GB: beyond 32 bits
  EXPECT_EQ(list.GetSize(), 1u);
  EXPECT_EQ(list.GetCount(), 1u);
  EXPECT_EQ(list.GetAt(0), 1);
}

TEST(Array, NullElementIsResetOnEveryHandOutAndPerThread) {
  MTLN::_ArrayList<MTS::_String> list;
  // Index 50 is far beyond the single slot, so the write lands in the null element and the next
  // GetAt wipes it.
  list.GetAt(50) = "scribbled";
  EXPECT_TRUE(list.GetAt(50).IsEmpty());
  MTLN::_Array<int> numbers;
  numbers.GetAt(7) = 42;
  EXPECT_EQ(numbers.GetAt(8), 0);

  list.Add("x");
  list.Add("y");
  // Dirties the null element just before RemoveAt, which fills the vacated slot with the null
  // value. Without a reset at that point, "leak" would turn up in index 1.
  list.GetAt(99) = "leak";
  list.RemoveAt(0);
  EXPECT_TRUE(list.GetAt(1).IsEmpty());  // the refilled slot is not the written value

  MTS::_String* mine = &list.GetAt(1000);
  MTS::_String* theirs = nullptr;
  std::thread other([&] {
    theirs = &MTLN::_ArrayList<MTS::_String>::NullElement();
    *theirs = "other thread";
  });
  other.join();
  // Compares addresses only; the other thread has ended, so its element must not be read through
  // this pointer.
  EXPECT_NE(mine, theirs);
  EXPECT_TRUE(list.GetAt(1000).IsEmpty());
}

TEST(Array, ListCopiesCountedElementsAndBase) {
  MTLN::_ArrayList<MTS::_String> source;
  for (const char* s : {"a", "b", "c"}) source.Add(s);
  MTLN::_ArrayList<MTS::_String> copy(source);
  EXPECT_EQ(copy.GetSize(), source.GetSize());
  ASSERT_EQ(copy.GetCount(), 3u);
  copy.GetAt(0) = "changed";
  EXPECT_STREQ(source.GetAt(0).GetString(), "a");

  MTLN::_ArrayList<MTS::_String> target;
  // Eight Adds bring the capacity to 8, well above the source's 4, so the assignment has room to
  // spare and keeps it.
  for (int i = 0; i < 8; ++i) target.Add("t");
  target = source;  // capacity never shrinks here
  EXPECT_EQ(target.GetSize(), 8u);
  EXPECT_EQ(target.GetCount(), 3u);
  EXPECT_STREQ(target.GetAt(2).GetString(), "c");
  // Assigning to itself must not clear the elements before they are copied.
  target = target;
  EXPECT_EQ(target.GetCount(), 3u);

  MTLN::_ArrayList<int> assigned;
  const int src[] = {4, 5, 6, 7, 8};
  // The second argument is the capacity asked for and the third the number of elements; the larger
  // need wins, so all five values fit.
  assigned.Assign(src, 2, 5);  // more elements than the capacity asked for
  EXPECT_GE(assigned.GetSize(), 5u);
  EXPECT_EQ(Contents(assigned), (std::vector<int>{4, 5, 6, 7, 8}));
  assigned.Assign(src, 1, 2);
  EXPECT_EQ(Contents(assigned), (std::vector<int>{4, 5}));
}

TEST(Array, LockedArrayOfArraysCopiesInnerArraysWhenGrowing) {
  MTLT::_Array<MTLT::_Array<int>> table;
  // Slot 0 exists from the start, so the inner array can be sized before the outer one grows.
  table.GetAt(0).Resize(3);
  table.GetAt(0).GetAt(2) = 9;
  // Growing moves the outer array to new storage, so the inner array's size and its 9 at index 2
  // have to be carried over as a real copy.
  table.Reserve(4);
  EXPECT_EQ(table.GetSize(), 4u);
  EXPECT_EQ(table.GetAt(0).GetSize(), 3u);
  EXPECT_EQ(table.GetAt(0).GetAt(2), 9);
  EXPECT_NE(table.GetLock(), nullptr);

  MTLT::_ArrayList<int> locked;
  locked.Add(1);
  locked.Add(2);
  MTLT::_ArrayList<int> copy(locked);
  EXPECT_EQ(copy.GetCount(), 2u);
  EXPECT_EQ(copy.GetAt(1), 2);
  // A copy takes the elements but not the lock, so the two lists can be locked independently.
  EXPECT_NE(copy.GetLock(), locked.GetLock());
}

}  // namespace
