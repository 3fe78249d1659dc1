// The Windows side of platform/net: the socket handle table and the Windows-shaped calls.
// It never sees the system's socket headers; PosixSocket.cpp makes the system calls.

#include "platform/net/WinSock.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/kernel/Time.h"
#include "platform/net/AsyncSocket.h"
#include "platform/net/PosixSocket.h"
#include "platform/net/SocketTable.h"

namespace {

namespace posix = platform::net::posix;
using platform::net::SocketTable;
using platform::net::SocketUse;

// A successful call leaves the previous value in place, so it is worth reading only after a
// failure.
thread_local int t_lastError = 0;

int FailWith(int error) {
  t_lastError = error;
  return SOCKET_ERROR;
}

// Runs a blocking call on a socket: WSAENOTSOCK for a dead handle, WSAEINTR when the
// socket was closed while the call ran (unless bytes were moved), else the call's own
// result and error.
template <class Call>
long WithSocket(SOCKET s, Call call, bool sending = false) {
  SocketUse use(s, sending);
  if (!use.Valid()) return FailWith(WSAENOTSOCK);
  int error = 0;
  // The system's error stays in a local until the close check is done. A recv that a close woke
  // with result 0 is thus reported as WSAEINTR and not as an orderly end of the stream, while a
  // send that moved 100 bytes still returns 100.
  const long result = call(use.Fd(), &error);
  // Bytes that moved before the close still count; anything else was aborted.
  if (use.End() && result <= 0) return FailWith(WSAEINTR);
  if (result < 0) return FailWith(error);
  return result;
}

std::mutex g_startupLock;
// Startups not yet matched by a cleanup. At zero, socket and gethostbyname refuse to run.
int g_startupCount = 0;

bool Started() {
  std::lock_guard<std::mutex> guard(g_startupLock);
  return g_startupCount > 0;
}

bool ReadEndpoint(const sockaddr* name, int length, posix::Endpoint* endpoint) {
  // A longer buffer is accepted; only the sockaddr_in at its start is read.
  if (!name || length < static_cast<int>(sizeof(sockaddr_in))) return false;
  sockaddr_in address;
  // Copied out because the caller's pointer need not be aligned for sockaddr_in. Address and port
  // stay in network byte order throughout.
  std::memcpy(&address, name, sizeof address);
  if (address.sin_family != AF_INET) return false;
  endpoint->address = address.sin_addr.s_addr;
  endpoint->port = address.sin_port;
  return true;
}

// Returns the error instead of storing it, so each caller decides whether it matters: getsockname
// and getpeername fail with it, accept and recvfrom ignore it. On failure neither the buffer nor
// the length is touched.
int WriteEndpoint(const posix::Endpoint& endpoint, sockaddr* name, int* length) {
  if (!name || !length || *length < static_cast<int>(sizeof(sockaddr_in))) return WSAEFAULT;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = endpoint.port;
  address.sin_addr.s_addr = endpoint.address;
  std::memcpy(name, &address, sizeof address);
  *length = sizeof address;
  return 0;
}

// Options served here rather than by the system.
bool IsLocalOption(int level, int option) {
  return level == SOL_SOCKET && (option == SO_UPDATE_ACCEPT_CONTEXT || option == SO_CONNECT_TIME);
}

// Leaves *out alone when it returns false. Callers therefore preset it and must go by the result,
// not by the option value.
bool TranslateOption(int level, int option, posix::Option* out) {
  if (level == SOL_SOCKET) {
    switch (option) {
      case SO_KEEPALIVE: *out = posix::Option::KeepAlive; return true;
      case SO_REUSEADDR: *out = posix::Option::ReuseAddress; return true;
      case SO_SNDBUF: *out = posix::Option::SendBuffer; return true;
      case SO_RCVBUF: *out = posix::Option::ReceiveBuffer; return true;
      case SO_LINGER: *out = posix::Option::Linger; return true;
      default: return false;
    }
  }
  if (level == IPPROTO_TCP && option == TCP_NODELAY) {
    *out = posix::Option::NoDelay;
    return true;
  }
  return false;
}

// The per-thread result of gethostbyname.
struct HostEntry {
  // Points into the members below, so it has to be refilled whenever they change.
  hostent entry{};
  std::string name;
  std::vector<in_addr> addresses;
  std::vector<char*> addressList;
  char* aliases[1] = {nullptr};
};

}  // namespace

// Errors are returned directly and not stored for WSAGetLastError, as Winsock defines for this
// call.
int WSAStartup(WORD versionRequested, WSADATA* data) {
  const int major = versionRequested & 0xFF;
  const int minor = versionRequested >> 8;
  if (major < 1) return WSAVERNOTSUPPORTED;
  if (!data) return WSAEFAULT;
  // The major version is the low byte. A request for 1.1 is granted as it is, while 2.3 or 3.0 is
  // lowered to 2.2, the highest version served.
  const WORD served = (major > 2 || (major == 2 && minor > 2)) ? MAKEWORD(2, 2) : versionRequested;
  std::memset(data, 0, sizeof *data);
  data->wVersion = served;
  data->wHighVersion = MAKEWORD(2, 2);
  std::snprintf(data->szDescription, sizeof data->szDescription, "Sockets over POSIX");
  std::snprintf(data->szSystemStatus, sizeof data->szSystemStatus, "Running");
  std::lock_guard<std::mutex> guard(g_startupLock);
  // Counted only after every check has passed, so a failed startup must not be paired with
  // WSACleanup.
  ++g_startupCount;
  return 0;
}

int WSACleanup() {
  std::lock_guard<std::mutex> guard(g_startupLock);
  if (g_startupCount == 0) return FailWith(WSANOTINITIALISED);
  // Reaching zero stops new sockets and lookups only. Sockets still open stay in the table and
  // keep working until closesocket.
  --g_startupCount;
  return 0;
}

int WSAGetLastError() { return t_lastError; }
void WSASetLastError(int error) { t_lastError = error; }

SOCKET socket(int af, int type, int protocol) {
  if (!Started()) {
    FailWith(WSANOTINITIALISED);
    return INVALID_SOCKET;
  }
  int error = 0;
  const int fd = posix::Socket(af, type, protocol, &error);
  if (fd < 0) {
    FailWith(error);
    return INVALID_SOCKET;
  }
  // From here the table owns the descriptor. The datagram flag is kept in the slot for the
  // overlapped state, which is made later.
  return SocketTable::Get().Add(fd, type == SOCK_DGRAM);
}

SOCKET WSASocketA(int af, int type, int protocol, void* protocolInfo, unsigned group, DWORD flags) {
  if (protocolInfo || group != 0) {
    FailWith(WSAEINVAL);
    return INVALID_SOCKET;
  }
  const SOCKET s = socket(af, type, protocol);
  if (s != INVALID_SOCKET && type == SOCK_STREAM && (flags & WSA_FLAG_OVERLAPPED)) {
    // Windows binds a port whose old connections linger in TIME_WAIT; Linux does so only
    // with SO_REUSEADDR (which, unlike on Windows, never lets two sockets listen on one port).
    SocketUse use(s);
    // The result is dropped on purpose: the socket is usable without the option, so a failure here
    // does not fail the creation.
    int error = 0;
    if (use.Valid()) posix::SetOption(use.Fd(), posix::Option::ReuseAddress, 1, 0, &error);
  }
  return s;
}

// Does not wait for calls running on the socket in other threads. They are woken, and the last of
// them to leave closes the descriptor.
int closesocket(SOCKET s) {
  if (!SocketTable::Get().Close(s)) return FailWith(WSAENOTSOCK);
  return 0;
}

int shutdown(SOCKET s, int how) {
  return static_cast<int>(WithSocket(s, [how](int fd, int* error) {
    return static_cast<long>(posix::Shutdown(fd, how, error));
  }));
}

int bind(SOCKET s, const sockaddr* name, int nameLength) {
  posix::Endpoint endpoint;
  if (!ReadEndpoint(name, nameLength, &endpoint)) {
    // This use only picks the error: a dead handle is reported ahead of a bad address.
    SocketUse use(s);
    return FailWith(use.Valid() ? WSAEFAULT : WSAENOTSOCK);
  }
  return static_cast<int>(WithSocket(s, [&](int fd, int* error) {
    return static_cast<long>(posix::Bind(fd, endpoint, error));
  }));
}

int connect(SOCKET s, const sockaddr* name, int nameLength) {
  posix::Endpoint endpoint;
  if (!ReadEndpoint(name, nameLength, &endpoint)) {
    SocketUse use(s);
    return FailWith(use.Valid() ? WSAEFAULT : WSAENOTSOCK);
  }
  // Holds the use directly instead of going through WithSocket, because the connect time is stored
  // by slot index.
  SocketUse use(s);
  if (!use.Valid()) return FailWith(WSAENOTSOCK);
  int error = 0;
  const int result = posix::Connect(use.Fd(), endpoint, &error);
  // Must come before End. Once the use is given back, a closed slot may already belong to another
  // socket.
  if (result == 0) SocketTable::Get().SetConnected(use.Index());
  if (use.End()) return FailWith(WSAEINTR);  // closed meanwhile: aborted, as WithSocket
  if (result != 0) return FailWith(error);
  return 0;
}

int listen(SOCKET s, int backlog) {
  std::uint32_t index;
  std::shared_ptr<platform::net::AsyncSocket> async;
  // Creates the overlapped state if there is none yet, so the backlog has a place to be kept even
  // before the first overlapped call. The shared pointer keeps that state alive if a close takes
  // it out of the slot meanwhile.
  const int fd = SocketTable::Get().AcquireAsync(s, &index, &async, true);
  if (fd < 0) return FailWith(WSAENOTSOCK);
  int error = 0;
  const int result = posix::Listen(fd, backlog, &error);
  if (result == 0) async->SetBacklog(backlog);
  // AcquireAsync has no guard object, so its use is given back by hand, ahead of both returns.
  SocketTable::Get().Release(index, false);
  if (result != 0) return FailWith(error);
  return 0;
}

SOCKET accept(SOCKET s, sockaddr* address, int* addressLength) {
  posix::Endpoint peer;
  const long fd = WithSocket(s, [&](int listenFd, int* error) {
    return static_cast<long>(posix::Accept(listenFd, &peer, error));
  });
  if (fd < 0) return INVALID_SOCKET;
  // The accepted connection gets a slot and handle of its own, independent of the listening
  // socket. Accepted sockets are streams, hence false.
  const SOCKET client = SocketTable::Get().Add(static_cast<int>(fd), false);
  std::uint32_t index;
  // Add returns only a handle, and the connect time needs the slot index, so a short use is taken
  // to get it.
  if (SocketTable::Get().Acquire(client, &index, false) >= 0) {
    SocketTable::Get().SetConnected(index);
    SocketTable::Get().Release(index, false);
  }
  // The result is ignored: a missing or short address buffer leaves the address unwritten but does
  // not lose the connection.
  if (address || addressLength) WriteEndpoint(peer, address, addressLength);
  return client;
}

int send(SOCKET s, const char* buffer, int length, int flags) {
  // A null buffer is allowed with length 0. The arguments are checked before the handle, so a bad
  // buffer on a dead socket gives WSAEFAULT.
  if (length < 0 || (length > 0 && !buffer)) return FailWith(WSAEFAULT);
  // The final true counts this thread as a sender. Close passes that on to WakeForClose, since a
  // thread blocked in send needs the full shutdown to wake.
  return static_cast<int>(WithSocket(
      s,
      [&](int fd, int* error) {
        return posix::Send(fd, buffer, static_cast<std::size_t>(length), flags, error);
      },
      true));
}

int recv(SOCKET s, char* buffer, int length, int flags) {
  if (length < 0 || (length > 0 && !buffer)) return FailWith(WSAEFAULT);
  // A result of 0 reaches the caller as the end of the stream only if the socket was not closed
  // during the call.
  return static_cast<int>(WithSocket(s, [&](int fd, int* error) {
    return posix::Recv(fd, buffer, static_cast<std::size_t>(length), flags, error);
  }));
}

int sendto(SOCKET s, const char* buffer, int length, int flags, const sockaddr* to, int toLength) {
  if (length < 0 || (length > 0 && !buffer)) return FailWith(WSAEFAULT);
  posix::Endpoint endpoint;
  // Unlike bind and connect, a bad address is reported here without looking at the handle.
  if (!ReadEndpoint(to, toLength, &endpoint)) return FailWith(WSAEFAULT);
  return static_cast<int>(WithSocket(
      s,
      [&](int fd, int* error) {
        return posix::SendTo(fd, buffer, static_cast<std::size_t>(length), flags, endpoint, error);
      },
      true));
}

int recvfrom(SOCKET s, char* buffer, int length, int flags, sockaddr* from, int* fromLength) {
  if (length < 0 || (length > 0 && !buffer)) return FailWith(WSAEFAULT);
  posix::Endpoint endpoint;
  const long result = WithSocket(s, [&](int fd, int* error) {
    return posix::RecvFrom(fd, buffer, static_cast<std::size_t>(length), flags, &endpoint, error);
  });
  // WSAEMSGSIZE means a datagram did arrive but was longer than the buffer. The sender's address
  // is still written in that case, and the call then returns -1 with that error kept.
  if (result < 0 && WSAGetLastError() != WSAEMSGSIZE) return SOCKET_ERROR;
  if (from || fromLength) WriteEndpoint(endpoint, from, fromLength);
  return static_cast<int>(result);
}

int setsockopt(SOCKET s, int level, int option, const char* value, int valueLength) {
  if (IsLocalOption(level, option)) {
    SocketUse use(s);
    if (!use.Valid()) return FailWith(WSAENOTSOCK);
    if (option == SO_CONNECT_TIME) return FailWith(WSAENOPROTOOPT);  // read only
    // SO_UPDATE_ACCEPT_CONTEXT is accepted on any live socket and changes nothing; its value is
    // not looked at.
    return 0;
  }
  posix::Option which = posix::Option::KeepAlive;
  const bool known = TranslateOption(level, option, &which);
  // The value is unpacked before the socket is touched. v2 is used by linger alone, for its
  // seconds.
  int v = 0, v2 = 0;
  if (known && which == posix::Option::Linger) {
    if (!value || valueLength < static_cast<int>(sizeof(linger))) return FailWith(WSAEFAULT);
    linger l;
    std::memcpy(&l, value, sizeof l);
    v = l.l_onoff;
    v2 = l.l_linger;
  } else if (known) {
    // Windows takes a one-byte value for the on/off options too.
    if (!value || valueLength < 1) return FailWith(WSAEFAULT);
    if (valueLength >= static_cast<int>(sizeof(int))) {
      std::memcpy(&v, value, sizeof v);
    } else {
      // Lengths 1 to 3 count the first byte only, so a one-byte 1 gives v = 1. The unsigned cast
      // makes 0xFF give 255 and not -1.
      v = static_cast<unsigned char>(value[0]);
    }
  }
  return static_cast<int>(WithSocket(s, [&](int fd, int* error) -> long {
    // Refused inside the call so that a dead handle is reported as WSAENOTSOCK first, even for an
    // unknown option.
    if (!known) {
      *error = WSAENOPROTOOPT;
      return -1;
    }
    return posix::SetOption(fd, which, v, v2, error);
  }));
}

int getsockopt(SOCKET s, int level, int option, char* value, int* valueLength) {
  if (IsLocalOption(level, option)) {
    // The other local option, SO_UPDATE_ACCEPT_CONTEXT, can be set but not read.
    if (option != SO_CONNECT_TIME) return FailWith(WSAENOPROTOOPT);
    if (!value || !valueLength || *valueLength < static_cast<int>(sizeof(DWORD))) {
      return FailWith(WSAEFAULT);
    }
    SocketUse use(s);
    if (!use.Valid()) return FailWith(WSAENOTSOCK);
    const std::int64_t at = SocketTable::Get().ConnectedAt(use.Index());
    // Stays at this value for a socket that was never connected, which is how Windows callers tell
    // it from a fresh connection with 0 seconds.
    DWORD seconds = 0xFFFFFFFFu;
    if (at >= 0) {
      const std::int64_t elapsed = platform::MonotonicNanoseconds() - at;
      // Whole seconds, rounded down: 2,900,000,000 ns gives 2.
      seconds = static_cast<DWORD>(elapsed > 0 ? elapsed / 1000000000 : 0);
    }
    std::memcpy(value, &seconds, sizeof seconds);
    *valueLength = sizeof seconds;
    return 0;
  }
  posix::Option which = posix::Option::KeepAlive;
  const bool known = TranslateOption(level, option, &which);
  // The full size is required here, so the one-byte buffer that setsockopt takes for an on/off
  // option is refused. An unknown option is held to the size of an int.
  const int needed = known && which == posix::Option::Linger ? static_cast<int>(sizeof(linger))
                                                              : static_cast<int>(sizeof(int));
  if (!value || !valueLength || *valueLength < needed) return FailWith(WSAEFAULT);
  int v = 0, v2 = 0;
  const long result = WithSocket(s, [&](int fd, int* error) -> long {
    if (!known) {
      *error = WSAENOPROTOOPT;
      return -1;
    }
    return posix::GetOption(fd, which, &v, &v2, error);
  });
  if (result < 0) return SOCKET_ERROR;
  if (which == posix::Option::Linger) {
    // Both fields of the Windows structure are 16 bits wide, so the two ints are narrowed before
    // the copy.
    linger l{static_cast<USHORT>(v), static_cast<USHORT>(v2)};
    std::memcpy(value, &l, sizeof l);
  } else {
    std::memcpy(value, &v, sizeof v);
  }
  *valueLength = needed;
  return 0;
}

int getsockname(SOCKET s, sockaddr* name, int* nameLength) {
  posix::Endpoint endpoint;
  // The system is asked before the buffer is checked, so a dead handle or a failed query is
  // reported ahead of WSAEFAULT.
  if (WithSocket(s, [&](int fd, int* error) {
        return static_cast<long>(posix::LocalEndpoint(fd, &endpoint, error));
      }) < 0) {
    return SOCKET_ERROR;
  }
  if (const int error = WriteEndpoint(endpoint, name, nameLength)) return FailWith(error);
  return 0;
}

int getpeername(SOCKET s, sockaddr* name, int* nameLength) {
  posix::Endpoint endpoint;
  // Same order as getsockname: a socket without a peer fails here whatever buffer was passed.
  if (WithSocket(s, [&](int fd, int* error) {
        return static_cast<long>(posix::PeerEndpoint(fd, &endpoint, error));
      }) < 0) {
    return SOCKET_ERROR;
  }
  if (const int error = WriteEndpoint(endpoint, name, nameLength)) return FailWith(error);
  return 0;
}

hostent* gethostbyname(const char* name) {
  if (!Started()) {
    FailWith(WSANOTINITIALISED);
    return nullptr;
  }
  if (!name) {
    FailWith(WSAEFAULT);
    return nullptr;
  }
  // Each thread has one result, and its next successful lookup overwrites it. The caller must not
  // free it and must copy what it wants to keep.
  thread_local HostEntry t_host;
  // The lookup fills locals first, so a failed one leaves the thread's earlier result intact.
  std::vector<std::uint32_t> addresses;
  std::string canonical;
  if (const int error = posix::LookupIpv4(name, &addresses, &canonical)) {
    FailWith(error);
    return nullptr;
  }
  HostEntry& host = t_host;
  host.name = canonical;
  // Sized in full before the loop takes addresses of its elements; growing the vector afterwards
  // would leave the list pointing at freed memory.
  host.addresses.resize(addresses.size());
  host.addressList.clear();
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    host.addresses[i].s_addr = addresses[i];
    host.addressList.push_back(reinterpret_cast<char*>(&host.addresses[i]));
  }
  // Callers walk the list up to this null. It goes in before data() is taken below, because
  // push_back may move the array.
  host.addressList.push_back(nullptr);
  host.entry.h_name = host.name.data();
  host.entry.h_aliases = host.aliases;
  host.entry.h_addrtype = AF_INET;
  host.entry.h_length = 4;
  host.entry.h_addr_list = host.addressList.data();
  return &host.entry;
}

ULONG inet_addr(const char* text) {
  if (!text) return INADDR_NONE;
  return posix::ParseDotted(text);
}

char* inet_ntoa(in_addr address) {
  thread_local char t_text[16];
  std::snprintf(t_text, sizeof t_text, "%u.%u.%u.%u", address.S_un_b.s_b1, address.S_un_b.s_b2,
                address.S_un_b.s_b3, address.S_un_b.s_b4);
  return t_text;
}

WSAEVENT WSACreateEvent() {
  // Manual-reset and initially not signalled: once set, it stays so until WSAResetEvent.
  const HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!event) FailWith(WSA_NOT_ENOUGH_MEMORY);
  return event;
}

BOOL WSACloseEvent(WSAEVENT event) {
  // The event is an ordinary kernel handle. Whatever the reason for a failure, it is stored as
  // WSA_INVALID_HANDLE, because Winsock callers read WSAGetLastError.
  if (!CloseHandle(event)) {
    FailWith(WSA_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

BOOL WSASetEvent(WSAEVENT event) {
  // Setting an event that is already signalled succeeds and changes nothing.
  if (!SetEvent(event)) {
    FailWith(WSA_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

BOOL WSAResetEvent(WSAEVENT event) {
  // Needed before an event is used again, as a wait does not clear a manual-reset event.
  if (!ResetEvent(event)) {
    FailWith(WSA_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

DWORD WSAWaitForMultipleEvents(DWORD count, const WSAEVENT* events, BOOL waitAll, DWORD timeout,
                               BOOL alertable) {
  // Checked here so that bad arguments get WSA_INVALID_PARAMETER and are not mistaken for a bad
  // handle below.
  if (!events || count == 0 || count > WSA_MAXIMUM_WAIT_EVENTS) {
    FailWith(WSA_INVALID_PARAMETER);
    return WSA_WAIT_FAILED;
  }
  // With the arguments checked, the kernel's wait fails only for a handle that is not a
  // live object.
  const DWORD result = WaitForMultipleObjects(count, events, waitAll, timeout);
  // A time-out is a normal result and leaves the last error alone.
  if (result == WAIT_FAILED) FailWith(WSA_INVALID_HANDLE);
  return result;
}
