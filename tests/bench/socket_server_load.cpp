/*
 * Measures round trips of length-prefixed frames over loopback TCP. PlainEchoServer runs one epoll
 * loop on its own thread, which accepts, reads, echoes whole frames and sends from per-connection
 * buffers until an eventfd tells it to stop. RunClients connects its sockets first, then spreads
 * them over at most four threads, which keep one frame in flight per connection and record
 * latencies. Both sides agree on the frame: four bytes of length in host order, one more byte,
 * then the payload.
 */
#include "socket_server_load.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <unordered_map>
#include <vector>

namespace socket_server_bench {

namespace {

using Clock = std::chrono::steady_clock;

void SetNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

void NoDelay(int fd) {
  const int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

}  // namespace

// Raises only the soft limit, and no further than the hard one: a count of 20000 under a hard
// limit of 4096 gives 4096.
void AllowDescriptors(unsigned count) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < count) {
    limit.rlim_cur = std::min<rlim_t>(count, limit.rlim_max);
    ::setrlimit(RLIMIT_NOFILE, &limit);
  }
}

// Lives on the heap behind state_, so the reference that the thread captures stays valid until the
// destructor has joined it.
struct PlainEchoServer::State {
  int listener = -1;
  int epoll = -1;
  int stop = -1;
  unsigned short port = 0;
  std::thread thread;

  struct Connection {
    std::vector<unsigned char> in;
    std::vector<unsigned char> out;
    std::size_t outSent = 0;
  };

  void Run() {
    std::unordered_map<int, Connection> connections;
    epoll_event events[256];
    unsigned char chunk[65536];
    for (;;) {
      const int n = ::epoll_wait(epoll, events, 256, -1);
      for (int i = 0; i < n; ++i) {
        const int fd = events[i].data.fd;
        if (fd == stop) return;
        if (fd == listener) {
          for (;;) {
            const int client = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (client < 0) break;
            NoDelay(client);
            connections[client];
            epoll_event add{};
            // Edge-triggered in both directions, so the registration never changes; in return the
            // loop must read until EAGAIN, and a send that stopped short goes on when the socket
            // becomes writable again.
            add.events = EPOLLIN | EPOLLOUT | EPOLLET;
            add.data.fd = client;
            ::epoll_ctl(epoll, EPOLL_CTL_ADD, client, &add);
          }
          continue;
        }
        // The event flags are not looked at: a write event also passes through the read loop, gets
        // EAGAIN there and goes on to the send.
        Connection& c = connections[fd];
        bool closed = false;
        for (;;) {
          const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
          if (got > 0) {
            c.in.insert(c.in.end(), chunk, chunk + got);
            continue;
          }
          if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) closed = true;
          break;
        }
        // Whole frames go back as they are.
        std::size_t at = 0;
        while (c.in.size() - at > 5) {
          std::uint32_t length;
          std::memcpy(&length, c.in.data() + at, 4);
          // An incomplete frame stays in the buffer for a later pass: with a length of 100,
          // nothing moves until 105 bytes are there.
          if (c.in.size() - at < 5 + static_cast<std::size_t>(length)) break;
          c.out.insert(c.out.end(), c.in.begin() + at, c.in.begin() + at + 5 + length);
          at += 5 + length;
        }
        c.in.erase(c.in.begin(), c.in.begin() + at);
        while (c.outSent < c.out.size()) {
          const ssize_t sent = ::send(fd, c.out.data() + c.outSent, c.out.size() - c.outSent, MSG_NOSIGNAL);
          if (sent <= 0) break;
          c.outSent += static_cast<std::size_t>(sent);
        }
        if (c.outSent == c.out.size()) {
          c.out.clear();
          c.outSent = 0;
        }
        // The closed number can come back from a later accept, so its entry goes too, or a new
        // connection would inherit old bytes.
        if (closed) {
          ::close(fd);
          connections.erase(fd);
        }
      }
    }
  }
};

PlainEchoServer::PlainEchoServer() : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  // The port stays 0, so the system picks a free one, and getsockname reads it back after the
  // bind.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s.listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::listen(s.listener, 4096);
  socklen_t length = sizeof address;
  ::getsockname(s.listener, reinterpret_cast<sockaddr*>(&address), &length);
  s.port = ntohs(address.sin_port);
  s.epoll = ::epoll_create1(EPOLL_CLOEXEC);
  s.stop = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  for (int fd : {s.listener, s.stop}) {
    epoll_event add{};
    add.events = EPOLLIN;
    add.data.fd = fd;
    ::epoll_ctl(s.epoll, EPOLL_CTL_ADD, fd, &add);
  }
  // Started last, because Run reads the descriptors without a lock.
  s.thread = std::thread([&s] { s.Run(); });
}

PlainEchoServer::~PlainEchoServer() {
  const std::uint64_t one = 1;
  // The wait in Run has no timeout, so this write is what wakes it. The join comes before the
  // closes so that the loop does not work on a closed descriptor.
  [[maybe_unused]] ssize_t w = ::write(state_->stop, &one, sizeof one);
  state_->thread.join();
  ::close(state_->listener);
  ::close(state_->epoll);
  ::close(state_->stop);
}

unsigned short PlainEchoServer::Port() const { return state_->port; }

LoadResult RunClients(unsigned short port, int clients, int roundTrips, int payload) {
  LoadResult result;
  // Once the workers run, each Client belongs to one of them, so its fields need no lock; have
  // counts received bytes not yet matched to a frame.
  struct Client {
    int fd = -1;
    int left = 0;
    std::size_t have = 0;
    Clock::time_point sentAt;
  };
  std::vector<Client> all(static_cast<std::size_t>(clients));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  for (Client& c : all) {
    c.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (c.fd < 0 || ::connect(c.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      // Clients not reached yet still have fd -1 and are skipped; the result goes back with ok
      // false.
      for (Client& d : all) {
        if (d.fd >= 0) ::close(d.fd);
      }
      return result;
    }
    NoDelay(c.fd);
    SetNonBlocking(c.fd);
    c.left = roundTrips;
  }
  const int threads = std::min(clients, 4);
  const std::size_t frameSize = 5 + static_cast<std::size_t>(payload);
  std::vector<unsigned char> frame(frameSize, 0x5A);
  const std::uint32_t n = static_cast<std::uint32_t>(payload);
  std::memcpy(frame.data(), &n, 4);
  frame[4] = 0;
  std::vector<std::vector<double>> latencies(static_cast<std::size_t>(threads));
  std::atomic<bool> failed{false};
  const Clock::time_point start = Clock::now();
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      const int epoll = ::epoll_create1(EPOLL_CLOEXEC);
      int active = 0;
      // Clients are dealt out in strides: with 10 clients and 4 threads, thread 1 gets 1, 5 and 9.
      for (std::size_t i = static_cast<std::size_t>(t); i < all.size(); i += static_cast<std::size_t>(threads)) {
        epoll_event add{};
        add.events = EPOLLIN;
        add.data.ptr = &all[i];
        ::epoll_ctl(epoll, EPOLL_CTL_ADD, all[i].fd, &add);
        all[i].sentAt = Clock::now();
        if (::send(all[i].fd, frame.data(), frameSize, MSG_NOSIGNAL) != static_cast<ssize_t>(frameSize)) failed = true;
        ++active;
      }
      std::vector<double>& mine = latencies[static_cast<std::size_t>(t)];
      unsigned char buffer[65536];
      epoll_event events[256];
      while (active > 0 && !failed) {
        const int ready = ::epoll_wait(epoll, events, 256, 5000);
        // Five seconds without an event count as a failure, so a silent server cannot hang the
        // run; the shared flag makes the other workers stop too.
        if (ready <= 0) {
          failed = true;
          break;
        }
        for (int e = 0; e < ready; ++e) {
          Client& c = *static_cast<Client*>(events[e].data.ptr);
          const ssize_t got = ::recv(c.fd, buffer, sizeof buffer, 0);
          if (got <= 0) {
            if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) failed = true;
            continue;
          }
          // Only the number of bytes matters here; the echoed content is not compared.
          c.have += static_cast<std::size_t>(got);
          while (c.have >= frameSize && c.left > 0) {
            c.have -= frameSize;
            const Clock::time_point now = Clock::now();
            mine.push_back(std::chrono::duration<double, std::micro>(now - c.sentAt).count());
            if (--c.left == 0) {
              --active;
              break;
            }
            c.sentAt = now;
            if (::send(c.fd, frame.data(), frameSize, MSG_NOSIGNAL) != static_cast<ssize_t>(frameSize)) failed = true;
          }
        }
      }
      ::close(epoll);
    });
  }
  for (std::thread& w : workers) w.join();
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  for (Client& c : all) ::close(c.fd);
  std::vector<double> merged;
  for (const auto& l : latencies) merged.insert(merged.end(), l.begin(), l.end());
  result.roundTrips = merged.size();
  if (!merged.empty()) {
    std::sort(merged.begin(), merged.end());
    // With 1000 samples the median is the one at index 500 and the 99th percentile the one at 990.
    result.p50Microseconds = merged[merged.size() / 2];
    result.p99Microseconds = merged[std::min(merged.size() - 1, merged.size() * 99 / 100)];
  }
  result.ok = !failed && result.roundTrips == static_cast<std::uint64_t>(clients) * roundTrips;
  return result;
}

}  // namespace socket_server_bench
