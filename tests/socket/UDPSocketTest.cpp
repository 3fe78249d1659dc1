// The UDP sockets over loopback, against each other and against a plain datagram peer.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "TestPeer.h"
#include "platform/kernel/Thread.h"
#include "platform/kernel/Time.h"
#include "socket/AdvanceUDPSocket.h"

namespace testpeer {
namespace {

using sock::CAdvanceUDPSocket;
using sock::CUDPSocket;

// Runs the plain and the advanced UDP socket on real loopback ports and checks what arrives at
// either end. A blocking peer plays the remote side byte by byte, while recording subclasses
// collect what the sockets' own threads deliver. Because delivery happens on those threads, the
// tests wait on a condition or poll before they look at results. The advanced tests build the
// 16-byte header by hand to check framing, acknowledgements and the history of unacknowledged main
// data. The last test joins two advanced sockets through the layer handshake.
sockaddr_in Loopback(USHORT port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// A plain blocking datagram socket on an ephemeral loopback port.
class Peer {
 public:
  // Binding to port 0 lets the system choose a free port, and getsockname then reads back which
  // one it was. WSAStartup is paired with the WSACleanup in the destructor.
  Peer() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    s_ = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    sockaddr_in address = Loopback(0);
    bind(s_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    int length = sizeof address;
    getsockname(s_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~Peer() {
    closesocket(s_);
    WSACleanup();
  }
  USHORT Port() const { return port_; }
  sockaddr_in Address() const { return Loopback(port_); }
  void SendTo(USHORT port, const Bytes& bytes) {
    const sockaddr_in to = Loopback(port);
    sendto(s_, reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), 0,
           reinterpret_cast<const sockaddr*>(&to), sizeof to);
  }
  // Blocks until a datagram arrives, with no time limit. An error and a datagram without bytes
  // both come back as empty. The buffer is larger than the 8192 bytes of the longest datagram
  // these tests expect.
  Bytes Receive() {
    char buffer[9000];
    const int n = recvfrom(s_, buffer, sizeof buffer, 0, nullptr, nullptr);
    return n > 0 ? Bytes(buffer, buffer + n) : Bytes();
  }

  // Free ports for the sockets under test (bound and released at once).
  static USHORT FreePort() {
    Peer probe;
    return probe.Port();
  }

 private:
  SOCKET s_;
  USHORT port_ = 0;
};

// 16 bytes: the total length including the header, the kind and three zeros, then the sequence
// number as its low and high 32 bits. A payload of 3 with kind 'f' and sequence 0x100000002 gives
// 19, 'f' 0 0 0, 2, 1.
Bytes Header(std::uint32_t payloadLength, char kind, std::uint64_t sequence = 0) {
  return Concat({U32(payloadLength + 16), Bytes{static_cast<std::uint8_t>(kind), 0, 0, 0},
                 U32(static_cast<std::uint32_t>(sequence)), U32(static_cast<std::uint32_t>(sequence >> 32))});
}

struct Received {
  Bytes payload;
  USHORT from;
};

// Keeps a copy of each delivered payload with its sender's port, so that the test thread can
// inspect them later.
template <class Base>
class Recording : public Base {
 public:
  // The threads are stopped here, before the lock and the list they use in OnParsing are
  // destroyed.
  ~Recording() override { Stop(); }
  using Base::OnParsing;
  int OnParsing(const unsigned char* data, int length, const sockaddr_in* sender) override {
    {
      std::lock_guard<std::mutex> guard(lock_);
      received_.push_back({Bytes(data, data + length), ntohs(sender->sin_port)});
    }
    // Notified after the guard's block has ended, so a woken waiter does not run straight into a
    // held lock.
    changed_.notify_all();
    return length;
  }
  int OnClose(CECloseMode mode) override {
    ++closes;
    return 0;
  }
  // Counts everything received since construction, not just what is new, so a test that has seen
  // one datagram waits for 2 next. Gives up with false after 5 seconds.
  bool WaitReceived(std::size_t n) {
    std::unique_lock<std::mutex> guard(lock_);
    return changed_.wait_for(guard, std::chrono::seconds(5), [&] { return received_.size() >= n; });
  }
  std::vector<Received> Got() {
    std::lock_guard<std::mutex> guard(lock_);
    return received_;
  }
  std::atomic<int> closes{0};

 protected:
  void Stop() { Base::StopThreads(); }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<Received> received_;
};

class Advanced : public Recording<CAdvanceUDPSocket> {
 public:
  // Has to happen in this destructor: by the time the one of Recording runs, reportLock and
  // reports are already gone, and a thread could still be in OnMainDataNoReturn.
  ~Advanced() override { StopAll(); }
  // Receives main data that was not acknowledged in time, with the address it had been sent to. It
  // is kept apart from received_, which holds incoming payloads.
  int OnMainDataNoReturn(const unsigned char* data, int length, const sockaddr_in* address) override {
    std::lock_guard<std::mutex> guard(reportLock);
    reports.push_back({Bytes(data, data + length), ntohs(address->sin_port)});
    return length;
  }
  std::vector<Received> Reports() {
    std::lock_guard<std::mutex> guard(reportLock);
    return reports;
  }
  std::mutex reportLock;
  std::vector<Received> reports;
};

TEST(UDPSocket, DatagramsBothWaysWithTheirSender) {
  Recording<CUDPSocket> socket;
  const USHORT port = Peer::FreePort();
  ASSERT_EQ(socket.Build(port, 2), 0);
  EXPECT_EQ(socket.GetThreadCount(), 2);
  Peer peer;
  peer.SendTo(port, Bytes{1, 2, 3});
  ASSERT_TRUE(socket.WaitReceived(1));
  EXPECT_EQ(socket.Got()[0].payload, (Bytes{1, 2, 3}));
  EXPECT_EQ(socket.Got()[0].from, peer.Port());

  const sockaddr_in to = peer.Address();
  const Bytes largest(8192, 0x5A);
  // The plain socket returns the number of bytes sent, and 8192 is the most it takes. One byte
  // more gives -3, while a zero length or a null address gives -2.
  EXPECT_EQ(socket.SendData(largest.data(), 8192, &to), 8192);
  EXPECT_EQ(peer.Receive(), largest);
  const Bytes tooLong(8193, 1);
  EXPECT_EQ(socket.SendData(tooLong.data(), 8193, &to), -3);
  EXPECT_EQ(socket.SendData(largest.data(), 0, &to), -2);
  EXPECT_EQ(socket.SendData(largest.data(), 10, static_cast<const sockaddr_in*>(nullptr)), -2);

  // Building again reports the old socket closed and serves the new one.
  const USHORT second = Peer::FreePort();
  ASSERT_EQ(socket.Build(second, 1), 0);
  EXPECT_EQ(socket.closes.load(), 1);
  peer.SendTo(second, Bytes{4});
  // The total is 2 because the datagram from the first port still counts.
  ASSERT_TRUE(socket.WaitReceived(2));
}

TEST(AdvanceUDPSocket, HeadersAcknowledgementsAndLimits) {
  Advanced socket;
  const USHORT port = Peer::FreePort();
  ASSERT_EQ(socket.Build(port, 2), 0);
  Peer peer;
  const sockaddr_in to = peer.Address();
  const Bytes payload = {9, 8, 7, 6};
  // Unlike the plain socket, the advanced one returns 0 for success and not a byte count.
  EXPECT_EQ(socket.SendData(payload.data(), 4, &to), 0);
  EXPECT_EQ(peer.Receive(), Concat({Header(4, 'e'), payload}));
  const Bytes tooLong(7153, 1);
  EXPECT_EQ(socket.SendData(tooLong.data(), 7153, &to), -2);
  EXPECT_EQ(socket.SendMainData(tooLong.data(), 7153, &to), -2);
  const Bytes largest(7152, 2);
  EXPECT_EQ(socket.SendData(largest.data(), 7152, &to), 0);  // header and all: 7168 bytes on the wire
  EXPECT_EQ(peer.Receive().size(), 7168u);

  // Main data from the peer is acknowledged to it, with its sequence number, and delivered.
  peer.SendTo(port, Concat({Header(3, 'f', 0x100000002ull), Bytes{1, 2, 3}}));
  // The sequence number needs more than 32 bits, so both halves must be echoed. The
  // acknowledgement is a bare header with a total length of 16.
  EXPECT_EQ(peer.Receive(), Header(0, 'g', 0x100000002ull));
  ASSERT_TRUE(socket.WaitReceived(1));
  EXPECT_EQ(socket.Got()[0].payload, (Bytes{1, 2, 3}));
  // A header whose length disagrees with the datagram is not delivered.
  peer.SendTo(port, Concat({Header(5, 'e'), Bytes{1, 2, 3}}));
  // The datagram before this one claims 5 + 16 = 21 bytes but has 19. This valid one follows so
  // that the test has something to wait for, and it must be the second entry.
  peer.SendTo(port, Concat({Header(1, 'e'), Bytes{0x11}}));  // a first byte with layer bits
  ASSERT_TRUE(socket.WaitReceived(2));
  EXPECT_EQ(socket.Got()[1].payload, Bytes{0x11});
}

TEST(AdvanceUDPSocket, MainDataIsKeptUntilItsDestinationAcknowledges) {
  std::atomic<std::int64_t> now{platform::MonotonicNanoseconds()};
  // Time now moves only when the test adds to it, so the real sleeps below cannot bring the 3000
  // ms limit closer. The value is atomic because socket threads may read it as well.
  platform::SetMonotonicClockOverride([&] { return now.load(); });
  Advanced socket;
  const USHORT port = Peer::FreePort();
  ASSERT_EQ(socket.Build(port, 2), 0);
  Peer destination, stranger;
  const sockaddr_in to = destination.Address();
  const Bytes first = {1}, second = {2, 2};
  ASSERT_EQ(socket.SendMainData(first.data(), 1, &to), 0);
  ASSERT_EQ(socket.SendMainData(second.data(), 2, &to), 0);
  const Bytes sentFirst = destination.Receive();
  const Bytes sentSecond = destination.Receive();
  ASSERT_EQ(sentFirst.size(), 17u);
  EXPECT_EQ(sentFirst[4], 'f');
  EXPECT_EQ(socket.GetHistoryCount(), 2u);

  // An acknowledgement from anyone but the destination releases nothing.
  const Bytes ackFirst = Concat({U32(16), Bytes{'g', 0, 0, 0}, Bytes(sentFirst.begin() + 8, sentFirst.begin() + 16)});
  stranger.SendTo(port, ackFirst);
  // There is no event to wait for when nothing should happen, so the acknowledgement gets a fixed
  // time to arrive.
  Sleep(100);
  EXPECT_EQ(socket.GetHistoryCount(), 2u);
  destination.SendTo(port, ackFirst);
  // Polls for up to about a second, since the release happens on a socket thread.
  for (int i = 0; i < 100 && socket.GetHistoryCount() != 1; ++i) Sleep(10);
  EXPECT_EQ(socket.GetHistoryCount(), 1u);

  // The second is reported once, when more than 3000 ms have passed.
  now += 3'000'000'000;
  // Exactly 3000 ms is not yet too late. The extra millisecond below crosses the limit.
  socket._OnDisposalHistoryT();
  EXPECT_TRUE(socket.Reports().empty());
  now += 1'000'000;
  socket._OnDisposalHistoryT();
  // The second pass must find nothing, as reporting also removes the entry from the history.
  socket._OnDisposalHistoryT();
  ASSERT_EQ(socket.Reports().size(), 1u);
  EXPECT_EQ(socket.Reports()[0].payload, second);
  EXPECT_EQ(socket.Reports()[0].from, destination.Port());
  EXPECT_EQ(socket.GetHistoryCount(), 0u);
  // A late acknowledgement of it changes nothing.
  destination.SendTo(port, Concat({U32(16), Bytes{'g', 0, 0, 0}, Bytes(sentSecond.begin() + 8, sentSecond.begin() + 16)}));
  Sleep(50);
  EXPECT_EQ(socket.Reports().size(), 1u);
  platform::SetMonotonicClockOverride({});
}

TEST(AdvanceUDPSocket, HandshakeOverDatagramsAndAConnectedSocketHearsOnlyItsPeer) {
  Advanced server, client;
  const USHORT serverPort = Peer::FreePort();
  ASSERT_EQ(server.Build(serverPort, 2), 0);
  server.SetLayerName(1 | 2 | 4 | 8);
  ASSERT_EQ(client.Build(Peer::FreePort(), 2), 0);
  // The hello and the time request go to the server, whose answers come back to the
  // client (they would go nowhere without the sender's address).
  ASSERT_EQ(client.ConnectTo("127.0.0.1", serverPort), 0);

  const sockaddr_in toServer = Loopback(serverPort);
  const Bytes payload = {0x21, 0x42, 0x84};
  ASSERT_EQ(client.SendMainData(payload.data(), 3, &toServer), 0);
  ASSERT_TRUE(server.WaitReceived(1));
  EXPECT_EQ(server.Got()[0].payload, payload);  // through validity, scrambling and time
  for (int i = 0; i < 100 && client.GetHistoryCount() != 0; ++i) Sleep(10);
  EXPECT_EQ(client.GetHistoryCount(), 0u);  // acknowledged

  const sockaddr_in toClient = Loopback(static_cast<USHORT>(client.GetPort()));
  ASSERT_EQ(server.SendData(payload.data(), 3, &toClient), 0);
  ASSERT_TRUE(client.WaitReceived(1));
  Peer stranger;
  // A well-formed datagram, so only its sender can be the reason to drop it. The server's datagram
  // goes out afterwards and has to be the second one delivered.
  stranger.SendTo(static_cast<USHORT>(client.GetPort()), Concat({Header(1, 'e'), Bytes{5}}));
  ASSERT_EQ(server.SendData(payload.data(), 3, &toClient), 0);
  ASSERT_TRUE(client.WaitReceived(2));
  // Leaves time for a third delivery to show up before the count is checked.
  Sleep(50);
  ASSERT_EQ(client.Got().size(), 2u);
  EXPECT_EQ(client.Got()[1].payload, payload);  // the stranger's datagram was dropped

  // A hello from a plain peer is answered to that peer.
  Peer plain;
  plain.SendTo(serverPort, HelloHeader());
  const Bytes answer = plain.Receive();
  ASSERT_EQ(answer.size(), 11u);
  // The fourth byte carries the layer bits set on the server, 1 + 2 + 4 + 8 = 15. The last four of
  // the 11 bytes are not compared.
  EXPECT_EQ(Bytes(answer.begin(), answer.begin() + 7), (Bytes{1, 1, 11, 1 | 2 | 4 | 8, 0, 0, 0}));
}

}  // namespace
}  // namespace testpeer
