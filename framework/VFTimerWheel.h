#pragma once
// VField::VFTimerWheel: the hierarchical timer-wheel rules over the records of
// MTLN::_TimeSortMapSingle / MTLT::_TimeSortMapSingle (base/TimeSortMap.h): setting a wheel
// up, placing tasks, cascading tasks from coarser to finer levels as their time comes,
// and advancing time while calling the handlers of due tasks.
//
// Level k of a wheel with b bits per level has max(1024, 2^b) buckets of 2^(k*b) time
// units each and starts where level k-1's range ends. A task sits on the coarsest level
// whose start is not after its due time. Tasks that ran out (or were skipped) go to the
// wheel's spent list, and NewTask takes its nodes from there before the pool.
//
// Threads: the wheel's owner (one thread). The locked map variant additionally takes each
// list's own lock for every list step.

#include <climits>
#include <cstdint>
#include <memory>
#include <type_traits>

#include "base/TimeSortMap.h"

namespace VField {

template <class Map>
class VFTimerWheel {
 public:
  using K = typename Map::TimeType;
  using TaskNode = typename Map::TaskNode;
  using Level = typename Map::_Level;
  using Bucket = typename Map::__Node;

  static constexpr unsigned kTimeBits = sizeof(K) * CHAR_BIT;

  // Number of levels: width / bits + 1, one more when bits divides the width.
  static unsigned LevelCount(unsigned bits) {
    if (bits == 0) return 0;
    return kTimeBits / bits + 1 + (kTimeBits % bits == 0 ? 1 : 0);
  }

  // Replaces the levels (tasks still placed go back to the pool) by fresh empty ones
  // starting at start.
  static void Setup(Map& map, K start, unsigned bits) {
    map.first.reset();
    map.count = 0;
    const unsigned levels = LevelCount(bits);
    Level* previous = nullptr;
    for (unsigned k = 0; k < levels; ++k) {
      const unsigned shift = k * bits;
      if (shift >= kTimeBits) break;
      auto level = std::make_unique<Level>(&map, bits, shift);
      if (previous) {
        level->start = Add(previous->start, Span(*previous));
      } else {
        level->start = start;
      }
      Level* raw = level.get();
      if (previous) {
        previous->next = std::move(level);
      } else {
        map.first = std::move(level);
      }
      previous = raw;
    }
  }

  // A task node for the wheel: a spent one when there is one, else a fresh one from the
  // pool, reset to a default task and on no list.
  static TaskNode* NewTask(Map& map) {
    TaskNode* node = map.spent.GetHead();
    if (node) {
      map.spent.Remove(node);
    } else {
      node = map.held.AddNew(nullptr);
      map.held.Remove(node);
    }
    node->payload = decltype(node->payload){};
    return node;
  }

  // Places a new task and counts it.
  static void Insert(Map& map, TaskNode* node) {
    if (!node || !map.first) return;
    ++map.count;
    Place(map, node);
  }

  // Runs every step from the first level's start up to now (inclusive).
  static void Advance(Map& map, K now) {
    Level* first = map.first.get();
    if (!first || Before(now, first->start)) return;
    std::uint64_t steps = static_cast<std::uint64_t>(static_cast<Unsigned>(Sub(now, first->start))) + 1;
    // An empty wheel that falls far behind (a new clock offset) starts again behind now
    // instead of stepping through every unit in between.
    if (map.count == 0 && steps > first->GetBucketCount() && first->next) {
      Setup(map, Add(now, 1), first->next->shift);  // level 1's shift is the bits per level
      return;
    }
    while (steps-- > 0) {
      Bucket& bucket = Step(map, *first);
      for (TaskNode* node = bucket.GetHead(); node;) {
        TaskNode* next = node->next;
        Fire(map, node, now);
        node = next;
      }
      // What is still in the bucket ran out: its nodes wait on the spent list for reuse.
      while (TaskNode* left = bucket.GetHead()) {
        if (map.count > 0) --map.count;
        map.spent.AddTail(left);
      }
    }
  }

 private:
  using Unsigned = std::make_unsigned_t<K>;

  static K One() { return static_cast<K>(1); }
  static K Add(K a, Unsigned b) { return static_cast<K>(static_cast<Unsigned>(a) + b); }
  static K Sub(K a, K b) { return static_cast<K>(static_cast<Unsigned>(a) - static_cast<Unsigned>(b)); }
  static bool Before(K a, K b) { return a < b; }
  static Unsigned Span(const Level& level) {
    return static_cast<Unsigned>(level.GetBucketCount()) << level.shift;
  }

  // The coarsest level whose start is not after due; level 0 when none is.
  static void Place(Map& map, TaskNode* node) {
    Level* target = map.first.get();
    for (Level* level = target; level; level = level->next.get()) {
      if (!Before(node->payload.due, level->start)) target = level;
    }
    const K from = Before(node->payload.due, target->start) ? target->start : node->payload.due;
    const unsigned buckets = target->GetBucketCount();
    std::uint64_t offset = static_cast<std::uint64_t>(static_cast<Unsigned>(Sub(from, target->start))) >> target->shift;
    // A due time beyond the level's range waits in its farthest bucket, from where the
    // cascade places it again.
    if (offset >= buckets) offset = buckets - 1;
    std::uint64_t index = offset + target->current;
    if (index >= buckets) index -= buckets;
    target->GetBucket(static_cast<unsigned>(index)).AddTail(node);
  }

  // Hands out the level's current bucket and moves the level on by one bucket; a coarser
  // level whose start this one has reached steps first and its bucket is placed again.
  static Bucket& Step(Map& map, Level& level) {
    if (Level* next = level.next.get(); next && !Before(level.start, next->start)) {
      Bucket& coarse = Step(map, *next);
      while (TaskNode* node = coarse.GetHead()) Place(map, node);
    }
    Bucket& out = level.GetBucket(level.current);
    if (++level.current >= level.GetBucketCount()) level.current = 0;
    level.start = Add(level.start, static_cast<Unsigned>(One()) << level.shift);
    return out;
  }

  static void Call(Map& map, TaskNode* node, K time) {
    if (node->payload.handler.function) {
      node->payload.handler.Call(time, node);
    } else {
      map.handler.Call(time, node);
    }
  }

  static void Fire(Map& map, TaskNode* node, K time) {
    auto& task = node->payload;
    if (task.skip) return;
    if (task.interval > 0 && task.fired == 0) {
      const K next = Add(task.due, static_cast<Unsigned>(task.interval));
      if (!Before(task.end, next)) {
        task.fired = 0;
        Call(map, node, time);
        task.due = next;
        Place(map, node);
        return;
      }
      Call(map, node, time);
      if (task.end != task.due) {
        task.due = task.end;
        task.fired = 1;
        Place(map, node);
      }
      return;
    }
    task.fired = 1;
    Call(map, node, time);
  }
};

}  // namespace VField
