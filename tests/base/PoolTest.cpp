/*
 * Tests object pools: array pools that number their items and grow by blocks, node pools without
 * useful indexes, locked variants of both, and classes whose new and delete go through a pool.
 * Most tests call Alloc and Free, then read back the order, the index and the live count. Free
 * items form a queue, so a released item comes back after those already waiting. Live items form a
 * second list, newest first, which a dying pool follows to run the destructors that are still due.
 */
#include <gtest/gtest.h>

#include <new>
#include <set>
#include <thread>
#include <vector>

#include "base/ArrayAlloc.h"
#include "base/SystemAlloc.h"

namespace {

struct Item {
  int value = 0;
};

using Pool = MTLN::_ArrayAlloc<Item>;

// Frees nothing, so the n items stay live and a later call goes on from where this one stopped.
template <class AnyPool>
std::vector<unsigned> AllocIds(AnyPool& pool, int n) {
  std::vector<unsigned> ids;
  for (int i = 0; i < n; ++i) ids.push_back(pool.GetID(pool.Alloc()));
  return ids;
}

std::vector<unsigned> Range(unsigned from, unsigned to) {  // [from, to)
  std::vector<unsigned> out;
  for (unsigned i = from; i < to; ++i) out.push_back(i);
  return out;
}

TEST(Pool, HandsOutIndexesInOrderAndGrowsByBlocks) {
  Pool pool;
  EXPECT_EQ(pool.GetCount(), 0u);
  // The table has one entry even while no item is live.
  EXPECT_EQ(pool.GetItems().GetTableSize(), 1u);
  EXPECT_EQ(AllocIds(pool, 256), Range(0, 256));
  // Items 0 to 255 use up the first block, so this call adds a second one and the total becomes 2
  // * 256 = 512.
  EXPECT_EQ(pool.GetID(pool.Alloc()), 256u);
  EXPECT_EQ(pool.GetItems().GetTableSize(), 2u);
  EXPECT_EQ(pool.GetItems().GetTotal(), 512u);
  EXPECT_EQ(pool.GetCount(), 257u);

  MTLN::_ArrayAlloc<Item, 1024> packages;
  EXPECT_EQ(AllocIds(packages, 1025).back(), 1024u);
}

TEST(Pool, ReleasedItemsAreReusedFirstInFirstOut) {
  Pool pool;
  Item* a = pool.Alloc();
  Item* b = pool.Alloc();
  pool.Alloc();
  pool.Free(b);
  pool.Free(a);
  // The queue holds 3 to 255 when b (1) and then a (0) join its tail. That gives 253 untouched
  // items, then 1 and 0, and the 256th call needs a new block, which starts at 256.
  std::vector<unsigned> expected = Range(3, 256);
  expected.push_back(1);
  expected.push_back(0);
  expected.push_back(256);
  EXPECT_EQ(AllocIds(pool, 256), expected);
}

TEST(Pool, AllocAtCreatesOnlyTheWantedBlock) {
  Pool pool;
  // 1000 / 256 is 3, so the item lies in block 3 (768 to 1023). The table grows to four entries,
  // with 1 and 2 left empty.
  Item* item = pool.AllocAt(1000);
  EXPECT_EQ(pool.GetID(item), 1000u);
  EXPECT_TRUE(pool.IsUsed(item));
  EXPECT_EQ(pool.GetItems().GetTableSize(), 4u);
  EXPECT_TRUE(pool.GetItems().IsBlock(3));
  EXPECT_FALSE(pool.GetItems().IsBlock(1));
  EXPECT_FALSE(pool.GetItems().IsBlock(2));

  // Block 0 is queued ahead of block 3, whose item 1000 is already live: 256 + 255 = 511 items
  // before another block is needed.
  std::vector<unsigned> expected = Range(0, 256);
  for (unsigned i : Range(768, 1024)) {
    if (i != 1000) expected.push_back(i);
  }
  EXPECT_EQ(AllocIds(pool, 511), expected);
  EXPECT_EQ(pool.GetID(pool.Alloc()), 256u);  // the lowest missing block comes first
  EXPECT_TRUE(pool.GetItems().IsBlock(1));
  EXPECT_FALSE(pool.GetItems().IsBlock(2));

  const unsigned count = pool.GetCount();
  EXPECT_EQ(pool.AllocAt(1000), item);  // live: returned unchanged, not counted again
  EXPECT_EQ(pool.GetCount(), count);
  // Index 300 lies in block 1, which the Alloc of item 256 has just created, so this is a real
  // free item and not the null item.
  Item* free10 = pool.GetAt(300);
  EXPECT_FALSE(pool.IsUsed(free10));
  EXPECT_EQ(pool.AllocItem(free10), free10);  // a free item taken from the middle of the list
  EXPECT_TRUE(pool.IsUsed(free10));
  EXPECT_EQ(pool.GetCount(), count + 1);
}

TEST(Pool, FreeAndLookupsOfItemsThatAreNotLive) {
  Pool pool;
  Item* item = pool.Alloc();
  pool.Free(item);
  pool.Free(item);  // the second Free changes nothing
  EXPECT_EQ(pool.GetCount(), 0u);
  EXPECT_EQ(pool.GetID(pool.Alloc()), 1u);  // item 0 went to the tail exactly once

  Item* missing = pool.GetAt(5000);  // a block that does not exist: the null item
  EXPECT_FALSE(pool.IsUsed(missing));
  missing->value = 77;
  EXPECT_EQ(pool.GetAt(6000)->value, 0);  // a write reaches no later lookup
  pool.Free(missing);                    // no owner: ignored
  // The null item is handed back without becoming live, so the count still covers item 1 alone.
  EXPECT_EQ(pool.AllocItem(missing), missing);
  EXPECT_EQ(pool.GetCount(), 1u);
  pool.Free(nullptr);
}

TEST(Pool, UsedListWalksNewestFirst) {
  Pool pool;
  Item* a = pool.Alloc();
  Item* b = pool.Alloc();
  Item* c = pool.Alloc();
  // GetNextUsed reads the link of the item it is given, so an item must not be freed before the
  // walk has moved past it.
  auto walk = [&] {
    std::vector<Item*> seen;
    for (Item* it = pool.GetFirstUsed(); it; it = pool.GetNextUsed(it)) seen.push_back(it);
    return seen;
  };
  EXPECT_EQ(walk(), (std::vector<Item*>{c, b, a}));
  pool.Free(b);
  EXPECT_EQ(walk(), (std::vector<Item*>{c, a}));
  pool.Free(c);
  EXPECT_EQ(walk(), (std::vector<Item*>{a}));
}

// Counts destructor runs, so that a missed or doubled destruction shows in the total. With partner
// set, one destructor destroys and frees another object while the pool may be in the middle of its
// own teardown.
struct Counted {
  static int destroyed;
  Counted* partner = nullptr;
  MTLN::_ArrayAlloc<Counted>* pool = nullptr;
  ~Counted() {
    ++destroyed;
    // A destructor that releases another object of the same pool.
    if (partner) {
      partner->~Counted();
      pool->Free(partner);
    }
  }
};
int Counted::destroyed = 0;

TEST(Pool, DestroyingAPoolDestroysEveryLiveObjectOnce) {
  Counted::destroyed = 0;
  {
    MTLN::_ArrayAlloc<Counted> pool;
    std::vector<Counted*> objects;
    // 300 objects spread over two blocks of 256, so the teardown has to reach both.
    for (int i = 0; i < 300; ++i) objects.push_back(new (pool.Alloc()) Counted());
    pool.Free(objects[10]);  // released without its destructor: never destroyed by the pool
    objects[21]->partner = objects[20];  // 21 is destroyed first (newest first)
    objects[21]->pool = &pool;
  }
  // 300 less the one freed by hand. Object 20 is counted once, through its partner: Free took it
  // off the live list before the pool got to it.
  EXPECT_EQ(Counted::destroyed, 299);

  Counted::destroyed = 0;
  {
    MTLN::_SystemAlloc<Counted> nodes;
    for (int i = 0; i < 5; ++i) new (nodes.Alloc()) Counted();
    // A sixth node is taken and given back without an object in it, so only five destructors may
    // run.
    nodes.Free(nodes.Alloc());
  }
  EXPECT_EQ(Counted::destroyed, 5);
}

TEST(Pool, FreeGivenToTheWrongPoolReachesItsOwner) {
  Pool first;
  Pool second;
  Item* item = first.Alloc();
  // The item leads Free to the pool it came from, so the count drops in first although second was
  // called.
  second.Free(item);
  EXPECT_EQ(first.GetCount(), 0u);
  EXPECT_FALSE(first.IsUsed(item));

  MTLN::_SystemAlloc<Item> nodes;
  MTLN::_SystemAlloc<Item> others;
  Item* node = nodes.Alloc();
  others.Free(node);
  EXPECT_EQ(nodes.GetCount(), 0u);
  first.Free(nodes.Alloc());  // across pool kinds as well
  EXPECT_EQ(nodes.GetCount(), 0u);
}

TEST(Pool, NodePoolRecyclesFirstInFirstOut) {
  MTLN::_SystemAlloc<Item> nodes;
  Item* a = nodes.Alloc();
  Item* b = nodes.Alloc();
  EXPECT_NE(a, b);
  nodes.Free(b);
  nodes.Free(a);
  // Released nodes are reused before new ones are made, and b was released before a.
  EXPECT_EQ(nodes.Alloc(), b);
  EXPECT_EQ(nodes.Alloc(), a);
  EXPECT_EQ(nodes.GetCount(), 2u);
  Item* c = nodes.AllocAt(123);  // the index is ignored
  EXPECT_TRUE(nodes.IsUsed(c));
  EXPECT_EQ(nodes.AllocItem(c), c);  // live: unchanged
  EXPECT_EQ(nodes.GetCount(), 3u);
  EXPECT_EQ(&MTLN::_SystemAlloc<Item>::GetInstance(), &MTLN::_SystemAlloc<Item>::GetInstance());
}

TEST(Pool, LockedPoolsServeSeveralThreads) {
  MTLT::_ArrayAlloc<Item> pool;
  MTLT::_SystemAlloc<Item> nodes;
  std::vector<std::thread> threads;
  std::vector<std::vector<Item*>> kept(4);
  for (int t = 0; t < 4; ++t) {
    // Each thread works on its own kept[t], so the pools are the only objects the threads change
    // in common.
    threads.emplace_back([&, t] {
      for (int round = 0; round < 200; ++round) {
        Item* item = pool.Alloc();
        item->value = t;
        kept[t].push_back(item);
        // In every odd round the oldest kept item goes back. A thread takes 200 and returns 100,
        // which leaves 4 * 100 = 400 live items.
        if (round % 2) {
          pool.Free(kept[t].front());
          kept[t].erase(kept[t].begin());
        }
        nodes.Free(nodes.Alloc());
      }
    });
  }
  for (auto& thread : threads) thread.join();
  std::set<unsigned> ids;
  for (int t = 0; t < 4; ++t) {
    for (Item* item : kept[t]) {
      // Another thread's number here would mean that one item was handed out twice; a repeated
      // index would likewise shrink the set below 400.
      EXPECT_EQ(item->value, t);
      ids.insert(pool.GetID(item));
    }
  }
  EXPECT_EQ(ids.size(), 400u);
  EXPECT_EQ(pool.GetCount(), 400u);
  EXPECT_EQ(nodes.GetCount(), 0u);
}

struct Pooled : MTS::_PoolObject<Pooled> {
  explicit Pooled(int v) : value(v) {}
  int value;
};

// Inherits the pooled operator new, but its 64 extra bytes do not fit an item sized for Pooled, so
// new throws instead of overrunning the item.
struct TooLarge : Pooled {
  TooLarge() : Pooled(0) {}
  char extra[64] = {};
};

TEST(Pool, PooledClassesAllocateFromTheirPool) {
  auto& pool = Pooled::GetPool();
  // The pool belongs to the class and outlives this test, so counts are compared with the starting
  // value and not with 0.
  const unsigned before = pool.GetCount();
  auto* object = new Pooled(5);
  EXPECT_TRUE(pool.IsUsed(object));
  EXPECT_EQ(pool.GetCount(), before + 1);
  delete object;
  EXPECT_EQ(pool.GetCount(), before);

  // The number in parentheses picks the index of the item, as AllocAt does.
  auto* placed = new (700u) Pooled(6);
  EXPECT_EQ(pool.GetID(placed), 700u);
  delete placed;

  EXPECT_THROW(new TooLarge(), std::bad_alloc);
  EXPECT_EQ(pool.GetCount(), before);
}

}  // namespace
