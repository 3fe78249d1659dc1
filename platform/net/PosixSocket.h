#pragma once
// Internal to platform/net: the Linux socket calls behind WinSock.h, declared with neutral
// types so that neither translation unit sees the other's names (the Windows-shaped and
// the system's declarations collide). Descriptors are raw here; WinSock.cpp owns them.
//
// Every call returns its result, or -1 with the Windows error number in *error.
// Threads: any.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::net::posix {

// IPv4 address and port, both in network byte order.
struct Endpoint {
  std::uint32_t address = 0;
  std::uint16_t port = 0;
};

enum class Option { KeepAlive, ReuseAddress, SendBuffer, ReceiveBuffer, Linger, NoDelay };

// One piece of a scattered buffer.
struct IoVec {
  void* data;
  std::size_t length;
}; 

// The Windows error number for an errno value.
int WsaErrorFromErrno(int errnoValue);

// af, type and protocol are the Windows values; IPv4 TCP and UDP are served.
int Socket(int af, int type, int protocol, int* error);
// True for a datagram socket.
bool IsDatagram(int fd);
// Closes a descriptor that no thread uses any more.
void Close(int fd);
// Wakes the threads blocked on the descriptor before its close. A graceful close shuts the
// connection down both ways (a FIN after the data already queued). An abortive close
// (linger on with 0 seconds) must reset without a FIN first: it only shuts the receiving
// side (nothing goes out; the close that follows sends the reset), unless a thread is
// inside send, which only the full shutdown wakes.
void WakeForClose(int fd, bool sendersInside);
// how: SD_RECEIVE, SD_SEND or SD_BOTH.
int Shutdown(int fd, int how, int* error);
int Bind(int fd, const Endpoint& local, int* error);
int Connect(int fd, const Endpoint& remote, int* error);
int Listen(int fd, int backlog, int* error);
// Blocks until a connection comes, also on a descriptor made non-blocking.
int Accept(int fd, Endpoint* peer, int* error);
// flags: Windows MSG_* values. Send never raises SIGPIPE.
long Send(int fd, const void* data, std::size_t length, int flags, int* error);
long Recv(int fd, void* data, std::size_t length, int flags, int* error);
long SendTo(int fd, const void* data, std::size_t length, int flags, const Endpoint& to, int* error);
long RecvFrom(int fd, void* data, std::size_t length, int flags, Endpoint* from, int* error);

// Non-blocking calls of the completion service: they never wait, also on a blocking
// descriptor, and fail with WSAEWOULDBLOCK when nothing can move now.
long TrySend(int fd, const IoVec* pieces, int count, int* error);
long TryRecv(int fd, const IoVec* pieces, int count, int* error);
long TrySendTo(int fd, const IoVec* pieces, int count, const Endpoint& to, int* error);
// A datagram longer than the pieces fails with WSAEMSGSIZE after filling them (*length).
long TryRecvFrom(int fd, const IoVec* pieces, int count, Endpoint* from, int* error);
// fd must be non-blocking (SetNonBlocking). The new descriptor is blocking.
int TryAccept(int fd, Endpoint* peer, int* error);
void SetNonBlocking(int fd);
// Makes `target` name the connection of `source` (the old socket of target is closed) and
// closes `source`.
int ReplaceDescriptor(int target, int source, int* error);
// Input (or a connection) is waiting.
bool IsReadable(int fd);

// An epoll set whose entries are edge-triggered and carry a 64-bit value.
int PollerCreate();
void PollerAdd(int poller, int fd, std::uint64_t value);
void PollerRemove(int poller, int fd);
struct PollEvent {
  std::uint64_t value;
  bool readable;  // input, end of input or an error
  bool writable;  // send space, or an error
};
// Waits up to timeoutMs (-1: no limit); returns the number of events (0 on a time-out or
// a signal).
int PollerWait(int poller, PollEvent* events, int capacity, int timeoutMs);
// An eventfd that wakes a poller it is added to.
int WakerCreate();
void WakerSignal(int waker);
void WakerDrain(int waker);
// Linger: value = on/off, value2 = seconds. Other options use value only.
int SetOption(int fd, Option option, int value, int value2, int* error);
int GetOption(int fd, Option option, int* value, int* value2, int* error);
int LocalEndpoint(int fd, Endpoint* local, int* error);
int PeerEndpoint(int fd, Endpoint* peer, int* error);

// IPv4 addresses of a host name (or dotted text) through getaddrinfo, in the resolver's
// order without duplicates. Returns 0 or WSAHOST_NOT_FOUND, WSATRY_AGAIN, WSANO_RECOVERY,
// WSANO_DATA.
int LookupIpv4(const char* name, std::vector<std::uint32_t>* addresses, std::string* canonical);
// inet_addr semantics: network byte order, 0xFFFFFFFF when not an address.
std::uint32_t ParseDotted(const char* text);

}  // namespace platform::net::posix
