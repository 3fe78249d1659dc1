// Packages per second from 1, 4 and 16 feeding threads through the network dispatcher into
// the tick step, with the heap allocations per package once the free list is warm, against
// a plain mutex-protected std::deque hand-off of the same messages in the same run.
//
// This file replaces the global operator new/delete of bench_framework with counting
// versions (plain malloc/free underneath).

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "framework/VFGSManager.h"
#include "framework/VFNCBase.h"
#include "framework/VFNetDispatcher.h"

namespace {
std::atomic<long long> g_allocations{0};
}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

constexpr int kMessageSize = 64;
constexpr int kMessagesPerRound = 20000;
constexpr std::uint16_t kCode = 41;

std::atomic<long long> g_executed{0};

class CountingCommand : public VField::VFNCBase {
 public:
  static constexpr std::uint16_t kCode = ::kCode;
  using VFNCBase::VFNCBase;
  int OnReceive(VFNetDispatcher*, std::uint8_t* payload, int length) override {
    benchmark::DoNotOptimize(payload[3]);
    g_executed.fetch_add(1, std::memory_order_relaxed);
    return 2;
  }
};

class BenchManager : public VField::VFGSManager {
 public:
  bool FetchPackages() override { return GetDispatcher()->MoveIncomingToWork(); }
  void ReleasePackage(VField::VFRNetBuffer* package) override { GetDispatcher()->MoveToDone(package); }
  void Tick() {
    GetDispatcher()->DispatchIncoming(this);
    GetDispatcher()->DispatchPending(this);
    GetDispatcher()->RecycleBuffers();
  }
};

BenchManager& Manager() {
  static BenchManager manager;
  static bool registered = (VField::VFNCBase::AllocAt<CountingCommand>(kCode), true);
  (void)registered;
  return manager;
}

// The receive threads' step: copy one message into a queued package under the lock.
void FeedDispatcher(const std::uint8_t* message) {
  VFNetDispatcher& dispatcher = VFNetDispatcher::GetInstance();
  VFNetDispatcher::QueueLock hold(dispatcher);
  VField::VFRNetBuffer* package = dispatcher.QueueNewBuffer();
  std::memcpy(package->payload, message, kMessageSize);
  package->length = kMessageSize;
  package->source = nullptr;
}

// One round: the feeders wait for the start flag, the benchmark thread ticks until every
// message was executed. Returns the allocations made while the round ran.
template <class Feed, class Tick>
long long Round(int threads, Feed feed, Tick tick, std::atomic<long long>& done) {
  std::atomic<bool> go{false};
  std::vector<std::thread> feeders;
  feeders.reserve(static_cast<std::size_t>(threads));
  const int each = kMessagesPerRound / threads;
  for (int t = 0; t < threads; ++t) {
    feeders.emplace_back([&go, &feed, each, t] {
      std::array<std::uint8_t, kMessageSize> message{};
      message[0] = kCode & 0xFF;
      message[3] = static_cast<std::uint8_t>(t);
      while (!go.load(std::memory_order_acquire)) std::this_thread::yield();
      for (int i = 0; i < each; ++i) feed(message.data());
    });
  }
  const long long target = done.load() + static_cast<long long>(each) * threads;
  const long long before = g_allocations.load();
  go.store(true, std::memory_order_release);
  while (done.load(std::memory_order_relaxed) < target) tick();
  const long long allocations = g_allocations.load() - before;
  for (auto& feeder : feeders) feeder.join();
  return allocations;
}

void BM_DispatcherHandOff(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  BenchManager& manager = Manager();
  Round(threads, FeedDispatcher, [&] { manager.Tick(); }, g_executed);  // warms the free list
  long long allocations = 0;
  long long messages = 0;
  for (auto _ : state) {
    allocations += Round(threads, FeedDispatcher, [&] { manager.Tick(); }, g_executed);
    messages += (kMessagesPerRound / threads) * threads;
  }
  state.SetItemsProcessed(messages);
  state.counters["allocs_per_package"] = static_cast<double>(allocations) / static_cast<double>(messages);
}
BENCHMARK(BM_DispatcherHandOff)->Arg(1)->Arg(4)->Arg(16)->UseRealTime();

// The baseline: a std::deque of message copies under a std::mutex, taken whole per tick.
std::mutex g_dequeLock;
std::deque<std::vector<std::uint8_t>> g_deque;
std::atomic<long long> g_dequeDone{0};

void FeedDeque(const std::uint8_t* message) {
  std::vector<std::uint8_t> copy(message, message + kMessageSize);
  std::lock_guard<std::mutex> guard(g_dequeLock);
  g_deque.push_back(std::move(copy));
}

void TickDeque() {
  std::deque<std::vector<std::uint8_t>> taken;
  {
    std::lock_guard<std::mutex> guard(g_dequeLock);
    taken.swap(g_deque);
  }
  for (const auto& message : taken) {
    benchmark::DoNotOptimize(message[3]);
    g_dequeDone.fetch_add(1, std::memory_order_relaxed);
  }
}

void BM_MutexDequeHandOff(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  Round(threads, FeedDeque, TickDeque, g_dequeDone);
  long long allocations = 0;
  long long messages = 0;
  for (auto _ : state) {
    allocations += Round(threads, FeedDeque, TickDeque, g_dequeDone);
    messages += (kMessagesPerRound / threads) * threads;
  }
  state.SetItemsProcessed(messages);
  state.counters["allocs_per_package"] = static_cast<double>(allocations) / static_cast<double>(messages);
}
BENCHMARK(BM_MutexDequeHandOff)->Arg(1)->Arg(4)->Arg(16)->UseRealTime();

}  // namespace
