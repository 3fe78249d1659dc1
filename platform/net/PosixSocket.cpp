// The Linux side of platform/net: sees the system's socket headers, never WinSock.h.

#include "platform/net/PosixSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform::net::posix {

namespace {

// Windows values used at this boundary (WinSock.h holds the public ones).
constexpr int kWinAfInet = 2;
constexpr int kWinSockStream = 1;
constexpr int kWinSockDgram = 2;
constexpr int kWinIpprotoTcp = 6;
constexpr int kWinIpprotoUdp = 17;
constexpr int kWinSdReceive = 0;
constexpr int kWinSdSend = 1;
constexpr int kWinSdBoth = 2;
constexpr int kWinMsgOob = 0x1;
constexpr int kWinMsgPeek = 0x2;
// Linux gives the bit 0x8 another meaning and has its own value for MSG_WAITALL, so flags have to
// be translated, never passed through.
constexpr int kWinMsgWaitAll = 0x8;

// The one code here below the 10000 range: Windows reuses its general out-of-memory number.
constexpr int kWsaNotEnoughMemory = 8;
constexpr int kWsaEinval = 10022;
constexpr int kWsaEwouldblock = 10035;
constexpr int kWsaEmsgsize = 10040;
constexpr int kWsaEafnosupport = 10047;
constexpr int kWsaEsocktnosupport = 10044;
constexpr int kWsaEprotonosupport = 10043;
constexpr int kWsaEopnotsupp = 10045;
constexpr int kWsaHostNotFound = 11001;
constexpr int kWsaTryAgain = 11002;
constexpr int kWsaNoRecovery = 11003;
constexpr int kWsaNoData = 11004;

struct ErrnoEntry {
  int errnoValue;
  int wsa;
};

// Several errno values may share one Windows code: EPIPE joins ECONNRESET at 10054, so writing to
// a connection the peer has closed reads as a reset. The search stops at the first match.
constexpr ErrnoEntry kErrnoTable[] = {
    {EINTR, 10004},        {EBADF, 10009},         {EACCES, 10013},       {EPERM, 10013},
    {EFAULT, 10014},       {EINVAL, 10022},        {EMFILE, 10024},       {ENFILE, 10024},
    {EWOULDBLOCK, 10035},  {EINPROGRESS, 10036},   {EALREADY, 10037},     {ENOTSOCK, 10038},
    {EDESTADDRREQ, 10039}, {EMSGSIZE, 10040},      {EPROTOTYPE, 10041},   {ENOPROTOOPT, 10042},
    {EPROTONOSUPPORT, 10043}, {ESOCKTNOSUPPORT, 10044}, {EOPNOTSUPP, 10045},
    {EPFNOSUPPORT, 10046}, {EAFNOSUPPORT, 10047},  {EADDRINUSE, 10048},   {EADDRNOTAVAIL, 10049},
    {ENETDOWN, 10050},     {ENETUNREACH, 10051},   {ENETRESET, 10052},    {ECONNABORTED, 10053},
    {ECONNRESET, 10054},   {EPIPE, 10054},         {ENOBUFS, 10055},      {EISCONN, 10056},
    {ENOTCONN, 10057},     {ESHUTDOWN, 10058},     {ETOOMANYREFS, 10059}, {ETIMEDOUT, 10060},
    {ECONNREFUSED, 10061}, {ELOOP, 10062},         {ENAMETOOLONG, 10063}, {EHOSTDOWN, 10064},
    {EHOSTUNREACH, 10065}, {ENOTEMPTY, 10066},     {EUSERS, 10068},       {EDQUOT, 10069},
    {ESTALE, 10070},       {EREMOTE, 10071},       {ENOMEM, kWsaNotEnoughMemory},
};
static_assert(EAGAIN == EWOULDBLOCK, "EAGAIN maps with EWOULDBLOCK");

// The common failure exit: -1 as the result, the Windows code through error. A null error means
// the caller does not want the code.
int Fail(int* error, int wsa) {
  if (error) *error = wsa;
  return -1;
}

// Must directly follow the failed call, before anything else can change errno.
int FailErrno(int* error) { return Fail(error, WsaErrorFromErrno(errno)); }

// No byte swapping in either direction: Endpoint holds address and port in network order, as
// sockaddr_in does.
sockaddr_in ToSockaddr(const Endpoint& endpoint) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = endpoint.port;
  address.sin_addr.s_addr = endpoint.address;
  return address;
}

Endpoint FromSockaddr(const sockaddr_in& address) {
  Endpoint endpoint;
  endpoint.address = address.sin_addr.s_addr;
  endpoint.port = address.sin_port;
  return endpoint;
}

// Maps Windows flags to Linux ones and refuses unknown bits; out is written only on success. For a
// receive, 0xA becomes MSG_PEEK | MSG_WAITALL; for a send the same value is refused, as neither
// bit is valid there.
bool TranslateFlags(int flags, bool receiving, int* out) {
  // Without MSG_NOSIGNAL, a send on a broken connection raises SIGPIPE, which by default ends the
  // process, instead of failing with EPIPE.
  int result = MSG_NOSIGNAL;
  if (flags & kWinMsgOob) result |= MSG_OOB;
  if (receiving && (flags & kWinMsgPeek)) result |= MSG_PEEK;
  if (receiving && (flags & kWinMsgWaitAll)) result |= MSG_WAITALL;
  const int known = kWinMsgOob | (receiving ? kWinMsgPeek | kWinMsgWaitAll : 0);
  if (flags & ~known) return false;
  *out = result;
  return true;
}

// False for a value outside the enumeration; level and name are then unset and must not be used.
bool OptionLevel(Option option, int* level, int* name) {
  switch (option) {
    case Option::KeepAlive: *level = SOL_SOCKET; *name = SO_KEEPALIVE; return true;
    case Option::ReuseAddress: *level = SOL_SOCKET; *name = SO_REUSEADDR; return true;
    case Option::SendBuffer: *level = SOL_SOCKET; *name = SO_SNDBUF; return true;
    case Option::ReceiveBuffer: *level = SOL_SOCKET; *name = SO_RCVBUF; return true;
    case Option::Linger: *level = SOL_SOCKET; *name = SO_LINGER; return true;
    case Option::NoDelay: *level = IPPROTO_TCP; *name = TCP_NODELAY; return true;
  }
  return false;
}

}  // namespace

int WsaErrorFromErrno(int errnoValue) {
  for (const ErrnoEntry& entry : kErrnoTable) {
    if (entry.errnoValue == errnoValue) return entry.wsa;
  }
  // Every errno value absent from the table, 0 included, becomes WSAEINVAL.
  return kWsaEinval;
}

// Only IPv4 stream and datagram sockets can be made. Protocol 0 means the type's default; a
// protocol of the other type is refused, such as UDP with a stream socket.
int Socket(int af, int type, int protocol, int* error) {
  if (af != kWinAfInet) return Fail(error, kWsaEafnosupport);
  int fd;
  if (type == kWinSockStream) {
    if (protocol != 0 && protocol != kWinIpprotoTcp) return Fail(error, kWsaEprotonosupport);
    // Set at creation, so a process started by another thread at this moment cannot inherit the
    // descriptor.
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
  } else if (type == kWinSockDgram) {
    if (protocol != 0 && protocol != kWinIpprotoUdp) return Fail(error, kWsaEprotonosupport);
    fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
  } else {
    return Fail(error, kWsaEsocktnosupport);
  }
  if (fd < 0) return FailErrno(error);
  return fd;
}

// A failed query counts as "not a datagram socket".
bool IsDatagram(int fd) {
  int type = 0;
  socklen_t length = sizeof type;
  return ::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) == 0 && type == SOCK_DGRAM;
}

void Close(int fd) {
  // Linux releases the descriptor even when close reports EINTR: never retry.
  ::close(fd);
}

// Wakes threads blocked on the socket, which closing the descriptor alone would not do. Linger on
// with time 0 asks for a reset at close; shutting down the sending side first would send an
// orderly end instead, so only the receiving side is shut then. That does not wake a blocked
// sender, hence the full shutdown when one is inside.
void WakeForClose(int fd, bool sendersInside) {
  ::linger l{};
  socklen_t length = sizeof l;
  const bool abortive =
      ::getsockopt(fd, SOL_SOCKET, SO_LINGER, &l, &length) == 0 && l.l_onoff && l.l_linger == 0;
  ::shutdown(fd, abortive && !sendersInside ? SHUT_RD : SHUT_RDWR);
}

int Shutdown(int fd, int how, int* error) {
  int linuxHow;
  switch (how) {
    case kWinSdReceive: linuxHow = SHUT_RD; break;
    case kWinSdSend: linuxHow = SHUT_WR; break;
    case kWinSdBoth: linuxHow = SHUT_RDWR; break;
    default: return Fail(error, kWsaEinval);
  }
  if (::shutdown(fd, linuxHow) != 0) return FailErrno(error);
  return 0;
}

// Port 0 lets the system choose one; LocalEndpoint tells which.
int Bind(int fd, const Endpoint& local, int* error) {
  const sockaddr_in address = ToSockaddr(local);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return FailErrno(error);
  }
  return 0;
}

int Connect(int fd, const Endpoint& remote, int* error) {
  const sockaddr_in address = ToSockaddr(remote);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return 0;
  if (errno != EINTR) return FailErrno(error);
  // Interrupted by a signal: the connection attempt goes on; wait for its outcome.
  pollfd entry{fd, POLLOUT, 0};
  // Calling connect again would report an attempt already in progress, so the end of the attempt
  // is awaited as writability. Signals during the wait just restart it.
  while (::poll(&entry, 1, -1) < 0) {
    if (errno != EINTR) return FailErrno(error);
  }
  // Writable says that the attempt is over, not that it succeeded; SO_ERROR holds the outcome, 0
  // for a connection.
  int soError = 0;
  socklen_t length = sizeof soError;
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &length) != 0) return FailErrno(error);
  if (soError != 0) return Fail(error, WsaErrorFromErrno(soError));
  return 0;
}

int Listen(int fd, int backlog, int* error) {
  if (::listen(fd, backlog) != 0) return FailErrno(error);
  return 0;
}

// Blocks until a connection arrives, whether or not the descriptor is non-blocking. The caller
// owns the returned descriptor; peer may be null.
int Accept(int fd, Endpoint* peer, int* error) {
  for (;;) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    const int client = ::accept4(fd, reinterpret_cast<sockaddr*>(&address), &length, SOCK_CLOEXEC);
    if (client >= 0) {
      if (peer) *peer = FromSockaddr(address);
      return client;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // A listening socket that also serves overlapped accepts is non-blocking.
      pollfd entry{fd, POLLIN, 0};
      // An interrupted poll leaves revents at 0, so the checks below fall through to another
      // accept.
      if (::poll(&entry, 1, -1) < 0 && errno != EINTR) return FailErrno(error);
      // A listening socket that was shut down reports a hang-up. Retrying would spin for ever:
      // accept finds no connection and poll returns at once.
      if (entry.revents & (POLLHUP | POLLERR | POLLNVAL)) return Fail(error, kWsaEinval);
      continue;
    }
    if (errno != EINTR) return FailErrno(error);
  }
}

// Returns the bytes taken over, which can be fewer than length. EINTR is reported only when
// nothing was moved, so repeating the whole call sends no byte twice.
long Send(int fd, const void* data, std::size_t length, int flags, int* error) {
  int linuxFlags;
  if (!TranslateFlags(flags, false, &linuxFlags)) return Fail(error, kWsaEopnotsupp);
  for (;;) {
    const ssize_t sent = ::send(fd, data, length, linuxFlags);
    if (sent >= 0) return static_cast<long>(sent);
    if (errno != EINTR) return FailErrno(error);
  }
}

// Returns 0 when the peer has ended its stream. A shutdown from another thread ends the wait below
// in the same way.
long Recv(int fd, void* data, std::size_t length, int flags, int* error) {
  int linuxFlags;
  if (!TranslateFlags(flags, true, &linuxFlags)) return Fail(error, kWsaEopnotsupp);
  // The flag concerns sending only; TranslateFlags puts it in for both directions.
  linuxFlags &= ~MSG_NOSIGNAL;
  // MSG_WAITALL relies on the system waiting for the full length, which the non-blocking loop
  // below would defeat: it returns whatever is there.
  if (linuxFlags & MSG_WAITALL) {
    for (;;) {
      const ssize_t received = ::recv(fd, data, length, linuxFlags);
      if (received >= 0) return static_cast<long>(received);
      if (errno != EINTR) return FailErrno(error);
    }
  }
  // A reader blocked inside recv is woken by every acknowledgement that frees send space
  // (and then contends for the socket lock with the sending thread), which halves what
  // another thread can send on the same socket. poll for input only is not woken by those.
  for (;;) {
    // Tried before polling, so data already present costs one call. The loop is needed because
    // another reader may empty the socket between poll and recv.
    const ssize_t received = ::recv(fd, data, length, linuxFlags | MSG_DONTWAIT);
    if (received >= 0) return static_cast<long>(received);
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return FailErrno(error);
    pollfd entry{fd, POLLIN, 0};
    if (::poll(&entry, 1, -1) < 0 && errno != EINTR) return FailErrno(error);
  }
}

// The destination is converted once, before the loop, and serves each retry after a signal.
long SendTo(int fd, const void* data, std::size_t length, int flags, const Endpoint& to, int* error) {
  int linuxFlags;
  if (!TranslateFlags(flags, false, &linuxFlags)) return Fail(error, kWsaEopnotsupp);
  const sockaddr_in address = ToSockaddr(to);
  for (;;) {
    const ssize_t sent = ::sendto(fd, data, length, linuxFlags,
                                  reinterpret_cast<const sockaddr*>(&address), sizeof address);
    if (sent >= 0) return static_cast<long>(sent);
    if (errno != EINTR) return FailErrno(error);
  }
}

long RecvFrom(int fd, void* data, std::size_t length, int flags, Endpoint* from, int* error) {
  int linuxFlags;
  if (!TranslateFlags(flags, true, &linuxFlags)) return Fail(error, kWsaEopnotsupp);
  linuxFlags &= ~MSG_NOSIGNAL;
  for (;;) {
    sockaddr_in address{};
    socklen_t addressLength = sizeof address;
    // MSG_TRUNC makes recvfrom return the datagram's full size: 1500 bytes arriving for a 512-byte
    // buffer fill the buffer and return 1500, which the comparison below turns into WSAEMSGSIZE.
    // The sender is stored before that, so it is known for a cut datagram too.
    const ssize_t received = ::recvfrom(fd, data, length, linuxFlags | MSG_TRUNC,
                                        reinterpret_cast<sockaddr*>(&address), &addressLength);
    if (received >= 0) {
      if (from) *from = FromSockaddr(address);
      // Windows fails a datagram that did not fit, after filling the buffer.
      if (static_cast<std::size_t>(received) > length) return Fail(error, kWsaEmsgsize);
      return static_cast<long>(received);
    }
    if (errno != EINTR) return FailErrno(error);
  }
}

namespace {

// The single non-blocking transfer behind the four Try functions. It moves what it can in one call
// and answers WSAEWOULDBLOCK when nothing can be moved now. A non-null to names the destination; a
// non-null from asks for the sender and for truncation checks.
long TryMessage(int fd, const IoVec* pieces, int count, bool sending, const Endpoint* to,
                Endpoint* from, int* error) {
  iovec vectors[16];
  // The bound is the size of vectors; a larger count would write past it.
  if (count < 0 || count > 16) return Fail(error, kWsaEinval);
  std::size_t capacity = 0;
  for (int i = 0; i < count; ++i) {
    vectors[i].iov_base = pieces[i].data;
    vectors[i].iov_len = pieces[i].length;
    capacity += pieces[i].length;
  }
  // Serves both directions: read as the destination by sendmsg, filled with the sender by recvmsg.
  sockaddr_in address{};
  if (to) address = ToSockaddr(*to);
  msghdr message{};
  message.msg_iov = vectors;
  message.msg_iovlen = static_cast<std::size_t>(count);
  if (to || from) {
    message.msg_name = &address;
    message.msg_namelen = sizeof address;
  }
  for (;;) {
    // MSG_DONTWAIT applies to this call alone, so the descriptor may itself be blocking and still
    // be used by Send and Recv.
    const ssize_t moved = sending ? ::sendmsg(fd, &message, MSG_DONTWAIT | MSG_NOSIGNAL)
                                  : ::recvmsg(fd, &message, MSG_DONTWAIT | (from ? MSG_TRUNC : 0));
    if (moved >= 0) {
      if (from) {
        *from = FromSockaddr(address);
        // The data that fitted is already in the pieces, and the sender is stored, when the error
        // is returned.
        if ((message.msg_flags & MSG_TRUNC) || static_cast<std::size_t>(moved) > capacity) {
          return Fail(error, kWsaEmsgsize);
        }
      }
      return static_cast<long>(moved);
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return Fail(error, kWsaEwouldblock);
    return FailErrno(error);
  }
}

}  // namespace

long TrySend(int fd, const IoVec* pieces, int count, int* error) {
  return TryMessage(fd, pieces, count, true, nullptr, nullptr, error);
}

// Without a sender to fill in, a datagram cut short passes as a normal receive; use TryRecvFrom
// where that matters.
long TryRecv(int fd, const IoVec* pieces, int count, int* error) {
  return TryMessage(fd, pieces, count, false, nullptr, nullptr, error);
}

long TrySendTo(int fd, const IoVec* pieces, int count, const Endpoint& to, int* error) {
  return TryMessage(fd, pieces, count, true, &to, nullptr, error);
}

// from has to be non-null for the truncation check to happen.
long TryRecvFrom(int fd, const IoVec* pieces, int count, Endpoint* from, int* error) {
  return TryMessage(fd, pieces, count, false, nullptr, from, error);
}

// The listening descriptor must be non-blocking (SetNonBlocking): accept4 has no flag for a single
// call that does not wait. The accepted descriptor starts out blocking, because Linux does not
// pass the mode on.
int TryAccept(int fd, Endpoint* peer, int* error) {
  for (;;) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    const int client = ::accept4(fd, reinterpret_cast<sockaddr*>(&address), &length, SOCK_CLOEXEC);
    if (client >= 0) {
      if (peer) *peer = FromSockaddr(address);
      return client;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return Fail(error, kWsaEwouldblock);
    return FailErrno(error);
  }
}

// The mode belongs to the open socket, so it changes the behaviour of every plain call on it,
// which is why Accept has to handle EAGAIN.
void SetNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0 && !(flags & O_NONBLOCK)) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// Makes the number target refer to source's socket, closing in one step what target named before,
// so holders of that number go on using it. source is consumed on failure as well. The two must
// differ: dup3 refuses equal numbers.
int ReplaceDescriptor(int target, int source, int* error) {
  int result;
  while ((result = ::dup3(source, target, O_CLOEXEC)) < 0 && errno == EINTR) {
  }
  // Saved first, since close may overwrite errno.
  const int saved = errno;
  ::close(source);
  if (result < 0) return Fail(error, WsaErrorFromErrno(saved));
  return 0;
}

// Asks without waiting. A pending connection on a listening socket counts as readable, and so does
// the end of a stream.
bool IsReadable(int fd) {
  pollfd entry{fd, POLLIN, 0};
  return ::poll(&entry, 1, 0) > 0 && (entry.revents & POLLIN);
}

int PollerCreate() { return ::epoll_create1(EPOLL_CLOEXEC); }

void PollerAdd(int poller, int fd, std::uint64_t value) {
  epoll_event event{};
  // Edge-triggered: readiness is reported when it changes, not for as long as it lasts. Whoever
  // serves the socket has to go on until WSAEWOULDBLOCK, or leftover data may bring no further
  // event.
  event.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
  event.data.u64 = value;
  ::epoll_ctl(poller, EPOLL_CTL_ADD, fd, &event);
}

void PollerRemove(int poller, int fd) { ::epoll_ctl(poller, EPOLL_CTL_DEL, fd, nullptr); }

int PollerWait(int poller, PollEvent* events, int capacity, int timeoutMs) {
  epoll_event raw[256];
  if (capacity > 256) capacity = 256;
  const int n = ::epoll_wait(poller, raw, capacity, timeoutMs);
  // Time-outs, signals and errors all read as "no events", so a caller must check its own deadline
  // and poll again.
  if (n <= 0) return 0;
  for (int i = 0; i < n; ++i) {
    const std::uint32_t e = raw[i].events;
    events[i].value = raw[i].data.u64;
    // An error or hang-up sets both directions, so that waiting receives and sends each run and
    // meet the error. EPOLLRDHUP alone sets only readable: the peer has stopped sending but may
    // still receive.
    events[i].readable = (e & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) != 0;
    events[i].writable = (e & (EPOLLOUT | EPOLLHUP | EPOLLERR)) != 0;
  }
  return n;
}

// Non-blocking, so draining a waker that has no signal returns at once.
int WakerCreate() { return ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC); }

// Adds one to the counter. Signals sent before the next drain merge into a single wake-up.
void WakerSignal(int waker) {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(waker, &one, sizeof one);
}

void WakerDrain(int waker) {
  std::uint64_t count;
  // One read takes the whole count and resets it to 0, so three signals need one drain.
  [[maybe_unused]] const ssize_t got = ::read(waker, &count, sizeof count);
}

// value2 matters for Linger only, where value switches it on or off and value2 is the time in
// seconds.
int SetOption(int fd, Option option, int value, int value2, int* error) {
  int level, name;
  if (!OptionLevel(option, &level, &name)) return Fail(error, kWsaEinval);
  int result;
  if (option == Option::Linger) {
    ::linger l{value, value2};
    result = ::setsockopt(fd, level, name, &l, sizeof l);
  } else {
    result = ::setsockopt(fd, level, name, &value, sizeof value);
  }
  if (result != 0) return FailErrno(error);
  return 0;
}

// value2 is written for Linger only and may be null for the other options.
int GetOption(int fd, Option option, int* value, int* value2, int* error) {
  int level, name;
  if (!OptionLevel(option, &level, &name)) return Fail(error, kWsaEinval);
  if (option == Option::Linger) {
    ::linger l{};
    socklen_t length = sizeof l;
    if (::getsockopt(fd, level, name, &l, &length) != 0) return FailErrno(error);
    *value = l.l_onoff;
    *value2 = l.l_linger;
    return 0;
  }
  int v = 0;
  socklen_t length = sizeof v;
  if (::getsockopt(fd, level, name, &v, &length) != 0) return FailErrno(error);
  // Linux reports twice the buffer size asked for (it adds its bookkeeping).
  if (option == Option::SendBuffer || option == Option::ReceiveBuffer) v /= 2;
  *value = v;
  return 0;
}

// A socket that is not bound yet succeeds with address and port 0.
int LocalEndpoint(int fd, Endpoint* local, int* error) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return FailErrno(error);
  *local = FromSockaddr(address);
  return 0;
}

// Fails with WSAENOTCONN while the socket has no peer.
int PeerEndpoint(int fd, Endpoint* peer, int* error) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return FailErrno(error);
  *peer = FromSockaddr(address);
  return 0;
}

// Returns the Windows code itself, 0 for success, unlike the functions above that return -1. The
// outputs are left alone when the resolver fails.
int LookupIpv4(const char* name, std::vector<std::uint32_t>* addresses, std::string* canonical) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // Limits the answer to one socket type; otherwise each address would come back once per type.
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_CANONNAME;
  addrinfo* list = nullptr;
  const int rc = ::getaddrinfo(name, nullptr, &hints, &list);
  if (rc != 0) {
    switch (rc) {
      case EAI_AGAIN: return kWsaTryAgain;
      case EAI_FAIL: return kWsaNoRecovery;
      case EAI_NODATA:
      case EAI_ADDRFAMILY: return kWsaNoData;
      default: return kWsaHostNotFound;
    }
  }
  addresses->clear();
  canonical->assign(name);
  for (const addrinfo* entry = list; entry; entry = entry->ai_next) {
    // The resolver puts the canonical name in the first entry only; without one, the name asked
    // for stands.
    if (entry->ai_canonname && entry == list) canonical->assign(entry->ai_canonname);
    if (entry->ai_family != AF_INET || !entry->ai_addr) continue;
    const std::uint32_t address =
        reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr;
    // Drops duplicates while keeping the resolver's order, which a sort would lose.
    if (std::find(addresses->begin(), addresses->end(), address) == addresses->end()) {
      addresses->push_back(address);
    }
  }
  ::freeaddrinfo(list);
  return addresses->empty() ? kWsaNoData : 0;
}

// The result is in network byte order. Rejected text gives all bits set, the same value as
// 255.255.255.255.
std::uint32_t ParseDotted(const char* text) { return ::inet_addr(text); }

}  // namespace platform::net::posix
