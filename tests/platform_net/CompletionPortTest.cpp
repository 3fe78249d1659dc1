// The completion-port service over loopback: posted packets, overlapped accepts, receives
// and sends of stream sockets, the accept event, the connect time, datagrams with events.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/Thread.h"
#include "platform/kernel/Time.h"
#include "platform/net/WinSock.h"

namespace {

using Bytes = std::vector<char>;

struct Packet {
  BOOL ok = FALSE;
  DWORD error = 0;
  DWORD bytes = 0;
  ULONG_PTR key = 0;
  OVERLAPPED* overlapped = nullptr;
};

class CompletionPort : public ::testing::Test {
 protected:
  void SetUp() override {
    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    port_ = CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 0);
    ASSERT_NE(port_, nullptr);
  }
  void TearDown() override {
    CloseHandle(port_);
    WSACleanup();
  }

  Packet Get(DWORD ms = 5000) {
    Packet p;
    p.ok = GetQueuedCompletionStatus(port_, &p.bytes, &p.key, &p.overlapped, ms);
    if (!p.ok) p.error = GetLastError();
    return p;
  }

  static sockaddr_in Loopback(USHORT port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
  }

  // An overlapped listening socket tied to the port with key 1.
  SOCKET Listen(USHORT* port) {
    const SOCKET s = WSASocketA(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED);
    sockaddr_in address = Loopback(0);
    EXPECT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(listen(s, 16), 0);
    int length = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    *port = ntohs(address.sin_port);
    EXPECT_EQ(CreateIoCompletionPort(reinterpret_cast<HANDLE>(s), port_, 1, 0), port_);
    return s;
  }

  static SOCKET Connect(USHORT port) {
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = Loopback(port);
    EXPECT_EQ(connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return s;
  }

  static void SendAll(SOCKET s, const std::string& text) {
    ASSERT_EQ(send(s, text.data(), static_cast<int>(text.size()), 0), static_cast<int>(text.size()));
  }

  // A server-side connection through AcceptEx, tied to the port with key 2.
  void AcceptPair(SOCKET* client, SOCKET* server) {
    USHORT port;
    const SOCKET listener = Listen(&port);
    *server = WSASocketA(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED);
    char buffer[64];
    OVERLAPPED overlapped{};
    EXPECT_FALSE(AcceptEx(listener, *server, buffer, 0, 32, 32, nullptr, &overlapped));
    *client = Connect(port);
    const Packet accepted = Get();
    EXPECT_TRUE(accepted.ok);
    EXPECT_EQ(accepted.overlapped, &overlapped);
    closesocket(listener);
    EXPECT_EQ(CreateIoCompletionPort(reinterpret_cast<HANDLE>(*server), port_, 2, 0), port_);
  }

  HANDLE port_ = nullptr;
};

TEST_F(CompletionPort, PostedPacketsTimeOutsAndClose) {
  OVERLAPPED a{}, b{};
  ASSERT_TRUE(PostQueuedCompletionStatus(port_, 7, 11, &a));
  ASSERT_TRUE(PostQueuedCompletionStatus(port_, 0, 0, nullptr));  // the workers' stop packet
  ASSERT_TRUE(PostQueuedCompletionStatus(port_, 9, 12, &b));
  Packet p = Get();
  EXPECT_TRUE(p.ok);
  EXPECT_EQ(p.bytes, 7u);
  EXPECT_EQ(p.key, 11u);
  EXPECT_EQ(p.overlapped, &a);
  p = Get();
  EXPECT_TRUE(p.ok);
  EXPECT_EQ(p.key, 0u);
  EXPECT_EQ(p.overlapped, nullptr);
  EXPECT_EQ(Get().overlapped, &b);

  p = Get(50);
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(p.error, WAIT_TIMEOUT);
  EXPECT_EQ(p.overlapped, nullptr);

  // Threads waiting on a port that is closed return.
  HANDLE other = CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 0);
  std::atomic<DWORD> error{0};
  std::thread waiter([&] {
    DWORD bytes;
    ULONG_PTR key;
    OVERLAPPED* o;
    if (!GetQueuedCompletionStatus(other, &bytes, &key, &o, INFINITE)) error = GetLastError();
  });
  Sleep(50);
  CloseHandle(other);
  waiter.join();
  EXPECT_EQ(error.load(), ERROR_ABANDONED_WAIT_0);
}

TEST_F(CompletionPort, AcceptCompletesWithTheFirstDataAndTheAddresses) {
  USHORT port;
  const SOCKET listener = Listen(&port);
  const SOCKET accepted = WSASocketA(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED);
  char buffer[256 + 64];
  OVERLAPPED overlapped{};
  DWORD received = 99;
  EXPECT_FALSE(AcceptEx(listener, accepted, buffer, 256, 32, 32, &received, &overlapped));
  EXPECT_EQ(WSAGetLastError(), WSA_IO_PENDING);

  const SOCKET client = Connect(port);
  // Connected, but no data yet: the accept waits and the socket counts as connected.
  EXPECT_FALSE(Get(100).ok);
  DWORD seconds = 1;
  int length = sizeof seconds;
  ASSERT_EQ(getsockopt(accepted, SOL_SOCKET, SO_CONNECT_TIME, reinterpret_cast<char*>(&seconds), &length), 0);
  EXPECT_EQ(seconds, 0u);

  SendAll(client, "hello");
  const Packet p = Get();
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.key, 1u);  // the listening socket's key
  EXPECT_EQ(p.overlapped, &overlapped);
  EXPECT_EQ(p.bytes, 5u);
  EXPECT_EQ(std::string(buffer, 5), "hello");

  sockaddr* local = nullptr;
  sockaddr* remote = nullptr;
  int localLength = 0, remoteLength = 0;
  GetAcceptExSockaddrs(buffer, 256, 32, 32, &local, &localLength, &remote, &remoteLength);
  sockaddr_in clientAddress{};
  int clientLength = sizeof clientAddress;
  getsockname(client, reinterpret_cast<sockaddr*>(&clientAddress), &clientLength);
  sockaddr_in peer;
  std::memcpy(&peer, remote, sizeof peer);
  EXPECT_EQ(remoteLength, 16);
  EXPECT_EQ(peer.sin_port, clientAddress.sin_port);
  EXPECT_EQ(peer.sin_addr.s_addr, htonl(INADDR_LOOPBACK));
  sockaddr_in me;
  std::memcpy(&me, local, sizeof me);
  EXPECT_EQ(ntohs(me.sin_port), port);

  // The accepted socket is an ordinary connected socket now.
  ASSERT_EQ(send(accepted, "ok", 2, 0), 2);
  char reply[2];
  ASSERT_EQ(recv(client, reply, 2, 0), 2);
  closesocket(client);
  closesocket(accepted);
  closesocket(listener);
}

TEST_F(CompletionPort, AcceptsThatEndWithoutDataOrAreClosed) {
  USHORT port;
  const SOCKET listener = Listen(&port);
  char buffers[3][128];
  OVERLAPPED overlapped[3] = {};
  SOCKET accepted[3];
  for (int i = 0; i < 3; ++i) {
    accepted[i] = WSASocketA(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED);
    AcceptEx(listener, accepted[i], buffers[i], 64, 32, 32, nullptr, &overlapped[i]);
  }
  // A client that connects and leaves without a byte: the accept ends with 0 bytes.
  closesocket(Connect(port));
  Packet p = Get();
  EXPECT_TRUE(p.ok);
  EXPECT_EQ(p.overlapped, &overlapped[0]);
  EXPECT_EQ(p.bytes, 0u);

  // Closing a posted accept's socket, before and after it took a connection.
  const SOCKET silent = Connect(port);
  EXPECT_FALSE(Get(100).ok);  // a waiter polls: the connection is taken, its data awaited
  closesocket(accepted[1]);   // connected to `silent`, waiting for data
  p = Get();
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(p.error, ERROR_OPERATION_ABORTED);
  EXPECT_EQ(p.overlapped, &overlapped[1]);
  char byte;
  EXPECT_EQ(recv(silent, &byte, 1, 0), 0);  // the client sees its connection end
  closesocket(accepted[2]);                 // still waiting for a connection
  p = Get();
  EXPECT_EQ(p.error, ERROR_OPERATION_ABORTED);
  EXPECT_EQ(p.overlapped, &overlapped[2]);
  closesocket(silent);
  closesocket(accepted[0]);
  closesocket(listener);
}

TEST_F(CompletionPort, TheAcceptEventTellsOfConnectionsNobodyTakes) {
  USHORT port;
  const SOCKET listener = Listen(&port);
  const HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  ASSERT_EQ(WSAEventSelect(listener, event, FD_ACCEPT), 0);
  const SOCKET waiting = WSASocketA(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED);
  char buffer[64];
  OVERLAPPED overlapped{};
  AcceptEx(listener, waiting, buffer, 0, 32, 32, nullptr, &overlapped);
  const SOCKET first = Connect(port);
  EXPECT_TRUE(Get().ok);  // taken by the posted accept
  EXPECT_EQ(WaitForSingleObject(event, 100), WAIT_TIMEOUT);
  const SOCKET second = Connect(port);  // no accept posted
  EXPECT_EQ(WaitForSingleObject(event, 5000), WAIT_OBJECT_0);
  // An accept posted now takes the connection that waits.
  const SOCKET late = WSASocketA(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED);
  AcceptEx(listener, late, buffer, 0, 32, 32, nullptr, &overlapped);
  EXPECT_TRUE(Get().ok);
  for (SOCKET s : {first, second, waiting, late, listener}) closesocket(s);
  CloseHandle(event);
}

TEST_F(CompletionPort, ReceivesEndWithTheBytesThePeerCloseOrTheClose) {
  SOCKET client, server;
  ASSERT_NO_FATAL_FAILURE(AcceptPair(&client, &server));
  char buffer[100];
  WSABUF piece{sizeof buffer, buffer};
  OVERLAPPED overlapped{};
  DWORD flags = 0;
  ASSERT_EQ(WSARecv(server, &piece, 1, nullptr, &flags, &overlapped, nullptr), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSA_IO_PENDING);
  EXPECT_FALSE(Get(50).ok);
  SendAll(client, "abc");
  Packet p = Get();
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.key, 2u);
  EXPECT_EQ(p.bytes, 3u);
  EXPECT_EQ(std::string(buffer, 3), "abc");

  // Bytes already there end the receive at once; its packet still comes.
  SendAll(client, "defg");
  Sleep(50);
  DWORD now = 0;
  EXPECT_EQ(WSARecv(server, &piece, 1, &now, &flags, &overlapped, nullptr), 0);
  EXPECT_EQ(now, 4u);
  EXPECT_EQ(Get().bytes, 4u);

  WSARecv(server, &piece, 1, nullptr, &flags, &overlapped, nullptr);
  closesocket(client);  // the peer closes: a receive of 0 bytes
  p = Get();
  EXPECT_TRUE(p.ok);
  EXPECT_EQ(p.bytes, 0u);

  SOCKET client2, server2;
  ASSERT_NO_FATAL_FAILURE(AcceptPair(&client2, &server2));
  WSARecv(server2, &piece, 1, nullptr, &flags, &overlapped, nullptr);
  closesocket(server2);  // our own close aborts the receive
  p = Get();
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(p.error, ERROR_OPERATION_ABORTED);
  EXPECT_EQ(p.overlapped, &overlapped);

  SOCKET client3, server3;
  ASSERT_NO_FATAL_FAILURE(AcceptPair(&client3, &server3));
  WSARecv(server3, &piece, 1, nullptr, &flags, &overlapped, nullptr);
  const linger abortive{1, 0};
  setsockopt(client3, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abortive), sizeof abortive);
  closesocket(client3);  // a reset
  p = Get();
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(p.error, ERROR_NETNAME_DELETED);
  for (SOCKET s : {server, server3}) closesocket(s);
}

TEST_F(CompletionPort, SendsGoOutWholeAndInOrderPastASlowReader) {
  SOCKET client, server;
  ASSERT_NO_FATAL_FAILURE(AcceptPair(&client, &server));
  const int small = 16384;
  setsockopt(client, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&small), sizeof small);
  setsockopt(server, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&small), sizeof small);

  constexpr int kSends = 40;
  constexpr int kSize = 30000;  // far more than both buffers: every send is written in parts
  std::vector<Bytes> data(kSends);
  std::vector<OVERLAPPED> overlapped(kSends);
  for (int i = 0; i < kSends; ++i) {
    data[i].assign(kSize, static_cast<char>('A' + i % 26));
    std::memcpy(data[i].data(), &i, sizeof i);
    overlapped[i] = OVERLAPPED{};
    // Two pieces per send: the scatter list is written in order too.
    WSABUF pieces[2] = {{100, data[i].data()}, {kSize - 100, data[i].data() + 100}};
    const int r = WSASend(server, pieces, 2, nullptr, 0, &overlapped[i], nullptr);
    EXPECT_TRUE(r == 0 || WSAGetLastError() == WSA_IO_PENDING);
  }
  std::string received;
  std::thread reader([&] {
    Sleep(200);  // meanwhile both buffers fill and the sends queue up behind each other
    char chunk[4096];
    while (received.size() < static_cast<std::size_t>(kSends) * kSize) {
      const int n = recv(client, chunk, sizeof chunk, 0);
      if (n <= 0) break;
      received.append(chunk, static_cast<std::size_t>(n));
    }
  });
  std::vector<int> order;
  for (int i = 0; i < kSends; ++i) {
    const Packet p = Get(20000);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.bytes, static_cast<DWORD>(kSize));
    order.push_back(static_cast<int>(p.overlapped - overlapped.data()));
  }
  reader.join();
  for (int i = 0; i < kSends; ++i) EXPECT_EQ(order[i], i);
  ASSERT_EQ(received.size(), static_cast<std::size_t>(kSends) * kSize);
  for (int i = 0; i < kSends; ++i) {
    ASSERT_EQ(received.compare(static_cast<std::size_t>(i) * kSize, kSize, data[i].data(), kSize), 0) << i;
  }
  closesocket(client);
  closesocket(server);
}

TEST_F(CompletionPort, ManyWorkersShareOnePort) {
  // Every worker polls in turn; a hundred connections echo through them. They are
  // completion workers, as the servers' are, and more than may run at once: the stop
  // packets still reach every one of them.
  constexpr int kWorkers = 12, kClients = 100;
  USHORT port;
  const SOCKET listener = Listen(&port);
  struct Conn {
    SOCKET s;
    char buffer[256];
    OVERLAPPED overlapped;
  };
  std::vector<Conn> conns(kClients);
  for (Conn& c : conns) {
    c.s = WSASocketA(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED);
    c.overlapped = OVERLAPPED{};
    AcceptEx(listener, c.s, c.buffer, 64, 32, 32, nullptr, &c.overlapped);
  }
  std::atomic<int> echoed{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w) {
    workers.emplace_back([&] {
      SetCompletionWorker(TRUE);
      for (;;) {
        DWORD bytes;
        ULONG_PTR key;
        OVERLAPPED* o;
        if ((!GetQueuedCompletionStatus(port_, &bytes, &key, &o, INFINITE) && !o) || !o) {
          SetCompletionWorker(FALSE);
          return;
        }
        Conn* c = reinterpret_cast<Conn*>(reinterpret_cast<char*>(o) - offsetof(Conn, overlapped));
        if (key == 1 && bytes > 0) {  // an accept with its data: echo it blocking
          send(c->s, c->buffer, static_cast<int>(bytes), 0);
          ++echoed;
        }
      }
    });
  }
  std::vector<SOCKET> clients;
  for (int i = 0; i < kClients; ++i) {
    clients.push_back(Connect(port));
    SendAll(clients.back(), "ping" + std::to_string(i));
  }
  for (int i = 0; i < kClients; ++i) {
    char reply[16] = {};
    const std::string expected = "ping" + std::to_string(i);
    int got = 0;
    while (got < static_cast<int>(expected.size())) {
      const int n = recv(clients[i], reply + got, static_cast<int>(expected.size()) - got, 0);
      ASSERT_GT(n, 0);
      got += n;
    }
    EXPECT_EQ(std::string(reply, static_cast<std::size_t>(got)), expected);
  }
  for (int w = 0; w < kWorkers; ++w) PostQueuedCompletionStatus(port_, 0, 0, nullptr);
  for (std::thread& t : workers) t.join();
  EXPECT_EQ(echoed.load(), kClients);
  for (SOCKET s : clients) closesocket(s);
  for (Conn& c : conns) closesocket(c.s);
  closesocket(listener);
}

// A worker's own send that ends at once is its next packet, not another waiter's; a packet
// it posts is any waiter's; one it still keeps when it ends is queued. A worker's receive
// on a drained socket waits for the data and ends through the poll.
TEST_F(CompletionPort, AWorkerTakesTheCompletionsOfItsOwnPosts) {
  SOCKET client, server;
  ASSERT_NO_FATAL_FAILURE(AcceptPair(&client, &server));
  OVERLAPPED start{}, first{}, second{}, posted{}, received{};
  char text[] = "hi";
  WSABUF piece{2, text};
  char in[16];
  WSABUF into{sizeof in, in};
  std::atomic<int> stage{0};
  Packet kept, read;
  int receivePosted = 0;
  std::thread worker([&] {
    SetCompletionWorker(TRUE);
    EXPECT_EQ(Get().overlapped, &start);
    DWORD sent = 0;
    EXPECT_EQ(WSASend(server, &piece, 1, &sent, 0, &first, nullptr), 0);
    stage = 1;
    while (stage != 2) Sleep(1);
    kept = Get(0);
    // What is there ends the first receive at once, and drains the socket: the next one
    // waits for the data, which the poll of the next Get finds.
    DWORD flags = 0;
    DWORD now = 0;
    EXPECT_EQ(WSARecv(server, &into, 1, &now, &flags, &received, nullptr), 0);
    EXPECT_EQ(now, 2u);
    EXPECT_EQ(Get(0).overlapped, &received);
    receivePosted = WSARecv(server, &into, 1, nullptr, &flags, &received, nullptr);
    if (receivePosted != 0) receivePosted = WSAGetLastError();
    stage = 3;
    read = Get();
    EXPECT_TRUE(PostQueuedCompletionStatus(port_, 3, 9, &posted));
    EXPECT_EQ(WSASend(server, &piece, 1, &sent, 0, &second, nullptr), 0);
  });
  ASSERT_TRUE(PostQueuedCompletionStatus(port_, 0, 5, &start));
  while (stage != 1) Sleep(1);
  EXPECT_EQ(Get(100).overlapped, nullptr);  // the worker's send packet is not queued
  SendAll(client, "xy");
  Sleep(20);
  stage = 2;
  while (stage != 3) Sleep(1);
  SendAll(client, "abc");
  Packet p = Get();
  EXPECT_EQ(p.key, 9u);
  EXPECT_EQ(p.overlapped, &posted);
  worker.join();
  p = Get();
  EXPECT_TRUE(p.ok);
  EXPECT_EQ(p.overlapped, &second);
  EXPECT_EQ(p.bytes, 2u);
  EXPECT_TRUE(kept.ok);
  EXPECT_EQ(kept.overlapped, &first);
  EXPECT_EQ(kept.bytes, 2u);
  EXPECT_EQ(receivePosted, WSA_IO_PENDING);
  EXPECT_TRUE(read.ok);
  EXPECT_EQ(read.overlapped, &received);
  EXPECT_EQ(read.bytes, 3u);
  EXPECT_EQ(std::string(in, 3), "abc");
  EXPECT_FALSE(Get(20).ok);
  closesocket(client);
  closesocket(server);
}

TEST_F(CompletionPort, ConnectTimeFollowsTheTestClock) {
  std::atomic<std::int64_t> now{1'000'000'000'000};
  platform::SetMonotonicClockOverride([&] { return now.load(); });
  SOCKET client, server;
  AcceptPair(&client, &server);
  const SOCKET idle = WSASocketA(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED);
  now += 31'000'000'000;
  DWORD seconds = 0;
  int length = sizeof seconds;
  ASSERT_EQ(getsockopt(server, SOL_SOCKET, SO_CONNECT_TIME, reinterpret_cast<char*>(&seconds), &length), 0);
  EXPECT_EQ(seconds, 31u);
  ASSERT_EQ(getsockopt(idle, SOL_SOCKET, SO_CONNECT_TIME, reinterpret_cast<char*>(&seconds), &length), 0);
  EXPECT_EQ(seconds, 0xFFFFFFFFu);  // never connected
  platform::SetMonotonicClockOverride({});
  for (SOCKET s : {client, server, idle}) closesocket(s);
}

TEST_F(CompletionPort, DatagramsWithEvents) {
  const SOCKET a = WSASocketA(AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, WSA_FLAG_OVERLAPPED);
  const SOCKET b = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  ASSERT_NE(a, INVALID_SOCKET);
  ASSERT_NE(b, INVALID_SOCKET);
  sockaddr_in address = Loopback(0);
  ASSERT_EQ(bind(a, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  int length = sizeof address;
  getsockname(a, reinterpret_cast<sockaddr*>(&address), &length);
  sockaddr_in bAddress = Loopback(0);
  ASSERT_EQ(bind(b, reinterpret_cast<sockaddr*>(&bAddress), sizeof bAddress), 0);
  getsockname(b, reinterpret_cast<sockaddr*>(&bAddress), &length);

  // A receive that waits for its datagram, ended through its event.
  char buffer[8];
  WSABUF piece{sizeof buffer, buffer};
  OVERLAPPED overlapped{};
  overlapped.hEvent = WSACreateEvent();
  sockaddr_in from{};
  int fromLength = sizeof from;
  DWORD flags = 0, bytes = 0;
  ASSERT_EQ(WSARecvFrom(a, &piece, 1, nullptr, &flags, reinterpret_cast<sockaddr*>(&from), &fromLength,
                        &overlapped, nullptr),
            SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSA_IO_PENDING);
  EXPECT_FALSE(WSAGetOverlappedResult(a, &overlapped, &bytes, FALSE, &flags));
  EXPECT_EQ(WSAGetLastError(), WSA_IO_INCOMPLETE);
  ASSERT_EQ(sendto(b, "dgram", 5, 0, reinterpret_cast<sockaddr*>(&address), sizeof address), 5);
  ASSERT_TRUE(WSAGetOverlappedResult(a, &overlapped, &bytes, TRUE, &flags));
  EXPECT_EQ(bytes, 5u);
  EXPECT_EQ(std::string(buffer, 5), "dgram");
  EXPECT_EQ(from.sin_port, bAddress.sin_port);

  // A datagram longer than the buffer fills it and fails with WSAEMSGSIZE.
  ASSERT_EQ(sendto(b, "0123456789", 10, 0, reinterpret_cast<sockaddr*>(&address), sizeof address), 10);
  Sleep(20);
  WSARecvFrom(a, &piece, 1, nullptr, &flags, reinterpret_cast<sockaddr*>(&from), &fromLength, &overlapped, nullptr);
  EXPECT_FALSE(WSAGetOverlappedResult(a, &overlapped, &bytes, TRUE, &flags));
  EXPECT_EQ(WSAGetLastError(), WSAEMSGSIZE);
  EXPECT_EQ(bytes, 8u);

  // An overlapped send ends at once; the peer's blocking receive sees it with our address.
  char text[] = "back";
  WSABUF out{4, text};
  OVERLAPPED sent{};
  sent.hEvent = WSACreateEvent();
  EXPECT_EQ(WSASendTo(a, &out, 1, nullptr, 0, reinterpret_cast<sockaddr*>(&bAddress), sizeof bAddress,
                      &sent, nullptr),
            0);
  EXPECT_TRUE(WSAGetOverlappedResult(a, &sent, &bytes, TRUE, &flags));
  sockaddr_in sender{};
  int senderLength = sizeof sender;
  char reply[8];
  ASSERT_EQ(recvfrom(b, reply, sizeof reply, 0, reinterpret_cast<sockaddr*>(&sender), &senderLength), 4);
  EXPECT_EQ(sender.sin_port, address.sin_port);

  // closesocket ends a waiting receive.
  WSARecvFrom(a, &piece, 1, nullptr, &flags, reinterpret_cast<sockaddr*>(&from), &fromLength, &overlapped, nullptr);
  closesocket(a);
  EXPECT_FALSE(WSAGetOverlappedResult(a, &overlapped, &bytes, TRUE, &flags));
  EXPECT_EQ(WSAGetLastError(), WSA_OPERATION_ABORTED);
  closesocket(b);
  WSACloseEvent(overlapped.hEvent);
  WSACloseEvent(sent.hEvent);
}

}  // namespace
