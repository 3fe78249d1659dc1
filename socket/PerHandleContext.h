#pragma once
// sock::_PER_HANDLE_CONTEXT: one connection slot of the completion-port server: its
// connecter and the server. It is the completion key of the connection's socket, so every
// completion of the connection finds its connecter through it.
//
// A slot goes back to the free list only when no operation can name it any more: the
// outstanding count holds one for the connection's receive (from the accept until the
// receive ends for good) and one per send in flight; whoever brings it to 0 frees the slot.
// A send takes its count only while the count is above 0, so a send that comes after the
// connection ended never revives a freed slot.
//
// Threads: the counters are atomic; the rest is set when the slot is made.

#include <atomic>

#include "platform/kernel/WinTypes.h"

namespace sock {

class CConnecter;
class IOCPBase;

struct _PER_HANDLE_CONTEXT {
  CConnecter* m_pConnecter = nullptr;
  // The connection's receive (1 while connected) plus the sends in flight.
  LONG m_nOutstanding = 0;
  // Connections this slot has served.
  LONG m_nAccepts = 0;
  IOCPBase* m_pServer = nullptr;

  // The slot takes a new connection: its receive holds the first count.
  void BeginConnection() {
    Outstanding().store(1, std::memory_order_release);
    std::atomic_ref<LONG>(m_nAccepts).fetch_add(1, std::memory_order_relaxed);
  }
  // One more operation for a live connection; false when it has ended.
  bool AcquireOperation() {
    LONG now = Outstanding().load(std::memory_order_acquire);
    while (now > 0) {
      if (Outstanding().compare_exchange_weak(now, now + 1, std::memory_order_acq_rel)) return true;
    }
    return false;
  }
  // One operation fewer; true when it was the last (the slot is then free to reuse).
  bool ReleaseOperation() { return Outstanding().fetch_sub(1, std::memory_order_acq_rel) == 1; }

 private:
  std::atomic_ref<LONG> Outstanding() { return std::atomic_ref<LONG>(m_nOutstanding); }
};

}  // namespace sock
