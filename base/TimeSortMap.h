#pragma once
// The records of the timer wheels: MTLN::_TimeSortMapSingle (and its locked twin
// MTLT::_TimeSortMapSingle) with the task payload MTLN::_TaskPtrNode, the bucket __Node,
// the level and the wheel. Setting a wheel up, placing tasks, cascading between levels and
// advancing time are done by the runtime manager over these public fields.
//
// Task nodes are MTS::_DLinkNode of the task payload from one process-wide block pool per
// task type (blocks of 256). A bucket is a linked list of task nodes: tasks come out in
// the order they were placed; a task placed again leaves its old bucket first (AddTail).
//
// Threads: MTLN: one thread at a time. MTLT: each bucket and each of the wheel's lists
// takes its own critical section for every list operation; a task moved between buckets
// holds the target bucket's section while the source bucket's is taken.

#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>

#include "base/Array.h"
#include "base/ArrayAlloc.h"
#include "base/DLinkList.h"

namespace MTS::detail {

template <class T, class K, class Self>
struct TaskPtrNodeFields {
  using TimeType = K;
  using DataType = T;
  using Node = _DLinkNode<Self>;

  // function(user, time, task node); the user pointer is the object the function belongs to.
  struct _Handler {
    void* user = nullptr;
    void (*function)(void* user, K time, Node* node) = nullptr;

    void Call(K time, Node* node) const {
      if (function) function(user, time, node);
    }
  };

  K due{};                   // when the task falls due next
  K end{};                   // the last time a repeating task runs
  K interval{};              // repeat period; 0 (or less) runs once
  std::uint16_t fired = 0;   // 0 while a repeating task is placed again, 1 after its last run
  std::uint8_t skip = 0;     // nonzero: passed over when its bucket falls due
  unsigned char value[16] = {};  // bytes the handler hands to a variable by address
  T data{};                  // the object the task is about
  _Handler handler;          // replaces the wheel's handler when its function is set
};

template <class Task, bool Locked>
class TimeSortMapCore {
 public:
  using TimeType = typename Task::TimeType;
  using TaskNode = _DLinkNode<Task>;
  using _Handler = typename Task::_Handler;
  using NodePool = std::conditional_t<Locked, MTLT::_ArrayAlloc<TaskNode, 256>, MTLN::_ArrayAlloc<TaskNode, 256>>;
  using TaskList = std::conditional_t<Locked, MTLT::_DLinkList<Task>, MTLN::_DLinkList<Task>>;

  static constexpr unsigned kMinBuckets = 1024;

  // The one pool of this task type.
  static NodePool& GetNodePool() { return ProcessWide<NodePool>(); }

  // A bucket: a task list on the global pool of its task type.
  class __Node : public TaskList {
   public:
    __Node() : TaskList(&GetNodePool()) {}
    __Node(const __Node& source) : TaskList(source) {}
    __Node& operator=(const __Node& source) {
      TaskList::operator=(source);
      return *this;
    }
  };

  using Buckets = std::conditional_t<Locked, MTLT::_Array<__Node>, MTLN::_Array<__Node>>;

  struct _Level {
    // Room for at least kMinBuckets buckets, and for 1 << bits when that is more.
    _Level(TimeSortMapCore* owner, unsigned bits, unsigned levelShift) : shift(levelShift), wheel(owner) {
      buckets.Resize(BucketsFor(bits));
    }
    _Level(const _Level&) = delete;
    _Level& operator=(const _Level&) = delete;
    ~_Level() { next.reset(); }  // the coarser level goes first

    static unsigned BucketsFor(unsigned bits) {
      if (bits >= 32) throw std::bad_alloc();
      const unsigned wanted = 1u << bits;
      return wanted > kMinBuckets ? wanted : kMinBuckets;
    }
    unsigned GetBucketCount() const { return buckets.GetSize(); }
    // A bucket index outside the array yields an empty bucket.
    __Node& GetBucket(unsigned i) { return buckets.GetAt(i); }

    unsigned current = 0;     // index of the current bucket
    TimeType start{};         // start time of the current bucket
    unsigned shift = 0;       // time bits below this level
    Buckets buckets;
    std::unique_ptr<_Level> next;  // the coarser level, null for the last
    TimeSortMapCore* wheel;
  };

  TimeSortMapCore() = default;
  TimeSortMapCore(const TimeSortMapCore&) = delete;
  TimeSortMapCore& operator=(const TimeSortMapCore&) = delete;
  ~TimeSortMapCore() {
    spent.Clear();
    held.Clear();
    first.reset();
  }

  _Handler handler;               // the wheel's own handler
  unsigned count = 0;             // task nodes in the wheel
  std::unique_ptr<_Level> first;  // the finest level
  TaskList spent{&GetNodePool()};  // nodes of due buckets that were not placed again
  TaskList held{&GetNodePool()};   // a second list of task nodes, emptied with the wheel
};

}  // namespace MTS::detail

namespace MTLN {

template <class T, class K>
struct _TaskPtrNode : MTS::detail::TaskPtrNodeFields<T, K, _TaskPtrNode<T, K>> {};

template <class T, class K>
class _TimeSortMapSingle : public MTS::detail::TimeSortMapCore<_TaskPtrNode<T, K>, false> {};

}  // namespace MTLN

namespace MTLT {

template <class T, class K>
struct _TaskPtrNode : MTS::detail::TaskPtrNodeFields<T, K, _TaskPtrNode<T, K>> {};

template <class T, class K>
class _TimeSortMapSingle : public MTS::detail::TimeSortMapCore<_TaskPtrNode<T, K>, true> {};

}  // namespace MTLT
