// The probe's connection itself, against a peer written here byte by byte: a receive that
// runs out of time must leave the connection usable and lose none of the bytes that came.

#include <gtest/gtest.h>

#include <thread>

#include "tools/hall_server/probe/Connection.h"

namespace halltest {
namespace {

using hallprobe::Bytes;
using hallprobe::Connection;

// A listening loopback socket whose one connection this test drives by hand.
class Peer {
 public:
  Peer() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 1);
    int length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~Peer() {
    if (accepted_ != INVALID_SOCKET) closesocket(accepted_);
    closesocket(listener_);
    WSACleanup();
  }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  std::uint16_t Port() const { return port_; }

  // Takes the connection and answers its hello as a server without layers would.
  void AcceptAndAnswer() {
    accepted_ = accept(listener_, nullptr, nullptr);
    char hello[8];
    for (int got = 0; got < 8;) {
      const int n = recv(accepted_, hello + got, 8 - got, 0);
      if (n <= 0) return;
      got += n;
    }
    Send(Bytes{11, 0, 0, 0, 1, 1, 1, 11, 0, 0, 0, 0, 0, 0, 0, 0});
  }

  void Send(const Bytes& bytes) {
    send(accepted_, reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), 0);
  }

 private:
  SOCKET listener_ = INVALID_SOCKET;
  SOCKET accepted_ = INVALID_SOCKET;
  std::uint16_t port_ = 0;
};

TEST(ProbeConnection, TimeOutKeepsTheConnectionAndTheBytesThatCame) {
  Peer peer;
  std::thread server([&] { peer.AcceptAndAnswer(); });
  Connection c;
  const bool connected = c.Connect(peer.Port());
  server.join();
  ASSERT_TRUE(connected) << c.Error();

  Bytes payload;
  EXPECT_FALSE(c.Receive(&payload, 20));
  EXPECT_NE(c.Error().find("no message within 20 ms"), std::string::npos) << c.Error();

  // Half a frame, then a time-out in its middle: nothing of it may be dropped.
  const Bytes first{7, 0, 0, 0, 0, 4, 0, 2, 'a', 'b', 'c', 'd'};
  peer.Send(Bytes(first.begin(), first.begin() + 7));
  EXPECT_FALSE(c.Receive(&payload, 20));
  peer.Send(Bytes(first.begin() + 7, first.end()));
  const Bytes second{3, 0, 0, 0, 0, 5, 0, 1};
  peer.Send(second);

  ASSERT_TRUE(c.Receive(&payload)) << c.Error();
  EXPECT_EQ(payload, (Bytes{4, 0, 2, 'a', 'b', 'c', 'd'}));
  ASSERT_TRUE(c.Receive(&payload)) << c.Error();
  EXPECT_EQ(payload, (Bytes{5, 0, 1}));
  // And it still sends.
  EXPECT_TRUE(c.Send(Bytes{1, 0, 0})) << c.Error();
}

}  // namespace
}  // namespace halltest
