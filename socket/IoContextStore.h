#pragma once
// IoContextStore: the I/O contexts of a completion-port socket class, in nodes of locked
// linked lists (free, posted accepts, receives, sends) taken from a locked pool of blocks
// of 256. A context moves between the lists whole; it is never on two at once. Contexts
// are made when the free list is empty and given back to the pool only with the store.
//
// Threads: any. Each list takes its own lock for each operation; a move takes the lock of
// the list it leaves, then that of the list it joins, never both at once. A context is
// moved only by the thread that owns it.

#include <vector>

#include "base/ArrayAlloc.h"
#include "base/DLinkList.h"
#include "socket/PerIoContext.h"

namespace sock {

class IoContextStore {
 public:
  using Node = MTS::_DLinkNode<_PER_IO_CONTEXT>;
  using List = MTLT::_DLinkList<_PER_IO_CONTEXT>;

  IoContextStore() = default;
  IoContextStore(const IoContextStore&) = delete;
  IoContextStore& operator=(const IoContextStore&) = delete;

  // A cleared context, on no list; null when no memory is left.
  _PER_IO_CONTEXT* GetFree();
  void EnterFree(_PER_IO_CONTEXT* context);
  void EnterAccept(_PER_IO_CONTEXT* context);
  // Takes a context off the accept list; false when it was not there.
  bool ExitAccept(_PER_IO_CONTEXT* context);
  void EnterReceive(_PER_IO_CONTEXT* context);
  void EnterSend(_PER_IO_CONTEXT* context);
  // Takes a context off the send list; false when it was not there.
  bool RemoveSend(_PER_IO_CONTEXT* context);
  // Gives every context back to the pool (the store's users have stopped).
  void Release();

  // The sockets of the posted accepts, with the context of each.
  std::vector<std::pair<_PER_IO_CONTEXT*, SOCKET>> AcceptSockets();
  unsigned FreeCount() const { return CountOf(free_); }
  unsigned AcceptCount() const { return CountOf(accept_); }
  unsigned ReceiveCount() const { return CountOf(receive_); }
  unsigned SendCount() const { return CountOf(send_); }

 private:
  static Node* NodeOf(_PER_IO_CONTEXT* context) { return reinterpret_cast<Node*>(context); }
  static unsigned CountOf(const List& list) {
    MTS::_AutoLock guard(list.GetLock());
    return list.GetCount();
  }
  void MoveTo(List& list, _PER_IO_CONTEXT* context);
  bool TakeFrom(List& list, _PER_IO_CONTEXT* context);

  // Declared before the lists: they give their nodes back to it when they go.
  MTLT::_ArrayAlloc<Node> pool_;
  List free_{&pool_};
  List accept_{&pool_};
  List receive_{&pool_};
  List send_{&pool_};
};

}  // namespace sock
