#pragma once
// VFNetDispatcher: the process-wide queue of command packages between the connections'
// receive threads and the tick thread. Receive threads (and the connect and close paths)
// append packages to the incoming list under the dispatcher lock; once per tick the
// runtime manager lets the dispatcher execute them in arrival order: a package goes first
// to the event handler registered for its (command code, sub-command), otherwise to the
// prototype command object of its code; executed packages are recycled into the free list
// at the end of the tick, so a warm dispatcher allocates nothing per message.
//
// A package moves: pool or free -> incoming -> work -> done (or kept) -> free.
//
// The lock and the lists are the dispatcher's own: packages enter and leave the lists only
// through the operations below, so each is on exactly one list at any time.
//
// Threads:
// - QueueNewBuffer, TakeFreeBuffer: any thread, with a QueueLock held by the caller until
//   the package is filled. QueueCopy, MoveIncomingToWork, CountPackages: any thread (they
//   lock).
// - DispatchIncoming, DispatchPending, RunTask, RecycleBuffers, Execute and MoveToDone:
//   the tick thread, which alone moves the packages of the work, kept and done lists (a
//   keeper that releases a package from another thread does so while the tick thread
//   waits for it). The lock is taken only to move the shared lists and around each
//   event-handler call; prototypes run without it, so receive threads never wait for a
//   command's OnReceive.
// - Event handlers run on the tick thread with the lock held: they must not wait for
//   another thread.
// - SetEventHandler: at start-up, before connections exist (takes no lock).

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "base/AllocID.h"
#include "base/Array.h"
#include "base/ArrayAlloc.h"
#include "base/Lock.h"
#include "framework/VFRNetBuffer.h"

namespace VField {

class VFGSManager;
class VFNCBase;
class VFPureDevice;

// An event handler: function(user, payload, length); its result is not used.
struct VFOnNetEvt {
  void* user = nullptr;
  int (*function)(void* user, std::uint8_t* payload, int length) = nullptr;
};

// A system-command slot with a time-out (seconds).
struct RSysCmdInfo : MTS::_PoolObject<RSysCmdInfo> {
  std::uint32_t slotId = 0;
  std::uint32_t clockCheck = 0;
  float startTime = 0.0f;
  float timeout = 0.0f;
};

}  // namespace VField

class VFNetDispatcher {
 public:
  using Package = VField::VFRNetBuffer;
  using PackageList = VField::VFRNetBufferList;
  using HandlerRow = MTLT::_Array<VField::VFOnNetEvt>;
  using HandlerTable = MTLT::_Array<HandlerRow>;
  using Slots = MTLT::_AllocID<VField::RSysCmdInfo*, unsigned>;

  // The seven package lists, for counting (CountPackages).
  enum class ListId { kIncoming, kPending, kProcessing, kDone, kFree, kWork, kKept };

  // Holds the dispatcher lock for its scope: a thread that fills a package it took with
  // QueueNewBuffer keeps it until payload, length and source are set, so the tick thread
  // never fetches a half-filled package. The lock is recursive; a holder must not wait
  // for another thread.
  class QueueLock {
   public:
    explicit QueueLock(VFNetDispatcher& dispatcher) : dispatcher_(dispatcher) {
      dispatcher_.PrefetchFree();
      dispatcher_.m_lock.Enter();
    }
    ~QueueLock() {
      VField::VFRNetBufferNode* head = dispatcher_.m_free.GetHead();
      dispatcher_.m_lock.Leave();
      dispatcher_.SetFreeHint(head);
    }
    QueueLock(const QueueLock&) = delete;
    QueueLock& operator=(const QueueLock&) = delete;

   private:
    VFNetDispatcher& dispatcher_;
  };

  static VFNetDispatcher& GetInstance();

  VFNetDispatcher(const VFNetDispatcher&) = delete;
  VFNetDispatcher& operator=(const VFNetDispatcher&) = delete;

  // A package with a prepared head on no list: the free list's first, else a new one.
  // Null only when no memory is left. The tick thread gives a package it took back
  // through the manager's ReleasePackage, which recycles it.
  Package* TakeFreeBuffer();
  // TakeFreeBuffer, appended to the incoming list. Hold a QueueLock from before this call
  // until payload, length and source are filled: the call works under it and does not
  // take the lock again.
  Package* QueueNewBuffer();
  // QueueNewBuffer filled under the lock with a copy of length bytes of data (a message
  // shorter than three bytes reads as zeros past its end), the source and its serial
  // number. Null, and nothing queued, when length is outside 1 to the payload size or no
  // memory is left.
  Package* QueueCopy(const void* data, int length, VField::VFPureDevice* source, std::uint64_t sourceSerial = 0);

  void SetEventHandler(std::uint16_t code, std::uint8_t sub, const VField::VFOnNetEvt& handler);
  // 0 when a handler ran, -1 when (code, sub) has none.
  int CallEventHandler(std::uint8_t* payload, int length);

  // While stopping, a dispatch under way handles no further package: the rest of its
  // batch is released unhandled, so that a program's stop does not wait for everything a
  // flooding server has sent. Set by the thread that stops the program, cleared once the
  // dispatching thread has ended.
  void SetStopping(bool stopping) { m_stopping.store(stopping, std::memory_order_relaxed); }
  bool IsStopping() const { return m_stopping.load(std::memory_order_relaxed); }

  void DispatchIncoming(VField::VFGSManager* manager);
  int Execute(VField::VFGSManager* manager, VField::VFNCBase* prototype, Package* package);
  void DispatchPending(VField::VFGSManager* manager);
  int RunTask(VField::VFGSManager* manager, VField::VFCommandTaskNode* task, int flag, std::uintptr_t argument);
  void RecycleBuffers();
  void ExpireSlot(unsigned index);

  // The two package operations a runtime manager provides (FetchPackages, ReleasePackage),
  // in their standard form; with them every package is on exactly one list (a package
  // from TakeFreeBuffer on none until it is queued or released).
  // Moves the whole incoming list, in order, to the end of the work list under the lock;
  // true when at least one package moved.
  bool MoveIncomingToWork();
  // Takes a pooled package off whichever list holds it and appends it to the done list.
  // The tick thread (see above).
  void MoveToDone(Package* package);

  // Takes a task off the list that holds it and out of its package's attached-task list,
  // and gives its node back to the task pool.
  static void DiscardTask(VField::VFCommandTaskNode* task);

  // The number of packages on one list, read under the lock.
  unsigned CountPackages(ListId list) const;
  const HandlerTable& GetHandlerTable() const { return m_handlers; }
  Slots& GetSlots() { return m_slots; }
  VField::VFGSManager* GetOwner() const { return m_pOwner; }
  void SetOwner(VField::VFGSManager* owner) { m_pOwner = owner; }

 private:
  VFNetDispatcher();
  ~VFNetDispatcher();

  static int IgnorePackage(void* user, std::uint8_t* payload, int length) { return 0; }
  // TakeFreeBuffer with the lock already held.
  Package* TakeFreeLocked();
  // Starts loading the package the next TakeFreeBuffer is likely to get, before the lock
  // is taken, so that the lock is not held while it comes from memory.
  void PrefetchFree() const;
  // Publishes the free list's first package, read under the lock, for PrefetchFree. It is
  // called once the lock is left: the threads waiting for the lock read the hint, and a
  // store to it under the lock would wait for their copies to be taken away.
  void SetFreeHint(VField::VFRNetBufferNode* head) { m_freeHint.store(head, std::memory_order_relaxed); }
  void Release(VField::VFGSManager* manager, Package* package);
  const PackageList& ListOf(ListId list) const;

  // The receive threads' fields and the tick thread's are kept on cache lines of their
  // own: a receive thread holding the lock works on the lock and the incoming and free
  // lists, and neither the threads that read the hint while they wait for the lock nor a
  // spinning tick that reads its own lists (or finds nothing queued) take those lines
  // away from it.
  static constexpr std::size_t kCacheLine = 64;

  // The lock is declared first: it outlives the lists and the tables. It guards the seven
  // lists and is held around every event handler.
  alignas(kCacheLine) mutable MTS::_Lock m_lock;
  PackageList m_incoming;
  PackageList m_free;
  // The free list's first package as last seen under the lock (stored just after it is
  // left): only a hint for PrefetchFree (it may have been taken since, or be older than
  // another thread's; prefetching never reads it).
  alignas(kCacheLine) std::atomic<VField::VFRNetBufferNode*> m_freeHint{nullptr};
  // Set under the lock when a package joins an incoming list that had none since the last
  // move (it is written only then), cleared under it when the list moves: a tick reads it
  // without the lock to skip an empty list.
  alignas(kCacheLine) std::atomic<bool> m_incomingQueued{false};
  // Written only when the program stops; read by the tick thread for every package.
  alignas(kCacheLine) std::atomic<bool> m_stopping{false};
  // The tick thread's lists.
  PackageList m_pending;
  PackageList m_processing;
  PackageList m_done;
  PackageList m_work;
  PackageList m_kept;
  HandlerTable m_handlers;
  Slots m_slots;
  VField::VFGSManager* m_pOwner = nullptr;
};
