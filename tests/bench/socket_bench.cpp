// Frames through sock::CSimpleSocket on loopback against a plain POSIX loop moving the
// same bytes in the same run. Compare items_per_second (frames) and bytes_per_second of
// SimpleSocket* with Plain* at the same payload size; run with
// --benchmark_repetitions=6 --benchmark_enable_random_interleaving=true on a busy machine.

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

#include "socket/SimpleSocket.h"
#include "socket_peer.h"

namespace {

// Frames per iteration. The benchmarks wait once per batch, so the cost of that wait is spread
// over 2000 frames.
constexpr int kBatch = 2000;

// Counts the frames the library delivers to OnParsing and lets the benchmark's thread sleep until
// a given total has come in.
class CountingSocket : public sock::CSimpleSocket {
 public:
  // The threads have to stop here, while the object is still a CountingSocket. Left to the base
  // destructor, a late frame could reach OnParsing after the counters and the mutex are gone.
  ~CountingSocket() override { StopThreads(); }
  int OnParsing(const unsigned char* data, int length, unsigned int) override {
    // fetch_add returns the old count, hence the + 1. The mutex is taken only once the target is
    // reached, so an ordinary frame costs two atomic operations and no lock.
    if (frames_.fetch_add(1, std::memory_order_relaxed) + 1 >= target_.load(std::memory_order_relaxed)) {
      std::lock_guard<std::mutex> guard(lock_);
      changed_.notify_all();
    }
    return length;
  }
  // The total runs from the socket's construction, not per batch: the second batch waits for 4000.
  // The target is set first because OnParsing compares against it to decide whether to notify.
  void WaitFrames(long total) {
    target_ = total;
    std::unique_lock<std::mutex> guard(lock_);
    changed_.wait(guard, [&] { return frames_.load() >= total; });
  }
  long Frames() const { return frames_.load(); }

 private:
  std::atomic<long> frames_{0};
  // Starts far out of reach, so no frame notifies anyone until WaitFrames sets a real target.
  std::atomic<long> target_{1L << 62};
  std::mutex lock_;
  std::condition_variable changed_;
};

bool ConnectTo(CountingSocket& socket, const socket_bench::PosixPeer& peer) {
  return socket.Init(1) == 0 &&
         socket.ConnectToServer(reinterpret_cast<const unsigned char*>("127.0.0.1"), peer.Port(),
                                sock::CSimpleSocket::kNoLocalPort) == 0;
}

// Counts payload bytes only, without the 5 header bytes, for both sides alike: 10 iterations at 64
// bytes report 20000 items and 1280000 bytes.
void Report(benchmark::State& state, int payload) {
  state.SetItemsProcessed(state.iterations() * kBatch);
  state.SetBytesProcessed(state.iterations() * kBatch * static_cast<std::int64_t>(payload));
}

void SimpleSocketSend(benchmark::State& state) {
  const int payload = static_cast<int>(state.range(0));
  socket_bench::PosixPeer peer;
  CountingSocket socket;
  if (!ConnectTo(socket, peer)) {
    state.SkipWithError("connect failed");
    return;
  }
  std::vector<unsigned char> data(static_cast<std::size_t>(payload), 0x5A);
  std::uint64_t expected = 0;
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) socket.SendData(data.data(), payload, 0);
    // The peer counts raw bytes, so the 5 header bytes of each frame belong in the sum: 69 * 2000
    // = 138000 per iteration at 64 bytes. The sum keeps growing because the peer's count runs on
    // for the whole connection.
    expected += static_cast<std::uint64_t>(kBatch) * (payload + 5);
    // Waiting for arrival makes the iteration cover the transfer and not just the handing over of
    // the data.
    peer.WaitReceived(expected);
  }
  Report(state, payload);
}

void PlainSend(benchmark::State& state) {
  const int payload = static_cast<int>(state.range(0));
  socket_bench::PosixPeer peer;
  socket_bench::PlainClient client(peer.Port());
  // The frame is built once: a 4-byte length in the machine's byte order, a zero byte, then the
  // payload. It is as long as the library's frame, so both loops wait for equal totals.
  std::vector<unsigned char> frame(static_cast<std::size_t>(payload) + 5, 0x5A);
  const std::uint32_t n = static_cast<std::uint32_t>(payload);
  std::memcpy(frame.data(), &n, 4);
  frame[4] = 0;
  std::uint64_t expected = 0;
  for (auto _ : state) {
    client.SendFrames(frame.data(), static_cast<int>(frame.size()), kBatch);
    expected += static_cast<std::uint64_t>(kBatch) * frame.size();
    peer.WaitReceived(expected);
  }
  Report(state, payload);
}


void SimpleSocketReceive(benchmark::State& state) {
  const int payload = static_cast<int>(state.range(0));
  socket_bench::PosixPeer peer;
  CountingSocket socket;
  if (!ConnectTo(socket, peer)) {
    state.SkipWithError("connect failed");
    return;
  }
  long expected = 0;
  for (auto _ : state) {
    // Returns before the frames are written. The peer's writer thread sends them while this thread
    // waits for the count.
    peer.SendFrames(payload, kBatch);
    expected += kBatch;
    socket.WaitFrames(expected);
  }
  Report(state, payload);
}

void PlainReceive(benchmark::State& state) {
  const int payload = static_cast<int>(state.range(0));
  socket_bench::PosixPeer peer;
  socket_bench::PlainClient client(peer.Port());
  for (auto _ : state) {
    peer.SendFrames(payload, kBatch);
    benchmark::DoNotOptimize(client.ReceiveFrames(kBatch));
  }
  Report(state, payload);
}

}  // namespace

// Wall time is used because much of the work happens on other threads, which this thread's CPU
// time would miss. The largest payload makes a frame of 8187 + 5 = 8192 bytes.
BENCHMARK(SimpleSocketSend)->Arg(64)->Arg(512)->Arg(8187)->UseRealTime();
BENCHMARK(PlainSend)->Arg(64)->Arg(512)->Arg(8187)->UseRealTime();
BENCHMARK(SimpleSocketReceive)->Arg(64)->Arg(512)->Arg(8187)->UseRealTime();
BENCHMARK(PlainReceive)->Arg(64)->Arg(512)->Arg(8187)->UseRealTime();
