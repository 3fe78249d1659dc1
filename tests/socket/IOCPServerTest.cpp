// The completion-port server against client sockets over loopback.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

#include "EchoServer.h"
#include "RecordingSocket.h"
#include "TestPeer.h"
#include "platform/kernel/Thread.h"
#include "platform/kernel/Time.h"
#include "socket/LayerTables.h"
#include "socket/LayerTimeSynchronal.h"
#include "support/Eventually.h"

namespace testpeer {
namespace {

using sock::CConnecter;
using sock::CSocketBase;
using sock::IOCPBase;
using sock::TOnCntBridgesFunc;
using sock::TOnParseBridgesFunc;
using sock::TOnSendBridgesFunc;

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

TEST(IOCPServer, LargeMessagesOfAnySizeComeBackIntact) {
  EchoServer server;
  const USHORT port = server.Start();
  ASSERT_NE(port, 0);
  RecordingSocket client;
  ASSERT_EQ(client.Init(1), 0);
  ASSERT_EQ(ConnectTo(client, port), 0);
  const std::size_t sizes[] = {1, 799, 800, 801, 2400, 100000, 1u << 20};
  std::vector<Bytes> sent;
  for (std::size_t size : sizes) {
    sent.push_back(Pattern(size, static_cast<std::uint8_t>(size)));
    ASSERT_GT(client.SendBigData(sent.back().data(), static_cast<int>(size), 0), 0) << size;
  }
  ASSERT_TRUE(client.WaitBig(sent.size(), 30000));
  EXPECT_EQ(server.Big(), sent);
  EXPECT_EQ(client.BigMessages(), sent);
}

TEST(IOCPServer, LargeMessageChunksOutOfBoundsAreRefused) {
  EchoServer server;
  server.echo = false;
  const USHORT port = server.Start();
  ASSERT_NE(port, 0);
  // A record this process is sending: a received message of the same number must not touch it.
  CRBigDataBufferInfo::Pool& pool = CRBigDataBufferInfo::GetPool();
  CRBigDataBufferInfo* mine = pool.Alloc();
  const std::uint32_t myNumber = CRBigDataBufferInfo::Pool::GetID(mine);
  mine->Begin(myNumber, 4, 0);
  std::memcpy(mine->GetBuffer(), "mine", 4);

  RawClient raw(port);
  ASSERT_TRUE(raw.Connected());
  const Bytes message = Pattern(100, 3);
  auto chunk = [&](std::uint32_t number, std::uint32_t remaining, std::uint8_t flags, std::uint16_t length,
                   const Bytes& bytes, std::uint16_t offset = 16) {
    return MakeFrame(1, Concat({BigDataHeaderBytes(number, remaining, flags, length, offset), bytes}));
  };
  const Bytes firstHalf(message.begin(), message.begin() + 50), secondHalf(message.begin() + 50, message.end());
  ASSERT_TRUE(raw.Send(Concat({
      chunk(77, 50, 0, 50, secondHalf),            // a middle chunk of a message never started
      chunk(myNumber, 100, 1, 50, firstHalf),      // the start, under the number of our own record
      chunk(myNumber, 50, 0, 60, Bytes(60, 0xEE)), // past the message's end
      chunk(myNumber, 50, 0, 40, Bytes(20, 0xEE)), // past the frame's end
      chunk(myNumber, 50, 0, 10, Bytes(10, 0xEE), 3), // a chunk that would overlap its own header
      chunk(5, 0xFFFFFFFFu, 1, 10, Bytes(10, 1)),  // more than the limit allows
      chunk(myNumber, 50, 2, 50, secondHalf),      // the right end
      MakeFrame(0, Bytes{9, 9}),
  })));
  ASSERT_TRUE(server.WaitPayloads(1));
  ASSERT_TRUE(server.WaitBig(1));
  Sleep(50);
  EXPECT_EQ(server.Big(), std::vector<Bytes>{message});
  EXPECT_EQ(mine->m_number, myNumber);
  EXPECT_EQ(std::memcmp(mine->GetBuffer(), "mine", 4), 0);
  mine->Reset();
  pool.Free(mine);
}

TEST(IOCPServer, EveryCloseIsReportedOnceWithItsCloser) {
  EchoServer server;
  server.echo = false;
  const USHORT port = server.Start();
  ASSERT_NE(port, 0);

  {
    RawClient orderly(port);
    ASSERT_TRUE(orderly.Send(MakeFrame(0, Bytes{1})));
    ASSERT_TRUE(server.WaitPayloads(1));
    orderly.Close();
  }
  ASSERT_TRUE(server.WaitCloses(1));
  {
    RawClient abrupt(port);
    ASSERT_TRUE(abrupt.Send(MakeFrame(0, Bytes{2})));
    ASSERT_TRUE(server.WaitPayloads(2));
    abrupt.Reset();
  }
  ASSERT_TRUE(server.WaitCloses(2));
  // A close is reported before its connection leaves the connected list.
  ASSERT_TRUE(server.WaitIdle());

  // Closed by the server program, from two threads at once: one report, and the client
  // sees its connection end.
  RecordingSocket client;
  ASSERT_EQ(client.Init(1), 0);
  ASSERT_EQ(ConnectTo(client, port), 0);
  std::vector<CConnecter*> connected = server.GetConnected();
  ASSERT_EQ(connected.size(), 1u);
  std::thread other([&] { connected[0]->Close(CECloseMode_Program); });
  connected[0]->Close(CECloseMode_Program);
  other.join();
  ASSERT_TRUE(server.WaitCloses(3));
  ASSERT_TRUE(client.WaitCloses(1));
  EXPECT_EQ(client.Closes(), std::vector<CECloseMode>{CECloseMode_Peer});

  ASSERT_TRUE(server.WaitIdle());
  Sleep(50);
  EXPECT_EQ(server.Closes(), (std::vector<CECloseMode>{CECloseMode_Peer, CECloseMode_Peer, CECloseMode_Program}));
  EXPECT_EQ(server.GetFreeSlotCount(), server.GetSlotCount());  // every slot came back
  EXPECT_EQ(connected[0]->GetState(), 1);
}

std::size_t OpenDescriptors() {
  std::error_code error;
  std::size_t n = 0;
  for (auto it = std::filesystem::directory_iterator("/proc/self/fd", error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    ++n;
  }
  return n;
}

TEST(IOCPServer, AcceptsWithoutDataCloseTheirSocketsAndOversizeHeadsSkipTheirFrame) {
  EchoServer server;
  const USHORT port = server.Start();
  ASSERT_NE(port, 0);
  // Warm up: the accept thread posts more accepts as they run out.
  for (int i = 0; i < 3; ++i) RawClient(port).Close();
  Sleep(100);
  const std::size_t before = OpenDescriptors();
  for (int i = 0; i < 30; ++i) {
    RawClient leaves(port);  // connects and goes without a byte
    ASSERT_TRUE(leaves.Connected());
  }
  // A head announcing 9000 bytes with the accept's data: its frame is skipped over this
  // read and the next, and the frame after it is served.
  RawClient oversize(port);
  ASSERT_TRUE(oversize.Send(Concat({U32(9000), Bytes{0}, Bytes(100, 1)})));
  Sleep(50);
  const Bytes after = MakeFrame(0, Bytes{7, 7, 7});
  ASSERT_TRUE(oversize.Send(Concat({Bytes(8900, 2), after})));
  EXPECT_EQ(oversize.ReadFrame(), after);
  oversize.Close();
  ASSERT_TRUE(server.WaitIdle());
  Sleep(200);
  EXPECT_EQ(server.Payloads(), (std::vector<Bytes>{Bytes{7, 7, 7}}));
  EXPECT_EQ(server.Closes(), std::vector<CECloseMode>{CECloseMode_Peer});  // only the one taken
  // Every accept's socket was closed again (a posted accept holds one of its own).
  EXPECT_LE(OpenDescriptors(), before + IOCPBase::kAcceptsPerPost + 2);
}

TEST(IOCPServer, SilentClientsAreSweptOnTheTestClock) {
  std::atomic<std::int64_t> now{platform::MonotonicNanoseconds()};
  platform::SetMonotonicClockOverride([&] { return now.load(); });
  EchoServer server;
  server.echo = false;
  const USHORT port = server.Start();
  ASSERT_NE(port, 0);
  RawClient silent(port);  // connected, never sends
  RecordingSocket idle, busy;
  ASSERT_EQ(idle.Init(1), 0);
  ASSERT_EQ(busy.Init(1), 0);
  ASSERT_EQ(ConnectTo(idle, port), 0);
  ASSERT_EQ(ConnectTo(busy, port), 0);
  Sleep(100);

  EXPECT_EQ(server.CheckAcceptExList(), 0);
  now += 31'000'000'000;
  EXPECT_EQ(server.CheckAcceptExList(), 1);
  EXPECT_TRUE(silent.Ended());

  now += 30'000'000'000;  // 61 s after the accepts; busy sends now
  ASSERT_GT(busy.Send(Bytes{1, 2, 3}), 0);
  ASSERT_TRUE(server.WaitPayloads(1));
  EXPECT_EQ(server.CheckConnectedList(), 1);  // only the idle one
  ASSERT_TRUE(idle.WaitCloses(1));
  EXPECT_EQ(busy.Closes().size(), 0u);
  // A connecter marked to be closed goes at the next sweep. The idle one leaves the
  // connected list when its close completes on a worker, which may follow the client's view.
  ASSERT_TRUE(testing_support::Eventually([&] { return server.GetConnected().size() == 1u; }));
  server.GetConnected()[0]->SetState(CConnecter::kStateToClose);
  EXPECT_EQ(server.CheckConnectedList(), 1);
  ASSERT_TRUE(busy.WaitCloses(1));
  EXPECT_EQ(server.Closes(), (std::vector<CECloseMode>{CECloseMode_Program, CECloseMode_Program}));
  platform::SetMonotonicClockOverride({});
}

TEST(IOCPServer, SendMulSocketSendsOnePackedFrameToEach) {
  EchoServer server;
  server.echo = false;
  const USHORT port = server.Start(1 | 2 | 4);
  ASSERT_NE(port, 0);
  std::vector<std::unique_ptr<RecordingSocket>> clients;
  for (int i = 0; i < 3; ++i) {
    clients.push_back(std::make_unique<RecordingSocket>());
    ASSERT_EQ(clients.back()->Init(1), 0);
    ASSERT_EQ(ConnectTo(*clients.back(), port), 0);
  }
  const std::vector<CConnecter*> connected = server.GetConnected();
  ASSERT_EQ(connected.size(), 3u);
  const unsigned freeBefore = server.GetContexts().FreeCount();
  const Bytes news = Pattern(3000, 8);
  EXPECT_EQ(server.SendMulSocket(news.data(), static_cast<int>(news.size()), connected), 3);
  for (auto& client : clients) {
    ASSERT_TRUE(client->WaitPayloads(1));
    EXPECT_EQ(client->Payloads(), std::vector<Bytes>{news});  // scrambled and checked once, read by each
  }
  // The one context goes back to the free list when the last of the three sends has
  // completed (a fresh one when none was free). Receive completions of this test may
  // return contexts too, so the free count can only be bounded from below.
  ASSERT_TRUE(server.Wait(5000, [&] { return server.GetContexts().SendCount() == 0; }));
  EXPECT_TRUE(server.Wait(5000, [&] { return server.GetContexts().FreeCount() >= std::max(freeBefore, 1u); }));
}

TEST(IOCPServer, TheServerClockReachesClientsThroughTheTimeLayer) {
  std::atomic<std::int64_t> now{platform::MonotonicNanoseconds()};
  platform::SetMonotonicClockOverride([&] { return now.load(); });
  EchoServer server;
  const USHORT port = server.Start(1 | 8);
  ASSERT_NE(port, 0);
  server.SetCurrTime(5000.0f);
  RecordingSocket client;
  ASSERT_EQ(client.Init(1 | 8), 0);
  ASSERT_EQ(ConnectTo(client, port), 0);
  // The process-wide layer starts afresh (earlier tests of this process may have used it).
  CaptureSocket capture;
  CLayerTimeSynchronal::TS_C_OnConnect(&CLayerTimeSynchronal::GetInstance(), &capture, 0);
  now += 4'000'000'000;  // past the 3 s between two requests
  ASSERT_GT(client.Send(Bytes{1}), 0);
  ASSERT_TRUE(client.WaitPayloads(1));
  Sleep(50);
  EXPECT_NEAR(client.GetServerTime(), 5004.0, 0.5);
  platform::SetMonotonicClockOverride({});
}

// Connecters that relay: their connect hook records what it is asked to connect to.
class RelayServer : public IOCPBase {
 public:
  ~RelayServer() override { StopServer(); }
  unsigned long CreateConnecter(CConnecter** out, unsigned long count) override {
    for (unsigned long i = 0; i < count; ++i) {
      auto connecter = std::make_unique<CConnecter>(this);
      TOnCntBridgesFunc connect;
      connect.target = this;
      connect.func = [](void* target, CParseLayerBase*, CSocketBase*, const unsigned char* request) {
        auto* self = static_cast<RelayServer*>(target);
        std::lock_guard<std::mutex> guard(self->lock);
        self->requests.emplace_back(request, request + 11);
        return 0;
      };
      connecter->SetLayerBridgesFunc(connect, TOnParseBridgesFunc{}, TOnSendBridgesFunc{});
      connecter->SetRelayTargets({{inet_addr("127.0.0.1"), 5555}});
      out[i] = connecter.release();
    }
    return count;
  }
  std::mutex lock;
  std::vector<Bytes> requests;
};

TEST(IOCPServer, PortZeroListensOnTheSystemsChoiceWithThePoolAsked) {
  EchoServer server;
  server.SetWorkerCount(3);
  ASSERT_EQ(server.Init(1), 0);
  EXPECT_EQ(server.GetWorkerCount(), 3);
  EXPECT_EQ(server.GetPort(), 0);
  ASSERT_EQ(server.StartServer(0, INADDR_LOOPBACK), 0);
  const USHORT port = server.GetPort();
  ASSERT_NE(port, 0);
  RawClient raw(port);
  EXPECT_TRUE(raw.Connected());
}

TEST(IOCPServer, RelayRequestsReachTheHookOnlyForListedTargets) {
  RelayServer server;
  ASSERT_EQ(server.Init(1), 0);
  const USHORT port = EchoServer::FreePort();
  ASSERT_EQ(server.StartServer(port, INADDR_LOOPBACK), 0);
  auto request = [](const char* address, std::uint16_t target) {
    Bytes r = {16, 0, 11, static_cast<std::uint8_t>(target), static_cast<std::uint8_t>(target >> 8)};
    const std::uint32_t a = inet_addr(address);
    for (int i = 0; i < 4; ++i) r.push_back(static_cast<std::uint8_t>(a >> (8 * i)));
    r.push_back(0xFF);
    r.push_back(0xFF);
    return r;
  };
  RawClient raw(port);
  const std::size_t logStart = ErrorLogSize();
  ASSERT_TRUE(raw.Send(Concat({MakeFrame(1, request("10.0.0.1", 80)), MakeFrame(1, request("127.0.0.1", 5556)),
                               MakeFrame(1, request("127.0.0.1", 5555))})));
  for (int i = 0; i < 200; ++i) {
    {
      std::lock_guard<std::mutex> guard(server.lock);
      if (!server.requests.empty()) break;
    }
    Sleep(10);
  }
  Sleep(50);
  std::lock_guard<std::mutex> guard(server.lock);
  EXPECT_EQ(server.requests, std::vector<Bytes>{request("127.0.0.1", 5555)});
  EXPECT_NE(ErrorLogFrom(logStart).find("中继请求的目标不在允许的列表中"), std::string::npos);
}

}  // namespace
}  // namespace testpeer
