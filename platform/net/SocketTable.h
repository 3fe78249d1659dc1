#pragma once
// Internal to platform/net: the table behind SOCKET handles.
//
// A handle is (generation << 32) | (slot index + 1), so a handle whose socket was closed
// never names the next socket of the same slot. A slot's descriptor stays open while any
// thread is inside a call on it ("users"). A close marks the slot dead at once, ends the
// socket's overlapped operations, shuts the connection down to wake blocked callers, and
// the last user closes the descriptor and frees the slot.
//
// Threads: any. The table's lock is a leaf for everything but AsyncSocket creation: no
// other lock of platform/net is taken while it is held.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/net/WinSock.h"

namespace platform::net {

class AsyncSocket;

class SocketTable {
 public:
  // Never destroyed: worker threads may outlive the statics.
  static SocketTable& Get();

  SOCKET Add(int fd, bool datagram);

  // A live socket's descriptor with one more user; -1 for a dead or unknown handle.
  int Acquire(SOCKET s, std::uint32_t* index, bool sending);
  // The same, also handing out the socket's overlapped state (made here on first use when
  // create is set; null otherwise).
  int AcquireAsync(SOCKET s, std::uint32_t* index, std::shared_ptr<AsyncSocket>* async,
                   bool create);
  // Ends one use. True when the socket was closed during the use (the call was aborted).
  bool Release(std::uint32_t index, bool sending);
  // Marks the socket closed. False when the handle is not a live socket.
  bool Close(SOCKET s);

  // The connect time of a slot that holds a use.
  void SetConnected(std::uint32_t index);
  // Nanoseconds (platform::MonotonicNanoseconds) when the socket was connected, -1 if never.
  std::int64_t ConnectedAt(std::uint32_t index);

 private:
  struct Slot {
    int fd = -1;
    std::uint32_t generation = 1;
    int users = 0;
    int senders = 0;  // users inside send
    bool open = false;
    bool closing = false;
    bool datagram = false;
    std::int64_t connectedAt = -1;
    std::shared_ptr<AsyncSocket> async;
  };

  SocketTable() = default;
  static SOCKET MakeHandle(std::uint32_t index, std::uint32_t generation);
  Slot* Find(SOCKET s, std::uint32_t* index);
  // With the lock held: frees the slot and returns its descriptor for closing.
  int Retire(std::uint32_t index);

  std::mutex lock_;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
};

// One use of a socket for the length of a call.
class SocketUse {
 public:
  explicit SocketUse(SOCKET s, bool sending = false)
      : sending_(sending), fd_(SocketTable::Get().Acquire(s, &index_, sending)) {}
  ~SocketUse() {
    if (fd_ >= 0 && !ended_) SocketTable::Get().Release(index_, sending_);
  }
  SocketUse(const SocketUse&) = delete;
  SocketUse& operator=(const SocketUse&) = delete;

  bool Valid() const { return fd_ >= 0; }
  int Fd() const { return fd_; }
  std::uint32_t Index() const { return index_; }
  // Ends the use; true when closesocket came while it lasted.
  bool End() {
    ended_ = true;
    return SocketTable::Get().Release(index_, sending_);
  }

 private:
  std::uint32_t index_ = 0;
  bool sending_;
  int fd_;
  bool ended_ = false;
};

}  // namespace platform::net
