#pragma once
// Internal to platform/net: a completion port's queue and its epoll set.
//
// The threads waiting in Get share the I/O work (leader and followers): a waiter that
// finds no packet and no other thread polling becomes the poller, waits in epoll for ready
// sockets, moves their bytes (AsyncSocket::OnReady, which queues the packets of finished
// operations) and then takes a packet itself; the other waiters sleep on the condition
// until a packet comes. A poller that has been skipped for a while (the queue never ran
// dry) polls without waiting before it takes the next packet, so that sockets that became
// ready are not starved by a busy queue.
//
// Wake-ups cost more than the short completions they hand on, so they are saved where
// the packets reach a thread anyway: a poll queues all its packets under one lock; a
// taken packet wakes a sleeper for the next one only while few workers are running (they
// come back for it); and a worker's own post that ends at once is its next packet
// (SetCompletionWorker).
//
// The event service is a port that no caller waits on: a thread of its own polls it for
// the sockets that are tied to no port (their operations end by event only).
//
// Threads: any. Lock order: an AsyncSocket's lock, then a port's lock (the port's lock is
// never held while socket work runs).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/kernel/Sync.h"
#include "platform/net/IoCompletionPort.h"

namespace platform::net {

struct CompletionPacket {
  DWORD bytes = 0;
  ULONG_PTR key = 0;
  OVERLAPPED* overlapped = nullptr;
  DWORD status = 0;  // 0 or the WSA error number
};

class PortCore : public std::enable_shared_from_this<PortCore> {
 public:
  enum class Got { Packet, Timeout, Closed };

  PortCore();
  ~PortCore();
  PortCore(const PortCore&) = delete;
  PortCore& operator=(const PortCore&) = delete;

  bool Valid() const { return poller_ >= 0 && waker_ >= 0; }
  int Poller() const { return poller_; }

  // Queues a packet; dropped once the port is closed. ownCompletion: the packet of a
  // socket operation that the calling thread's post ended (a worker keeps it, see
  // SetCompletionWorker).
  void Push(const CompletionPacket& packet, bool ownCompletion = false);
  Got Get(DWORD milliseconds, CompletionPacket* packet);
  // Wakes every waiter with Closed; later packets are dropped.
  void Close();
  bool IsClosed() const { return closedFlag_.load(std::memory_order_acquire); }
  // The calling worker handles no packet any more; leaving: nor comes back for one.
  static void StopServing(bool leaving = false);

  // The port of the sockets that are tied to none, with its polling thread.
  static const std::shared_ptr<PortCore>& EventService();

 private:
  // Polls once and serves the sockets found ready; called without the lock. The packets
  // of this port that the serving queued are collected in batch (see Push).
  void PollOnce(int timeoutMs, std::vector<CompletionPacket>& batch);
  // The calling worker handles a packet of this port from now on; StopServing: of none.
  void StartServing();
  // Appends a poll's packets; under the lock.
  void AppendLocked(std::vector<CompletionPacket>& batch);

  int poller_ = -1;
  int waker_ = -1;  // in the epoll set with value 0: a SOCKET is never 0
  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<CompletionPacket> queue_;
  bool polling_ = false;
  std::atomic<bool> pollingFlag_{false};  // polling_, readable without the lock
  bool closed_ = false;
  std::atomic<bool> closedFlag_{false};  // closed_, readable without the lock
  int waiters_ = 0;            // threads asleep on changed_
  std::atomic<int> running_{0};  // workers handling a packet of this port
  int spinners_ = 0;           // threads watching queued_ before they sleep
  std::atomic<std::size_t> queued_{0};  // queue_.size(), readable without the lock
  unsigned popsSincePoll_ = 0;  // packets taken since the last poll
};

// SetCompletionWorker (IoCompletionPort.h).
void SetCompletionWorker(bool worker);
bool IsCompletionWorker();

// The kernel object behind a port handle.
class PortObject : public KernelObject {
 public:
  explicit PortObject(std::shared_ptr<PortCore> core) : core_(std::move(core)) {}
  ~PortObject() override { core_->Close(); }
  bool IsSignaled() const override { return false; }
  const std::shared_ptr<PortCore>& Core() const { return core_; }

 private:
  std::shared_ptr<PortCore> core_;
};

// The port of a live port handle, or null.
std::shared_ptr<PortCore> PortFromHandle(HANDLE port);
// The same through a cache of the calling thread (a worker asks for its port on every
// packet; the handle table's lock is the whole process's). Valid while the thread lives
// or until it asks for another port.
PortCore* CachedPortFromHandle(HANDLE port);

}  // namespace platform::net
