#pragma once
// The system side of the server benchmark (socket_server_load.cpp, which includes the
// system's socket headers): the baseline, a minimal single-threaded epoll echo loop for
// frames, and the load driver that both servers are measured with.

#include <cstdint>
#include <memory>

namespace socket_server_bench {

// Echoes every whole frame (5-byte head, then N bytes) back on its connection.
class PlainEchoServer {
 public:
  PlainEchoServer();
  ~PlainEchoServer();
  PlainEchoServer(const PlainEchoServer&) = delete;
  PlainEchoServer& operator=(const PlainEchoServer&) = delete;
  unsigned short Port() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

struct LoadResult {
  std::uint64_t roundTrips = 0;
  double seconds = 0;  // of the traffic only, connects excluded
  double p50Microseconds = 0;
  double p99Microseconds = 0;
  bool ok = false;
};

// `clients` connections to 127.0.0.1:port, each doing `roundTrips` round trips of one frame
// of `payload` bytes at a time (send, wait for the echo, send again), all at once.
LoadResult RunClients(unsigned short port, int clients, int roundTrips, int payload);

// Raises the descriptor limit for the connections of both ends.
void AllowDescriptors(unsigned count);

}  // namespace socket_server_bench
