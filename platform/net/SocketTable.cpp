/*
 * Maps socket handles to descriptors and counts the calls inside each one, so that a descriptor is
 * not closed under a running call. Acquire and AcquireAsync check a handle and add a use, which
 * the caller gives back to Release by slot index. Close marks the slot, aborts and wakes what is
 * pending, then drops its own use; whichever Release brings a closing slot to zero users retires
 * it and closes the descriptor. One mutex guards the slots and the free list, while aborts,
 * wake-ups and descriptor closes run outside it.
 */
#include "platform/net/SocketTable.h"

#include "platform/kernel/Time.h"
#include "platform/net/AsyncSocket.h"
#include "platform/net/PosixSocket.h"

namespace platform::net {

SocketTable& SocketTable::Get() {
  static SocketTable* table = new SocketTable;  // never destroyed: threads may outlive statics
  return *table;
}

SOCKET SocketTable::MakeHandle(std::uint32_t index, std::uint32_t generation) {
  // Index 2 with generation 5 gives 0x0000000500000003. The + 1 keeps the low half from being 0,
  // so 0 is never a live handle.
  return (static_cast<SOCKET>(generation) << 32) | (static_cast<SOCKET>(index) + 1);
}

SOCKET SocketTable::Add(int fd, bool datagram) {
  std::lock_guard<std::mutex> guard(lock_);
  std::uint32_t index;
  if (!free_.empty()) {
    // Retire has already advanced the generation of a freed slot, so the handle made here differs
    // from the one its last socket had.
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& slot = slots_[index];
  slot.fd = fd;
  slot.users = 0;
  slot.senders = 0;
  slot.open = true;
  slot.closing = false;
  slot.datagram = datagram;
  slot.connectedAt = -1;
  slot.async.reset();
  return MakeHandle(index, slot.generation);
}

int SocketTable::Acquire(SOCKET s, std::uint32_t* index, bool sending) {
  std::lock_guard<std::mutex> guard(lock_);
  Slot* slot = Find(s, index);
  // A closing slot takes no new users. After Close has added its own use the count can only fall,
  // so the last Release is sure to come.
  if (!slot || slot->closing) return -1;
  ++slot->users;
  if (sending) ++slot->senders;
  return slot->fd;
}

int SocketTable::AcquireAsync(SOCKET s, std::uint32_t* index, std::shared_ptr<AsyncSocket>* async,
                              bool create) {
  std::lock_guard<std::mutex> guard(lock_);
  Slot* slot = Find(s, index);
  if (!slot || slot->closing) return -1;
  if (!slot->async && create) slot->async = std::make_shared<AsyncSocket>(s, slot->datagram);
  *async = slot->async;
  ++slot->users;
  return slot->fd;
}

bool SocketTable::Release(std::uint32_t index, bool sending) {
  int closeFd = -1;
  bool closed;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // The index is used unchecked: the caller must still hold its use, which is what keeps the
    // slot from passing to another socket.
    Slot& slot = slots_[index];
    --slot.users;
    if (sending) --slot.senders;
    closed = slot.closing;
    if (closed && slot.users == 0) closeFd = Retire(index);
  }
  if (closeFd >= 0) posix::Close(closeFd);
  return closed;
}

bool SocketTable::Close(SOCKET s) {
  std::uint32_t index;
  int fd;
  bool othersInside;
  bool sendersInside;
  std::shared_ptr<AsyncSocket> async;
  {
    std::lock_guard<std::mutex> guard(lock_);
    Slot* slot = Find(s, &index);
    // Of two racing closes only the first gets past this test.
    if (!slot || slot->closing) return false;
    slot->closing = true;
    othersInside = slot->users > 0;
    sendersInside = slot->senders > 0;
    // A use of our own keeps the descriptor open for the steps below.
    ++slot->users;
    fd = slot->fd;
    async = std::move(slot->async);
  }
  // Overlapped operations end first (with ERROR_OPERATION_ABORTED) and the descriptor
  // leaves its poller while it is still open.
  if (async) async->Abort(fd);
  if (othersInside) posix::WakeForClose(fd, sendersInside);  // wakes recv, send, connect, accept
  // Nobody else inside: the last release closes at once (outside the lock: a linger may block).
  Release(index, false);
  return true;
}

void SocketTable::SetConnected(std::uint32_t index) {
  const std::int64_t now = platform::MonotonicNanoseconds();
  std::lock_guard<std::mutex> guard(lock_);
  slots_[index].connectedAt = now;
}

std::int64_t SocketTable::ConnectedAt(std::uint32_t index) {
  std::lock_guard<std::mutex> guard(lock_);
  return slots_[index].connectedAt;
}

SocketTable::Slot* SocketTable::Find(SOCKET s, std::uint32_t* index) {
  if (s == 0 || s == INVALID_SOCKET) return nullptr;
  const std::uint64_t low = s & 0xFFFFFFFFu;
  if (low == 0 || low > slots_.size()) return nullptr;
  Slot& slot = slots_[low - 1];
  // After the socket of 0x0000000500000003 is retired, slot 2 has generation 6 and the old handle
  // fails here.
  if (!slot.open || slot.generation != static_cast<std::uint32_t>(s >> 32)) return nullptr;
  *index = static_cast<std::uint32_t>(low - 1);
  return &slot;
}

int SocketTable::Retire(std::uint32_t index) {
  Slot& slot = slots_[index];
  const int fd = slot.fd;
  slot.fd = -1;
  slot.open = false;
  slot.closing = false;
  slot.async.reset();
  // Generation 0xFFFFFFFF would let a handle equal INVALID_SOCKET.
  if (++slot.generation == 0xFFFFFFFFu) slot.generation = 1;
  free_.push_back(index);
  return fd;
}

}  // namespace platform::net
