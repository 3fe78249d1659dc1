#include "framework/VFNetDispatcher.h"

#include <cstring>
#include <new>

#include "base/HighResClock.h"
#include "framework/VFGSManager.h"
#include "framework/VFNCBase.h"

using VField::VFCommandTaskNode;
using VField::VFGSManager;
using VField::VFNCBase;
using VField::VFRNetBuffer;

namespace {

// Prototypes that answer 3 are given back to the command pool.
void DestroyPrototype(VFNCBase* prototype) { delete prototype; }

}  // namespace

VFNetDispatcher& VFNetDispatcher::GetInstance() {
  static VFNetDispatcher instance;
  return instance;
}

VFNetDispatcher::VFNetDispatcher()
    : m_incoming(&VField::GetNetBufferPool()),
      m_free(&VField::GetNetBufferPool()),
      m_pending(&VField::GetNetBufferPool()),
      m_processing(&VField::GetNetBufferPool()),
      m_done(&VField::GetNetBufferPool()),
      m_work(&VField::GetNetBufferPool()),
      m_kept(&VField::GetNetBufferPool()) {
  // Code 2 packages are always consumed by a handler; the lobby replaces (2, 0).
  SetEventHandler(2, 0, VField::VFOnNetEvt{this, &VFNetDispatcher::IgnorePackage});
  SetEventHandler(2, 1, VField::VFOnNetEvt{this, &VFNetDispatcher::IgnorePackage});
}

VFNetDispatcher::~VFNetDispatcher() {
  MTS::_AutoLock guard(m_lock);
  RecycleBuffers();
  // The lists give their packages back to the pool as they are destroyed.
  for (unsigned i = 0; i < m_slots.GetCount(); ++i) {
    if (auto* item = m_slots.GetAt(i)) {
      delete item->value;
      item->value = nullptr;
    }
  }
}

void VFNetDispatcher::PrefetchFree() const {
  const VField::VFRNetBufferNode* node = m_freeHint.load(std::memory_order_relaxed);
  if (!node) return;
  // The head with the payload's first bytes, and the links.
  __builtin_prefetch(node, 1);
  __builtin_prefetch(reinterpret_cast<const char*>(node) + 64, 1);
  __builtin_prefetch(&node->prev, 1);
}

VFRNetBuffer* VFNetDispatcher::TakeFreeBuffer() {
  PrefetchFree();
  VFRNetBuffer* package = nullptr;
  VField::VFRNetBufferNode* head = nullptr;
  {
    MTS::_AutoLock guard(m_lock);
    package = TakeFreeLocked();
    head = m_free.GetHead();
  }
  SetFreeHint(head);
  return package;
}

VFRNetBuffer* VFNetDispatcher::TakeFreeLocked() {
  VField::VFRNetBufferNode* node = m_free.GetHead();
  if (!node) {
    try {
      node = m_free.AddNew(nullptr);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }
  m_free.Remove(node);
  node->payload.PrepareHead();
  return &node->payload;
}

VFRNetBuffer* VFNetDispatcher::QueueNewBuffer() {
  // The links of the incoming list's last package, which the append writes, come from
  // the thread that queued it while the free package is taken.
  if (const VField::VFRNetBufferNode* tail = m_incoming.GetTail()) __builtin_prefetch(&tail->next, 1);
  VFRNetBuffer* package = TakeFreeLocked();
  if (package) {
    m_incoming.AddTail(VField::NodeOfBuffer(package));
    // Written only when it changes: the tick spins on this line, and a store for every
    // package would take it from the tick each time.
    if (!m_incomingQueued.load(std::memory_order_relaxed)) m_incomingQueued.store(true, std::memory_order_release);
  }
  return package;
}

VFRNetBuffer* VFNetDispatcher::QueueCopy(const void* data, int length, VField::VFPureDevice* source,
                                         std::uint64_t sourceSerial) {
  if (!data || length <= 0 || length > VFRNetBuffer::kPayloadSize) return nullptr;
  QueueLock hold(*this);
  VFRNetBuffer* package = QueueNewBuffer();
  if (!package) return nullptr;
  // A message too short to hold a code and a sub-command reads as zeros there, never as
  // the bytes an earlier message left in the package.
  std::memset(package->payload, 0, 3);
  std::memcpy(package->payload, data, static_cast<std::size_t>(length));
  package->length = static_cast<std::uint32_t>(length);
  package->source = source;
  package->sourceSerial = sourceSerial;
  return package;
}

void VFNetDispatcher::SetEventHandler(std::uint16_t code, std::uint8_t sub, const VField::VFOnNetEvt& handler) {
  // Rows double past the code; 2 x code alone would leave code 0 (or a table that has
  // no rows) without a row for the entry written below.
  if (code >= m_handlers.GetSize()) {
    const unsigned doubled = 2u * code;
    m_handlers.Resize(doubled > code ? doubled : code + 1u);
  }
  HandlerRow& row = m_handlers.GetAt(code);
  if (sub >= row.GetSize()) row.Resize(256);
  row.GetAt(sub) = handler;
}

int VFNetDispatcher::CallEventHandler(std::uint8_t* payload, int length) {
  if (!payload) return -1;
  const std::uint16_t code = static_cast<std::uint16_t>(payload[0] | (payload[1] << 8));
  const std::uint8_t sub = payload[2];
  if (code >= m_handlers.GetSize()) return -1;
  HandlerRow& row = m_handlers.GetAt(code);
  if (sub >= row.GetSize()) return -1;
  const VField::VFOnNetEvt handler = row.GetAt(sub);
  if (!handler.function) return -1;
  MTS::_AutoLock guard(m_lock);
  handler.function(handler.user, payload, length);
  return 0;
}

void VFNetDispatcher::Release(VFGSManager* manager, VFRNetBuffer* package) {
  if (manager) {
    manager->ReleasePackage(package);
  } else {
    MoveToDone(package);
  }
}

void VFNetDispatcher::DispatchIncoming(VFGSManager* manager) {
  if (!manager || !manager->FetchPackages()) return;
  for (VField::VFRNetBufferNode* node = m_work.GetHead(); node;) {
    VField::VFRNetBufferNode* next = node->next;
    // The next package's head and first payload bytes (its code) load while this one runs.
    if (next) __builtin_prefetch(&next->payload);
    VFRNetBuffer* package = &node->payload;
    const int length = static_cast<int>(package->length);
    // Once the program stops, the rest of the batch goes back unhandled.
    if (IsStopping() || CallEventHandler(package->payload, length) == 0) {
      Release(manager, package);
    } else if (VFNCBase* prototype = VFNCBase::FindPrototype(package->GetCode())) {
      Execute(manager, prototype, package);
    } else {
      Release(manager, package);
    }
    node = next;
  }
  const float now = manager->GetCurrentTime();
  for (unsigned i = 0; i < m_slots.GetCount(); ++i) {
    auto* item = m_slots.GetAt(i);
    if (!item) continue;
    VField::RSysCmdInfo* record = item->value;
    if (!record || record->timeout < now - record->startTime) ExpireSlot(i);
  }
}

int VFNetDispatcher::Execute(VFGSManager* manager, VFNCBase* prototype, VFRNetBuffer* package) {
  const int result = prototype->OnReceive(this, package->payload, static_cast<int>(package->length));
  if (result == VFNCBase::kResultRecycle) {
    Release(manager, package);
  } else if (result == VFNCBase::kResultDestroy) {
    Release(manager, package);
    DestroyPrototype(prototype);
  } else {
    m_kept.AddTail(VField::NodeOfBuffer(package));
  }
  return result;
}

void VFNetDispatcher::DispatchPending(VFGSManager* manager) {
  // Nothing in the dispatcher fills the pending list, so it is read without the lock
  // while empty: a tick does not make the receive threads wait for nothing.
  if (!m_pending.GetHead()) return;
  {
    MTS::_AutoLock guard(m_lock);
    if (!m_pending.GetHead()) return;
    m_processing.InsertChain(nullptr, m_pending.GetHead(), m_pending.GetTail());
  }
  for (VField::VFRNetBufferNode* node = m_processing.GetHead(); node;) {
    VField::VFRNetBufferNode* next = node->next;
    VFRNetBuffer* package = &node->payload;
    VFNCBase* prototype = IsStopping() ? nullptr : VFNCBase::FindPrototype(package->GetCode());
    if (prototype) prototype->OnReceive(this, package->payload, static_cast<int>(package->length));
    Release(manager, package);
    node = next;
  }
}

int VFNetDispatcher::RunTask(VFGSManager* manager, VFCommandTaskNode* task, int flag, std::uintptr_t argument) {
  if (!task) return VFNCBase::kResultNotRun;
  if (flag < 0) flag = task->payload.fired;
  VFRNetBuffer* package = VFRNetBuffer::FromPayload(task->payload.data);
  if (!package) return VFNCBase::kResultNotRun;
  VFNCBase* prototype = VFNCBase::FindPrototype(package->GetCode());
  if (!prototype) {
    Release(manager, package);
    return VFNCBase::kResultNotRun;
  }
  const int result = prototype->ExecuteTask(this, task, flag, argument);
  if (result == VFNCBase::kResultRecycle) {
    Release(manager, package);
  } else if (result == VFNCBase::kResultDestroy) {
    Release(manager, package);
    DestroyPrototype(prototype);
  }
  return result;
}

void VFNetDispatcher::DiscardTask(VFCommandTaskNode* task) {
  if (!task) return;
  if (VFRNetBuffer* package = VFRNetBuffer::FromPayload(task->payload.data)) {
    auto& attached = package->attachedTasks;
    for (auto* entry = attached.GetHead(); entry; entry = entry->next) {
      if (entry->payload == task) {
        attached.Erase(entry);
        break;
      }
    }
  }
  if (task->owner) {
    task->owner->Erase(task);
  } else {
    task->~VFCommandTaskNode();
    VField::VFCommandWheel::GetNodePool().Free(task);
  }
}

void VFNetDispatcher::RecycleBuffers() {
  // The done list and the tasks' queues are the tick thread's: the packages are cleaned
  // and named free without the lock, which is held only to link them to the free list,
  // where the receive threads take them.
  if (!m_done.GetHead()) return;
  VField::VFRNetBufferNode* first = nullptr;
  VField::VFRNetBufferNode* last = nullptr;
  const unsigned count = m_done.CutAll(first, last);
  if (count == 0) return;
  for (VField::VFRNetBufferNode* node = first; node; node = node->next) {
    // The next package's task list, on a line nothing else touches since it was last
    // recycled, loads while this one is cleaned.
    if (node->next) __builtin_prefetch(&node->next->payload.attachedTasks);
    VFRNetBuffer& package = node->payload;
    package.spare = 0;
    // The tasks about this package leave their queue and go back to the task pool; a
    // task kept anywhere after its package is recycled would point at a reused payload.
    while (auto* entry = package.attachedTasks.GetHead()) {
      VFCommandTaskNode* task = entry->payload;
      package.attachedTasks.Erase(entry);
      if (task) {
        task->payload.data = nullptr;
        DiscardTask(task);
      }
    }
    node->owner = &m_free;
  }
  VField::VFRNetBufferNode* head = nullptr;
  {
    MTS::_AutoLock guard(m_lock);
    m_free.AppendChain(first, last, count);
    head = m_free.GetHead();
  }
  SetFreeHint(head);
}

void VFNetDispatcher::ExpireSlot(unsigned index) {
  auto* item = m_slots.GetAt(index);
  if (!item) return;
  VField::RSysCmdInfo* record = item->value;
  if (record && record->clockCheck &&
      !(record->timeout < HighResClock::GetInstance().GetSyncTime() - record->startTime)) {
    return;
  }
  m_slots.Free(index);
  delete record;
  item->value = nullptr;
}

bool VFNetDispatcher::MoveIncomingToWork() {
  // A tick that finds nothing queued leaves the lock to the receive threads. The flag is
  // set under the lock after each append, so a package it misses is taken next tick, as
  // if it had come after this one.
  if (!m_incomingQueued.load(std::memory_order_acquire)) return false;
  VField::VFRNetBufferNode* first = nullptr;
  VField::VFRNetBufferNode* last = nullptr;
  unsigned count = 0;
  {
    // Only the cut needs the lock: the receive threads append to an empty list from then
    // on, and the cut packages are the tick thread's.
    MTS::_AutoLock guard(m_lock);
    m_incomingQueued.store(false, std::memory_order_relaxed);
    count = m_incoming.CutAll(first, last);
  }
  if (count == 0) return false;
  m_work.NameOwner(first);
  m_work.AppendChain(first, last, count);
  return true;
}

void VFNetDispatcher::MoveToDone(VFRNetBuffer* package) {
  // No lock: the work, kept and done lists are the tick thread's alone (the receive
  // threads only append to the incoming list and take from the free list), so a release
  // never waits behind a receive thread that is filling a package.
  if (package) m_done.AddTail(VField::NodeOfBuffer(package));
}

const VFNetDispatcher::PackageList& VFNetDispatcher::ListOf(ListId list) const {
  switch (list) {
    case ListId::kIncoming: return m_incoming;
    case ListId::kPending: return m_pending;
    case ListId::kProcessing: return m_processing;
    case ListId::kDone: return m_done;
    case ListId::kFree: return m_free;
    case ListId::kWork: return m_work;
    case ListId::kKept: break;
  }
  return m_kept;
}

unsigned VFNetDispatcher::CountPackages(ListId list) const {
  MTS::_AutoLock guard(m_lock);
  return ListOf(list).GetCount();
}
