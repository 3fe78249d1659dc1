// Echo round trips through sock::IOCPBase against a minimal single-threaded epoll echo
// loop (socket_server_load.cpp) in the same run, with 1, 100 and 1000 clients that each
// keep one 64-byte frame in flight. Compare round_trips_per_s and p99_us of
// IOCPServerEcho with PlainEpollEcho at the same client count (release build; on a busy
// machine run with --benchmark_repetitions=3).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "socket/IOCPBase.h"
#include "socket_server_load.h"

namespace {

class EchoConnecter : public sock::CConnecter {
 public:
  using sock::CConnecter::CConnecter;
  // Sends the payload straight back from the callback, so a round trip involves no queue or thread
  // of this benchmark's own.
  int OnParsing(const unsigned char* data, int length, unsigned int) override {
    SendData(data, length, 0);
    return length;
  }
};

class EchoServer : public sock::IOCPBase {
 public:
  // Stops the server while the object is still an EchoServer, so that CreateConnecter and the
  // members are there for as long as its threads run.
  ~EchoServer() override { StopServer(); }
  // Fills out with count new connecters and reports how many were made. The release gives up
  // ownership, so nothing in this class deletes them.
  unsigned long CreateConnecter(sock::CConnecter** out, unsigned long count) override {
    for (unsigned long i = 0; i < count; ++i) out[i] = std::make_unique<EchoConnecter>(this).release();
    return count;
  }
};

constexpr int kPayload = 64;

// An ephemeral loopback port that was free a moment ago.
unsigned short FreePort() {
  // FreePort may run outside any other use of Winsock, so it pairs its own start-up with the
  // WSACleanup below.
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  int length = sizeof address;
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  // Once closed, the port can be taken by someone else before the server binds it, which is why
  // the caller tries several times.
  closesocket(s);
  WSACleanup();
  return ntohs(address.sin_port);
}

// Keeps the total work near 40000 round trips: 40000 for one client, 400 each for 100 and 40 each
// for 1000. The floor of 20 takes over above 2000 clients.
int RoundTripsPerClient(int clients) { return std::max(20, 40000 / clients); }

// The rate is all round trips divided by all seconds, so a slow iteration weighs by its length,
// which a mean of the rates would not do.
void Report(benchmark::State& state, const socket_server_bench::LoadResult& total, double p99) {
  state.counters["round_trips_per_s"] = benchmark::Counter(static_cast<double>(total.roundTrips) / total.seconds);
  state.counters["p99_us"] = p99;
}

// Start launches a server, returns its owner and writes the port. A port left at 0 means failure.
// The owner is a local here, so the server lives through all iterations and is stopped on return.
template <class Start>
void Run(benchmark::State& state, Start start) {
  const int clients = static_cast<int>(state.range(0));
  // Asked for before any socket is opened: 1000 clients make 4 * 1000 + 256 = 4256 descriptors.
  socket_server_bench::AllowDescriptors(4 * static_cast<unsigned>(clients) + 256);
  unsigned short port = 0;
  auto server = start(&port);
  if (port == 0) {
    state.SkipWithError("server did not start");
    return;
  }
  socket_server_bench::LoadResult total;
  double worstP99 = 0;
  for (auto _ : state) {
    const auto result = socket_server_bench::RunClients(port, clients, RoundTripsPerClient(clients), kPayload);
    if (!result.ok) {
      // A run with lost round trips reports no counters at all, so a partial result cannot pass
      // for a fast one.
      state.SkipWithError("round trips were lost");
      return;
    }
    // Only the seconds measured by the load count as the iteration's time. Whatever else
    // RunClients does stays out of it.
    state.SetIterationTime(result.seconds);
    total.roundTrips += result.roundTrips;
    total.seconds += result.seconds;
    // Keeps the worst of the iterations' 99th percentiles, not their average.
    worstP99 = std::max(worstP99, result.p99Microseconds);
  }
  Report(state, total, worstP99);
}

void IOCPServerEcho(benchmark::State& state) {
  Run(state, [](unsigned short* port) {
    auto server = std::make_unique<EchoServer>();
    // The port is still 0 here, so Run reports the failed start and skips.
    if (server->Init(1) != 0) return server;
    // Tries up to 20 free ports and ends at the first one the server accepts, since port is then
    // no longer 0.
    for (int attempt = 0; attempt < 20 && *port == 0; ++attempt) {
      const unsigned short candidate = FreePort();
      if (server->StartServer(candidate, INADDR_LOOPBACK) == 0) *port = candidate;
    }
    return server;
  });
}

void PlainEpollEcho(benchmark::State& state) {
  Run(state, [](unsigned short* port) {
    auto server = std::make_unique<socket_server_bench::PlainEchoServer>();
    *port = server->Port();
    return server;
  });
}

}  // namespace

// UseManualTime makes the library take the times given to SetIterationTime. The count is fixed at
// 3, so each setting does 3 * 40000 = 120000 round trips.
BENCHMARK(IOCPServerEcho)->Arg(1)->Arg(100)->Arg(1000)->UseManualTime()->Iterations(3);
BENCHMARK(PlainEpollEcho)->Arg(1)->Arg(100)->Arg(1000)->UseManualTime()->Iterations(3);
