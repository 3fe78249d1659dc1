// The completion-port server against client sockets over loopback.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

#include "EchoServer.h"
#include "RecordingSocket.h"
#include "TestPeer.h"
#include "platform/kernel/Thread.h"
#include "platform/kernel/Time.h"
#include "socket/LayerTables.h"

namespace testpeer {
namespace {

Bytes Pattern(std::size_t n, std::uint8_t seed) {
  Bytes bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 13 + (i >> 8));
  return bytes;
}

// A plain blocking client for frames built by hand.
class RawClient {
 public:
  explicit RawClient(USHORT port) {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    s_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = connect(s_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~RawClient() {
    if (s_ != INVALID_SOCKET) closesocket(s_);
    WSACleanup();
  }
  bool Connected() const { return connected_; }
  bool Send(const Bytes& bytes) {
    return send(s_, reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), 0) ==
           static_cast<int>(bytes.size());
  }
  // The next frame (head included); empty when the connection ended.
  Bytes ReadFrame() {
    Bytes head = ReadExactly(5);
    if (head.size() < 5) return {};
    std::uint32_t n;
    std::memcpy(&n, head.data(), 4);
    Bytes body = ReadExactly(n);
    head.insert(head.end(), body.begin(), body.end());
    return head;
  }
  // True when the server ended the connection (the read sees its end).
  bool Ended() {
    char byte;
    return recv(s_, &byte, 1, 0) <= 0;
  }
  void Reset() {
    const linger abortive{1, 0};
    setsockopt(s_, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abortive), sizeof abortive);
    closesocket(s_);
    s_ = INVALID_SOCKET;
  }
  void Close() {
    closesocket(s_);
    s_ = INVALID_SOCKET;
  }

 private:
  Bytes ReadExactly(std::size_t n) {
    Bytes out(n);
    std::size_t got = 0;
    while (got < n) {
      const int r = recv(s_, reinterpret_cast<char*>(out.data()) + got, static_cast<int>(n - got), 0);
      if (r <= 0) break;
      got += static_cast<std::size_t>(r);
    }
    out.resize(got);
    return out;
  }

  SOCKET s_ = INVALID_SOCKET;
  bool connected_ = false;
};

int ConnectTo(RecordingSocket& client, USHORT port) {
  return client.ConnectToServer(reinterpret_cast<const unsigned char*>("127.0.0.1"), port,
                                RecordingSocket::kNoLocalPort);
}

TEST(IOCPServer, ClientsHandshakeAndGetTheirFramesBackInOrder) {
  // The layers both ends apply; the server answers hellos with its own flags.
  const unsigned long flagSets[] = {1, 1 | 2 | 4, 1 | 2 | 4 | 8};
  for (unsigned long flags : flagSets) {
    EchoServer server;
    const USHORT port = server.Start(flags);
    ASSERT_NE(port, 0) << flags;
    RecordingSocket client;
    ASSERT_EQ(client.Init(flags), 0);
    ASSERT_EQ(ConnectTo(client, port), 0) << flags;
    EXPECT_EQ(CParseLayerBase::GetShakeLayer().GetLayerName(), flags);
    std::vector<Bytes> sent;
    for (int i = 0; i < 50; ++i) sent.push_back(Pattern(1 + (i * 97) % 7000, static_cast<std::uint8_t>(i)));
    for (const Bytes& payload : sent) ASSERT_GT(client.Send(payload), 0);
    ASSERT_TRUE(client.WaitPayloads(sent.size())) << flags;
    EXPECT_EQ(client.Payloads(), sent) << flags;
    EXPECT_EQ(server.Payloads(), sent) << flags;
    ASSERT_EQ(server.GetConnected().size(), 1u);
    EXPECT_EQ(server.GetConnected()[0]->GetClientPort() != 0, true);
    EXPECT_STREQ(server.GetConnected()[0]->GetClientIP().GetString(), "127.0.0.1");
  }
}

}  // namespace
}  // namespace testpeer
