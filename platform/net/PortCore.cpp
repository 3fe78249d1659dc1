#include "platform/net/PortCore.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/net/AsyncSocket.h"
#include "platform/net/PosixSocket.h"
#include "platform/net/SocketTable.h"

namespace platform::net {

namespace {

// Packets taken from a busy queue before the poller looks at the sockets again.
constexpr unsigned kPopsBetweenPolls = 32;
constexpr int kEventsPerPoll = 256;
// A watch of a few microseconds: longer ones burn the processors a loaded machine needs
// for the threads that do the work.
constexpr int kSpinRounds = 200;
constexpr int kMaxSpinners = 2;
// Workers handling packets at once before a queued packet wakes another one: a burst of
// short completions is drained by a few running workers sooner than by a wake-up per
// packet, and a packet waits at most until one of them comes back.
const int kMostRunning = std::max(2, static_cast<int>(std::thread::hardware_concurrency()) / 4);

// A worker's kept packet (SetCompletionWorker). A thread that ends with one hands it to
// the queue, so that no completion is lost.
struct KeptPacket {
  std::shared_ptr<PortCore> port;
  CompletionPacket packet;
  ~KeptPacket();
};

thread_local bool t_worker = false;
// The port whose packet this worker is handling (between Get and its next Get).
thread_local PortCore* t_serving = nullptr;
thread_local KeptPacket t_kept;
// The port this thread is polling, and where the packets its serving queues go meanwhile.
thread_local PortCore* t_pollingPort = nullptr;
thread_local std::vector<CompletionPacket>* t_pollBatch = nullptr;

KeptPacket::~KeptPacket() {
  PortCore::StopServing(true);
  if (std::shared_ptr<PortCore> to = std::move(port)) to->Push(packet);
}

}  // namespace

void SetCompletionWorker(bool worker) {
  t_worker = worker;
  if (!worker) PortCore::StopServing(true);
}

bool IsCompletionWorker() { return t_worker; }

PortCore::PortCore() : poller_(posix::PollerCreate()), waker_(posix::WakerCreate()) {
  if (poller_ >= 0 && waker_ >= 0) posix::PollerAdd(poller_, waker_, 0);
}

PortCore::~PortCore() {
  if (waker_ >= 0) posix::Close(waker_);
  if (poller_ >= 0) posix::Close(poller_);
}

void PortCore::StartServing() {
  if (!t_worker) return;
  t_serving = this;
  running_.fetch_add(1, std::memory_order_relaxed);
}

void PortCore::StopServing(bool leaving) {
  PortCore* port = t_serving;
  if (!port) return;
  t_serving = nullptr;
  port->running_.fetch_sub(1, std::memory_order_relaxed);
  if (!leaving) return;
  // A worker that stops (its stop packet, its thread's end) does not come back for the
  // packets it was counted on for: someone else is woken for them.
  std::lock_guard<std::mutex> guard(port->lock_);
  if (port->queue_.empty() || port->spinners_ > 0) return;
  if (port->waiters_ > 0) {
    port->changed_.notify_one();
  } else if (port->polling_) {
    posix::WakerSignal(port->waker_);
  }
}

void PortCore::Push(const CompletionPacket& packet, bool ownCompletion) {
  if (t_pollingPort == this) {
    t_pollBatch->push_back(packet);  // queued with the rest of the poll, under one lock
    return;
  }
  if (ownCompletion && t_serving == this && !t_kept.port && !IsClosed()) {
    t_kept.port = shared_from_this();
    t_kept.packet = packet;
    return;
  }
  std::lock_guard<std::mutex> guard(lock_);
  if (closed_) return;
  queue_.push_back(packet);
  queued_.store(queue_.size(), std::memory_order_release);
  if (spinners_ > 0) return;  // a watching waiter takes it without being woken
  if (waiters_ > 0) {
    changed_.notify_one();
  } else if (polling_) {
    posix::WakerSignal(waker_);  // the poller is the only thread that could take it
  }
}

PortCore::Got PortCore::Get(DWORD milliseconds, CompletionPacket* packet) {
  StopServing();
  if (t_kept.port) {
    std::shared_ptr<PortCore> keptBy = std::move(t_kept.port);
    t_kept.port.reset();
    if (keptBy.get() != this) {
      keptBy->Push(t_kept.packet);  // a packet of another port goes to its queue
    } else if (IsClosed()) {
      return Got::Closed;
    } else {
      *packet = t_kept.packet;
      StartServing();
      return Got::Packet;
    }
  }
  using Clock = std::chrono::steady_clock;
  const bool forever = milliseconds == INFINITE;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(forever ? 0 : milliseconds);
  std::unique_lock<std::mutex> guard(lock_);
  for (;;) {
    if (closed_) return Got::Closed;
    const bool pollDue = !polling_ && popsSincePoll_ >= kPopsBetweenPolls;
    if (!queue_.empty() && !pollDue) {
      *packet = queue_.front();
      queue_.pop_front();
      queued_.store(queue_.size(), std::memory_order_relaxed);
      ++popsSincePoll_;
      // More packets: another sleeper takes the next, or else the poller (which may sit in
      // epoll without a time-out) is woken for it, unless enough workers are running to
      // come back for it.
      if (!queue_.empty() && spinners_ == 0 && running_.load(std::memory_order_relaxed) < kMostRunning) {
        if (waiters_ > 0) {
          changed_.notify_one();
        } else if (polling_) {
          posix::WakerSignal(waker_);
        }
      }
      StartServing();
      return Got::Packet;
    }
    int timeoutMs = 0;
    if (queue_.empty()) {
      if (forever) {
        timeoutMs = -1;
      } else {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return Got::Timeout;
        timeoutMs = static_cast<int>(left);
      }
    }
    if (!polling_) {
      polling_ = true;
      pollingFlag_.store(true, std::memory_order_release);
      guard.unlock();
      thread_local std::vector<CompletionPacket> batch;
      PollOnce(timeoutMs, batch);
      guard.lock();
      AppendLocked(batch);
      polling_ = false;
      pollingFlag_.store(false, std::memory_order_release);
      popsSincePoll_ = 0;
      // Hand the poller's role (or the packets it queued) on to a sleeping waiter, unless a
      // watching one is there to take it.
      if (waiters_ > 0 && spinners_ == 0) changed_.notify_one();
      continue;
    }
    if (spinners_ < kMaxSpinners) {
      ++spinners_;
      guard.unlock();
      // Until a packet comes, or the poller leaves (its role is then taken at once).
      for (int i = 0; i < kSpinRounds && queued_.load(std::memory_order_acquire) == 0 &&
                      pollingFlag_.load(std::memory_order_acquire) && !IsClosed();
           ++i) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#else
        std::this_thread::yield();
#endif
      }
      guard.lock();
      --spinners_;
      if (!queue_.empty() || closed_ || !polling_) continue;
    }
    ++waiters_;
    if (forever) {
      changed_.wait(guard);
    } else if (changed_.wait_until(guard, deadline) == std::cv_status::timeout && queue_.empty()) {
      --waiters_;
      return closed_ ? Got::Closed : Got::Timeout;
    }
    --waiters_;
  }
}

void PortCore::Close() {
  std::lock_guard<std::mutex> guard(lock_);
  closed_ = true;
  closedFlag_.store(true, std::memory_order_release);
  queue_.clear();
  queued_.store(0);
  changed_.notify_all();
  if (polling_) posix::WakerSignal(waker_);
}

void PortCore::AppendLocked(std::vector<CompletionPacket>& batch) {
  if (!closed_) queue_.insert(queue_.end(), batch.begin(), batch.end());
  queued_.store(queue_.size(), std::memory_order_release);
  batch.clear();
}

void PortCore::PollOnce(int timeoutMs, std::vector<CompletionPacket>& batch) {
  struct Collect {
    Collect(PortCore* port, std::vector<CompletionPacket>* into) {
      t_pollingPort = port;
      t_pollBatch = into;
    }
    ~Collect() { t_pollingPort = nullptr; }
  };
  posix::PollEvent events[kEventsPerPoll];
  const int n = posix::PollerWait(poller_, events, kEventsPerPoll, timeoutMs);
  for (int i = 0; i < n; ++i) {
    if (events[i].value == 0) {
      posix::WakerDrain(waker_);
      continue;
    }
    std::uint32_t index;
    std::shared_ptr<AsyncSocket> async;
    const int fd = SocketTable::Get().AcquireAsync(static_cast<SOCKET>(events[i].value), &index,
                                                   &async, false);
    if (fd < 0) continue;  // closed meanwhile: it has left the set
    if (async) {
      Collect collect(this, &batch);
      async->OnReady(fd, events[i].readable, events[i].writable);
    }
    SocketTable::Get().Release(index, false);
  }
}

const std::shared_ptr<PortCore>& PortCore::EventService() {
  // Never destroyed: its thread polls for as long as the process lives.
  static const std::shared_ptr<PortCore>* service = [] {
    auto* core = new std::shared_ptr<PortCore>(std::make_shared<PortCore>());
    std::thread([core = *core] {
      std::vector<CompletionPacket> batch;
      for (;;) {
        core->PollOnce(-1, batch);
        if (batch.empty()) continue;
        std::lock_guard<std::mutex> guard(core->lock_);
        core->AppendLocked(batch);
        if (core->waiters_ > 0) core->changed_.notify_all();
      }
    }).detach();
    return core;
  }();
  return *service;
}

std::shared_ptr<PortCore> PortFromHandle(HANDLE port) {
  KernelObject* object = AcquireHandle(port);
  if (!object) return nullptr;
  std::shared_ptr<PortCore> core;
  if (auto* portObject = dynamic_cast<PortObject*>(object)) core = portObject->Core();
  ReleaseObject(object);
  return core;
}

PortCore* CachedPortFromHandle(HANDLE port) {
  thread_local HANDLE t_handle = nullptr;
  thread_local std::shared_ptr<PortCore> t_core;
  // A closed port's handle may name a new object later: looked up afresh then.
  if (t_handle == port && t_core && !t_core->IsClosed()) return t_core.get();
  t_core = PortFromHandle(port);
  t_handle = t_core ? port : nullptr;
  return t_core.get();
}

}  // namespace platform::net
