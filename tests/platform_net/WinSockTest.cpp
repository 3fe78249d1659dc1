/*
 * Runs the socket layer's blocking calls, error codes, options, name lookup and events, mostly
 * over loopback. The fixture brackets each of its tests with one startup and one cleanup; tests
 * that need a connection get both ends from Pair, which builds on Listen. The plain tests do
 * without the fixture, and the startup test relies on no startup being in force when it begins. A
 * failed call's error is read right after it on the same thread, since WSAGetLastError is kept per
 * thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/Thread.h"
#include "platform/net/WinSock.h"

namespace {

class WinSock : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so no test runs on a layer that did not
  // start.
  void SetUp() override {
    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    EXPECT_EQ(data.wVersion, MAKEWORD(2, 2));
  }
  // Pairs with the one startup in SetUp. A cleanup too many inside a test would make this one
  // fail.
  void TearDown() override { EXPECT_EQ(WSACleanup(), 0); }

  static sockaddr_in Loopback(USHORT port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
  }

  // A listening socket on an ephemeral loopback port.
  SOCKET Listen(USHORT* port) {
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    EXPECT_NE(s, INVALID_SOCKET);
    // Port 0 lets the system pick a free port, so runs don't collide on a fixed number;
    // getsockname below reads back which one it was.
    sockaddr_in address = Loopback(0);
    EXPECT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(listen(s, SOMAXCONN), 0);
    int length = sizeof address;
    EXPECT_EQ(getsockname(s, reinterpret_cast<sockaddr*>(&address), &length), 0);
    *port = ntohs(address.sin_port);
    return s;
  }

  // A connected pair: client and the accepted server side.
  void Pair(SOCKET* client, SOCKET* server) {
    USHORT port;
    const SOCKET listener = Listen(&port);
    *client = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = Loopback(port);
    // One thread can connect and then accept, because the listen queue completes the connection
    // before accept is called. A failed ASSERT leaves only this helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_EQ(connect(*client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    *server = accept(listener, nullptr, nullptr);
    ASSERT_NE(*server, INVALID_SOCKET);
    // The accepted connection lives on without its listener.
    closesocket(listener);
  }
};

TEST(WinSockStartup, CallsFailBeforeStartupAndCleanupIsCounted) {
  EXPECT_EQ(socket(AF_INET, SOCK_STREAM, 0), INVALID_SOCKET);
  EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
  EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
  WSADATA data;
  // A refused version does not count as a startup: the two that succeed below are used up by
  // exactly two cleanups, and the third cleanup fails.
  EXPECT_EQ(WSAStartup(MAKEWORD(0, 9), &data), WSAVERNOTSUPPORTED);
  ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
  // A request above 2.2 is granted, but answered with 2.2.
  ASSERT_EQ(WSAStartup(MAKEWORD(3, 0), &data), 0);
  EXPECT_EQ(data.wVersion, MAKEWORD(2, 2));
  EXPECT_EQ(WSACleanup(), 0);
  // One of the two startups is still open, so sockets must keep working after the first cleanup.
  const SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  EXPECT_NE(s, INVALID_SOCKET);
  closesocket(s);
  EXPECT_EQ(WSACleanup(), 0);
  EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
}

TEST(WinSockConvert, AddressTextAndByteOrder) {
  // The expected values here and in the table below hold on a little-endian host.
  EXPECT_EQ(htons(0x1234), 0x3412);
  EXPECT_EQ(htonl(0x12345678u), 0x78563412u);
  struct Case {
    const char* text;
    ULONG expected;  // network order, as stored
  };
  const Case cases[] = {
      {"127.0.0.1", 0x0100007Fu}, {"192.168.1.20", 0x1401A8C0u}, {"10.1", 0x0100000Au},
      {"0x7f.1", 0x0100007Fu},    {"1.2.3.256", INADDR_NONE},    {"host", INADDR_NONE},
      {"", INADDR_NONE},
  };
  for (const Case& c : cases) EXPECT_EQ(inet_addr(c.text), c.expected) << c.text;
  EXPECT_EQ(inet_addr(nullptr), INADDR_NONE);
  in_addr a;
  a.s_addr = inet_addr("10.20.30.40");
  EXPECT_STREQ(inet_ntoa(a), "10.20.30.40");
}

TEST_F(WinSock, LookupIsPerThreadAndResolvesDottedText) {
  hostent* local = gethostbyname("localhost");
  ASSERT_NE(local, nullptr);
  ASSERT_NE(local->h_addr_list[0], nullptr);
  EXPECT_EQ(local->h_addrtype, AF_INET);
  EXPECT_EQ(local->h_length, 4);
  ULONG first;
  std::memcpy(&first, local->h_addr_list[0], 4);
  // Only the leading 127 is required, as the whole 127.x.x.x block is loopback.
  EXPECT_EQ(ntohl(first) >> 24, 127u);

  // Each thread keeps its own result while others look up different names.
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 1; t <= 4; ++t) {
    // t is captured by value because the loop goes on changing it while the threads run.
    threads.emplace_back([t, &wrong] {
      const std::string text = "10.0.0." + std::to_string(t);
      for (int i = 0; i < 50; ++i) {
        hostent* h = gethostbyname(text.c_str());
        ULONG value = 0;
        if (h && h->h_addr_list[0]) std::memcpy(&value, h->h_addr_list[0], 4);
        // Gives the other threads a chance to look up their names before this one reads the list's
        // end through h again. A result shared between threads could be overwritten in between.
        Sleep(0);
        if (!h || value != inet_addr(text.c_str()) || h->h_addr_list[1] != nullptr) ++wrong;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(gethostbyname(nullptr), nullptr);
  EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
}

TEST_F(WinSock, LoopbackTransferAndPeerCloses) {
  SOCKET client, server;
  ASSERT_NO_FATAL_FAILURE(Pair(&client, &server));
  const char message[] = "hello";
  // Five bytes go out without the terminating zero; the zeroed buffer on the other side supplies
  // it for the string comparison.
  EXPECT_EQ(send(client, message, 5, 0), 5);
  char buffer[16] = {};
  EXPECT_EQ(recv(server, buffer, sizeof buffer, 0), 5);
  EXPECT_STREQ(buffer, "hello");

  sockaddr_in peer{};
  int length = sizeof peer;
  ASSERT_EQ(getpeername(server, reinterpret_cast<sockaddr*>(&peer), &length), 0);
  EXPECT_EQ(peer.sin_addr.s_addr, htonl(INADDR_LOOPBACK));

  // An orderly close reads as 0; a reset (linger 0) as WSAECONNRESET, and sending into a
  // reset connection fails without a signal.
  EXPECT_EQ(shutdown(client, SD_SEND), 0);
  EXPECT_EQ(recv(server, buffer, sizeof buffer, 0), 0);
  // Linger switched on with a time of 0 makes closesocket drop the connection with a reset instead
  // of an orderly end.
  const linger abortive{1, 0};
  ASSERT_EQ(setsockopt(server, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abortive),
                       sizeof abortive), 0);
  EXPECT_EQ(closesocket(server), 0);
  EXPECT_EQ(recv(client, buffer, sizeof buffer, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
  int result = 0;
  // Stops at the first failed send; the bound keeps the test finite should none fail.
  for (int i = 0; i < 100 && result != SOCKET_ERROR; ++i) result = send(client, message, 5, 0);
  EXPECT_EQ(result, SOCKET_ERROR);
  EXPECT_EQ(closesocket(client), 0);
}

TEST_F(WinSock, ConnectionRefused) {
  USHORT port;
  const SOCKET listener = Listen(&port);
  closesocket(listener);  // nothing listens on the port any more
  const SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = Loopback(port);
  EXPECT_EQ(connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);
  // Port and address stay as they were, so the change from WSAECONNREFUSED to WSAEFAULT shows that
  // the family is checked.
  address.sin_family = 23;  // not IPv4
  EXPECT_EQ(connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
  closesocket(s);
}

TEST_F(WinSock, ClosedHandlesAreDeadAndNeverReused) {
  const SOCKET first = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(closesocket(first), 0);
  // Created straight after the close, when a freed number would be the likeliest to come back.
  // With reuse, the stale handle below would reach this socket instead of failing.
  const SOCKET second = socket(AF_INET, SOCK_STREAM, 0);
  EXPECT_NE(second, first);
  char byte;
  EXPECT_EQ(recv(first, &byte, 1, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
  EXPECT_EQ(closesocket(first), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
  EXPECT_EQ(send(INVALID_SOCKET, &byte, 1, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
  closesocket(second);
}

TEST_F(WinSock, CloseFromAnotherThreadWakesBlockedCalls) {
  SOCKET client, server;
  ASSERT_NO_FATAL_FAILURE(Pair(&client, &server));
  USHORT port;
  const SOCKET listener = Listen(&port);

  std::atomic<int> recvResult{0}, recvError{0}, acceptError{0};
  std::thread reader([&] {
    char buffer[8];
    recvResult = recv(client, buffer, sizeof buffer, 0);
    // Stored inside the thread, since the main thread has an error value of its own.
    recvError = WSAGetLastError();
  });
  std::thread acceptor([&] {
    if (accept(listener, nullptr, nullptr) == INVALID_SOCKET) acceptError = WSAGetLastError();
  });
  Sleep(100);  // usually enough for both to block; a call that starts late fails at once
  // The closes must come before the joins: nothing is sent and nobody connects, so the blocked
  // calls have no other way to end.
  EXPECT_EQ(closesocket(client), 0);
  EXPECT_EQ(closesocket(listener), 0);
  reader.join();
  acceptor.join();
  EXPECT_EQ(recvResult.load(), SOCKET_ERROR);
  // WSAEINTR comes from a call that was already blocked when the socket closed, WSAENOTSOCK from
  // one that started afterwards. The sleep can't rule out the second, so both pass.
  EXPECT_TRUE(recvError == WSAEINTR || recvError == WSAENOTSOCK) << recvError;
  EXPECT_TRUE(acceptError == WSAEINTR || acceptError == WSAENOTSOCK) << acceptError;
  // The peer sees the connection end.
  char buffer[8];
  EXPECT_EQ(recv(server, buffer, sizeof buffer, 0), 0);
  closesocket(server);
}

TEST_F(WinSock, AbortiveCloseUnderABlockedReaderResets) {
  SOCKET client, server;
  ASSERT_NO_FATAL_FAILURE(Pair(&client, &server));
  std::thread reader([&] {
    char buffer[8];
    // The result is ignored; the call is only there to be in progress when the socket closes. What
    // counts is how the client sees the end.
    recv(server, buffer, sizeof buffer, 0);
  });
  Sleep(50);
  const linger abortive{1, 0};
  setsockopt(server, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abortive), sizeof abortive);
  EXPECT_EQ(closesocket(server), 0);
  reader.join();
  char buffer[8];
  // An orderly end sent first, for instance to wake the reader, would make this return 0.
  EXPECT_EQ(recv(client, buffer, sizeof buffer, 0), SOCKET_ERROR);  // no FIN before the reset
  EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
  closesocket(client);
}

TEST_F(WinSock, OptionsTranslateAndReadBack) {
  const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  const BOOL on = TRUE;
  const int size = 65536;
  const linger ten{1, 10};
  EXPECT_EQ(setsockopt(s, SOL_SOCKET, SO_KEEPALIVE, reinterpret_cast<const char*>(&on), sizeof on), 0);
  EXPECT_EQ(setsockopt(s, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&size), sizeof size), 0);
  EXPECT_EQ(setsockopt(s, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&size), sizeof size), 0);
  EXPECT_EQ(setsockopt(s, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&ten), sizeof ten), 0);
  const char one = 1;  // a one-byte flag, as Windows accepts
  EXPECT_EQ(setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, 1), 0);

  int value = 0, length = sizeof value;
  EXPECT_EQ(getsockopt(s, SOL_SOCKET, SO_KEEPALIVE, reinterpret_cast<char*>(&value), &length), 0);
  EXPECT_NE(value, 0);
  EXPECT_EQ(getsockopt(s, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<char*>(&value), &length), 0);
  // Linux itself reports twice the size that was set, so the exact value has to come back as the
  // caller gave it.
  EXPECT_EQ(value, 65536);
  EXPECT_EQ(getsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<char*>(&value), &length), 0);
  EXPECT_NE(value, 0);
  linger l{};
  // The length is both input and output, so it is set again for the new type.
  length = sizeof l;
  EXPECT_EQ(getsockopt(s, SOL_SOCKET, SO_LINGER, reinterpret_cast<char*>(&l), &length), 0);
  EXPECT_EQ(l.l_onoff, 1);
  EXPECT_EQ(l.l_linger, 10);

  // An option the layer doesn't take is reported as an error, not silently accepted.
  EXPECT_EQ(setsockopt(s, SOL_SOCKET, 0x1005 /* SO_SNDTIMEO */, reinterpret_cast<const char*>(&size),
                       sizeof size), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOPROTOOPT);
  // Two bytes are less than a whole linger structure.
  EXPECT_EQ(setsockopt(s, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&ten), 2), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
  closesocket(s);
}

TEST(WinSockEvents, WaitReportsFirstSignalledTimeoutAndBadArguments) {
  WSAEVENT events[2] = {WSACreateEvent(), WSACreateEvent()};
  ASSERT_NE(events[0], WSA_INVALID_EVENT);
  EXPECT_EQ(WSAWaitForMultipleEvents(2, events, FALSE, 0, FALSE), WSA_WAIT_TIMEOUT);
  EXPECT_TRUE(WSASetEvent(events[1]));
  // The result is the base value plus the index of the signalled event, here 1. The wait can be
  // endless because that event is already set.
  EXPECT_EQ(WSAWaitForMultipleEvents(2, events, FALSE, WSA_INFINITE, FALSE), WSA_WAIT_EVENT_0 + 1);
  EXPECT_TRUE(WSASetEvent(events[0]));
  // Both events are set now, as the earlier wait did not clear events[1], and the lower index is
  // reported.
  EXPECT_EQ(WSAWaitForMultipleEvents(2, events, FALSE, 0, FALSE), WSA_WAIT_EVENT_0);  // manual reset
  EXPECT_TRUE(WSAResetEvent(events[0]));
  // Waits on the first event alone, because events[1] is still set and would end the wait.
  EXPECT_EQ(WSAWaitForMultipleEvents(1, events, FALSE, 0, FALSE), WSA_WAIT_TIMEOUT);

  EXPECT_EQ(WSAWaitForMultipleEvents(0, events, FALSE, 0, FALSE), WSA_WAIT_FAILED);
  EXPECT_EQ(WSAGetLastError(), WSA_INVALID_PARAMETER);
  // One more than the 64 events a wait may take. The array holds only two, so the count has to be
  // refused before the handles are read.
  EXPECT_EQ(WSAWaitForMultipleEvents(65, events, FALSE, 0, FALSE), WSA_WAIT_FAILED);
  EXPECT_EQ(WSAGetLastError(), WSA_INVALID_PARAMETER);
  EXPECT_TRUE(WSACloseEvent(events[1]));
  // events[0] is still valid but not set; a single closed handle fails the whole wait instead of
  // being passed over.
  EXPECT_EQ(WSAWaitForMultipleEvents(2, events, FALSE, 0, FALSE), WSA_WAIT_FAILED);
  EXPECT_EQ(WSAGetLastError(), WSA_INVALID_HANDLE);
  EXPECT_FALSE(WSACloseEvent(events[1]));
  EXPECT_TRUE(WSACloseEvent(events[0]));
}

}  // namespace
