// The completion-port server under load: a thousand connections at once, each sending a
// thousand frames to the echo, with abrupt closes in the middle and slow readers. Every
// frame must come back once, whole and in order, and the server must end with every
// connection reported closed and every slot and context back.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "EchoServer.h"
#include "platform/kernel/Thread.h"
#include "platform/net/DescriptorLimit.h"

namespace testpeer {
namespace {

constexpr int kConnections = 1000;
constexpr int kFrames = 1000;
constexpr int kDrivers = 8;
constexpr int kWindow = 10;  // frames in flight per connection

enum class Role { Echo, Abrupt, SlowReader };

Role RoleOf(int id) {
  if (id % 50 == 7) return Role::Abrupt;       // 20 connections reset half-way
  if (id % 250 == 3) return Role::SlowReader;  // 4 connections that write 4 MB before reading
  return Role::Echo;
}

int PayloadSize(int id, int frame) {
  return RoleOf(id) == Role::SlowReader ? 4000 : 8 + (id + frame) % 40;
}

// Connection id, frame number, then bytes that depend on both.
void FillPayload(int id, int frame, unsigned char* out, int size) {
  std::memcpy(out, &id, 4);
  std::memcpy(out + 4, &frame, 4);
  for (int i = 8; i < size; ++i) out[i] = static_cast<unsigned char>(id * 7 + frame * 3 + i);
}

class Client {
 public:
  explicit Client(int id) : id_(id) {}
  ~Client() {
    if (s_ != INVALID_SOCKET) closesocket(s_);
  }

  bool Connect(USHORT port) {
    s_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return s_ != INVALID_SOCKET && connect(s_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }

  // Frames [from, to) in one stream, written whole. An abrupt connection resets once it
  // has sent half of its frames; a slow reader sends all of its frames at once.
  bool SendFrames(int from, int to) {
    if (s_ == INVALID_SOCKET) return RoleOf(id_) == Role::Abrupt;
    if (RoleOf(id_) == Role::SlowReader) {
      if (from > 0) return true;
      to = kFrames;
    }
    std::vector<unsigned char> stream;
    for (int f = from; f < to; ++f) {
      const int size = PayloadSize(id_, f);
      const std::size_t at = stream.size();
      stream.resize(at + 5 + static_cast<std::size_t>(size));
      const std::uint32_t n = static_cast<std::uint32_t>(size);
      std::memcpy(&stream[at], &n, 4);
      stream[at + 4] = 0;
      FillPayload(id_, f, &stream[at + 5], size);
    }
    std::size_t sent = 0;
    while (sent < stream.size()) {
      const int chunk = static_cast<int>(std::min<std::size_t>(stream.size() - sent, 65536));
      const int n = send(s_, reinterpret_cast<const char*>(stream.data() + sent), chunk, 0);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    if (RoleOf(id_) == Role::Abrupt && to >= kFrames / 2) {
      const linger abortive{1, 0};
      setsockopt(s_, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abortive), sizeof abortive);
      closesocket(s_);
      s_ = INVALID_SOCKET;
    }
    return true;
  }

  // Reads the echoes of frames [from, to) and checks them; the first fault found, or empty.
  // A slow reader reads all of its echoes only in the last round.
  std::string ReadEchoes(int from, int to) {
    if (RoleOf(id_) == Role::Abrupt) return {};
    if (RoleOf(id_) == Role::SlowReader) {
      if (to < kFrames) return {};
      from = 0;
    }
    std::vector<unsigned char> expected(8192);
    for (int f = from; f < to; ++f) {
      unsigned char head[5];
      if (!ReadExactly(head, 5)) return "connection " + std::to_string(id_) + " ended at frame " + std::to_string(f);
      std::uint32_t n;
      std::memcpy(&n, head, 4);
      const int size = PayloadSize(id_, f);
      if (n != static_cast<std::uint32_t>(size) || head[4] != 0) {
        return "connection " + std::to_string(id_) + " frame " + std::to_string(f) + ": head " + std::to_string(n);
      }
      std::vector<unsigned char> body(n);
      if (!ReadExactly(body.data(), n)) return "connection " + std::to_string(id_) + " cut in frame " + std::to_string(f);
      FillPayload(id_, f, expected.data(), size);
      if (std::memcmp(body.data(), expected.data(), n) != 0) {
        return "connection " + std::to_string(id_) + " frame " + std::to_string(f) + " differs";
      }
    }
    return {};
  }

 private:
  bool ReadExactly(unsigned char* out, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
      const int r = recv(s_, reinterpret_cast<char*>(out) + got, static_cast<int>(n - got), 0);
      if (r <= 0) return false;
      got += static_cast<std::size_t>(r);
    }
    return true;
  }

  int id_;
  SOCKET s_ = INVALID_SOCKET;
};

TEST(IOCPLoad, AThousandConnectionsEchoAThousandFramesEachInOrder) {
  if (platform::RaiseDescriptorLimit(2 * kConnections + 500) < 2 * kConnections + 500) {
    GTEST_SKIP() << "the descriptor limit does not allow " << kConnections << " connections at both ends";
  }
  EchoServer server;
  server.record = false;
  const USHORT port = server.Start();
  ASSERT_NE(port, 0);
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);

  std::vector<std::unique_ptr<Client>> clients;
  for (int id = 0; id < kConnections; ++id) clients.push_back(std::make_unique<Client>(id));
  std::atomic<int> connected{0};
  std::atomic<int> faults{0};
  std::vector<std::string> firstFault(kDrivers);
  std::vector<std::thread> drivers;
  for (int d = 0; d < kDrivers; ++d) {
    drivers.emplace_back([&, d] {
      for (int id = d; id < kConnections; id += kDrivers) {
        if (clients[id]->Connect(port)) ++connected;
      }
      // All connections are open before any frame goes out.
      while (connected.load() < kConnections && faults.load() == 0) Sleep(1);
      // Rounds of a few frames on every connection, so that all of them carry traffic at
      // the same time while the echoes waiting at the server stay bounded.
      for (int from = 0; from < kFrames && faults.load() == 0; from += kWindow) {
        const int to = from + kWindow;
        for (int id = d; id < kConnections; id += kDrivers) {
          if (!clients[id]->SendFrames(from, to) && faults++ == 0) {
            firstFault[d] = "send failed on " + std::to_string(id);
          }
        }
        for (int id = d; id < kConnections; id += kDrivers) {
          const std::string fault = clients[id]->ReadEchoes(from, to);
          if (!fault.empty() && faults++ == 0) firstFault[d] = fault;
        }
      }
    });
  }
  for (std::thread& t : drivers) t.join();
  ASSERT_EQ(connected.load(), kConnections);
  for (const std::string& fault : firstFault) EXPECT_TRUE(fault.empty()) << fault;
  EXPECT_EQ(faults.load(), 0);

  clients.clear();
  ASSERT_TRUE(server.WaitCloses(kConnections, 30000)) << server.Closes().size();
  ASSERT_TRUE(server.WaitIdle(30000));
  Sleep(100);
  EXPECT_EQ(server.Closes().size(), static_cast<std::size_t>(kConnections));
  EXPECT_EQ(server.GetContexts().ReceiveCount(), 0u);
  EXPECT_EQ(server.GetContexts().SendCount(), 0u);
  EXPECT_EQ(server.GetFreeSlotCount(), server.GetSlotCount());
  WSACleanup();
}

}  // namespace
}  // namespace testpeer
