// The Windows side of platform/net: the socket handle table and the Windows-shaped calls.
// It never sees the system's socket headers; PosixSocket.cpp makes the system calls.

#include "platform/net/WinSock.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/net/PosixSocket.h"

namespace {

namespace posix = platform::net::posix;

thread_local int t_lastError = 0;

int FailWith(int error) {
  t_lastError = error;
  return SOCKET_ERROR;
}

// The socket handle table. A handle is (generation << 32) | (slot index + 1), so a handle
// whose socket was closed never names the next socket of the same slot.
//
// A slot's descriptor stays open while any thread is inside a call on it ("users"). A
// close marks the slot dead, shuts the connection down to wake blocked callers, and the
// last user closes the descriptor and frees the slot. Server-side socket kinds extend
// Slot with their own state when they come.
class SocketTable {
 public:
  static SocketTable& Get() {
    static SocketTable* table = new SocketTable;  // never destroyed: threads may outlive statics
    return *table;
  }

  SOCKET Add(int fd) {
    std::lock_guard<std::mutex> guard(lock_);
    std::uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      index = static_cast<std::uint32_t>(slots_.size());
      slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.fd = fd;
    slot.users = 0;
    slot.senders = 0;
    slot.open = true;
    slot.closing = false;
    return MakeHandle(index, slot.generation);
  }

  // A live socket's descriptor with one more user; -1 with WSAENOTSOCK otherwise.
  int Acquire(SOCKET s, std::uint32_t* index, bool sending) {
    std::lock_guard<std::mutex> guard(lock_);
    Slot* slot = Find(s, index);
    if (!slot || slot->closing) return -1;
    ++slot->users;
    if (sending) ++slot->senders;
    return slot->fd;
  }

  // Ends one use. True when the socket was closed during the use (the call was aborted).
  bool Release(std::uint32_t index, bool sending) {
    int closeFd = -1;
    bool closed;
    {
      std::lock_guard<std::mutex> guard(lock_);
      Slot& slot = slots_[index];
      --slot.users;
      if (sending) --slot.senders;
      closed = slot.closing;
      if (closed && slot.users == 0) closeFd = Retire(index);
    }
    if (closeFd >= 0) posix::Close(closeFd);
    return closed;
  }

  // Marks the socket closed. Returns false when the handle is not a live socket.
  bool Close(SOCKET s) {
    std::uint32_t index;
    int fd;
    bool inUse;
    bool sendersInside = false;
    {
      std::lock_guard<std::mutex> guard(lock_);
      Slot* slot = Find(s, &index);
      if (!slot || slot->closing) return false;
      slot->closing = true;
      inUse = slot->users > 0;
      sendersInside = slot->senders > 0;
      if (inUse) {
        // Hold a use of our own so the descriptor outlives the shutdown below.
        ++slot->users;
        fd = slot->fd;
      } else {
        fd = Retire(index);
      }
    }
    if (!inUse) {
      // Nobody can reach the slot any more; closed outside the lock (a linger may block).
      posix::Close(fd);
      return true;
    }
    posix::WakeForClose(fd, sendersInside);  // wakes recv, send, connect and accept
    Release(index, false);
    return true;
  }

 private:
  struct Slot {
    int fd = -1;
    std::uint32_t generation = 1;
    int users = 0;
    int senders = 0;  // users inside send
    bool open = false;
    bool closing = false;
  };

  static SOCKET MakeHandle(std::uint32_t index, std::uint32_t generation) {
    return (static_cast<SOCKET>(generation) << 32) | (static_cast<SOCKET>(index) + 1);
  }

  Slot* Find(SOCKET s, std::uint32_t* index) {
    if (s == 0 || s == INVALID_SOCKET) return nullptr;
    const std::uint64_t low = s & 0xFFFFFFFFu;
    if (low == 0 || low > slots_.size()) return nullptr;
    Slot& slot = slots_[low - 1];
    if (!slot.open || slot.generation != static_cast<std::uint32_t>(s >> 32)) return nullptr;
    *index = static_cast<std::uint32_t>(low - 1);
    return &slot;
  }

  // With the lock held: frees the slot and returns its descriptor for closing.
  int Retire(std::uint32_t index) {
    Slot& slot = slots_[index];
    const int fd = slot.fd;
    slot.fd = -1;
    slot.open = false;
    slot.closing = false;
    // Generation 0xFFFFFFFF would let a handle equal INVALID_SOCKET.
    if (++slot.generation == 0xFFFFFFFFu) slot.generation = 1;
    free_.push_back(index);
    return fd;
  }

  std::mutex lock_;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
};

// One use of a socket for the length of a call.
class SocketUse {
 public:
  explicit SocketUse(SOCKET s, bool sending = false)
      : sending_(sending), fd_(SocketTable::Get().Acquire(s, &index_, sending)) {}
  ~SocketUse() {
    if (fd_ >= 0 && !ended_) SocketTable::Get().Release(index_, sending_);
  }
  SocketUse(const SocketUse&) = delete;
  SocketUse& operator=(const SocketUse&) = delete;

  bool Valid() const { return fd_ >= 0; }
  int Fd() const { return fd_; }
  // Ends the use; true when closesocket came while it lasted.
  bool End() {
    ended_ = true;
    return SocketTable::Get().Release(index_, sending_);
  }

 private:
  std::uint32_t index_ = 0;
  bool sending_;
  int fd_;
  bool ended_ = false;
};

// Runs a blocking call on a socket: WSAENOTSOCK for a dead handle, WSAEINTR when the
// socket was closed while the call ran (unless bytes were moved), else the call's own
// result and error.
template <class Call>
long WithSocket(SOCKET s, Call call, bool sending = false) {
  SocketUse use(s, sending);
  if (!use.Valid()) return FailWith(WSAENOTSOCK);
  int error = 0;
  const long result = call(use.Fd(), &error);
  // Bytes that moved before the close still count; anything else was aborted.
  if (use.End() && result <= 0) return FailWith(WSAEINTR);
  if (result < 0) return FailWith(error);
  return result;
}

std::mutex g_startupLock;
int g_startupCount = 0;

bool Started() {
  std::lock_guard<std::mutex> guard(g_startupLock);
  return g_startupCount > 0;
}

bool ReadEndpoint(const sockaddr* name, int length, posix::Endpoint* endpoint) {
  if (!name || length < static_cast<int>(sizeof(sockaddr_in))) return false;
  sockaddr_in address;
  std::memcpy(&address, name, sizeof address);
  if (address.sin_family != AF_INET) return false;
  endpoint->address = address.sin_addr.s_addr;
  endpoint->port = address.sin_port;
  return true;
}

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
  hostent entry{};
  std::string name;
  std::vector<in_addr> addresses;
  std::vector<char*> addressList;
  char* aliases[1] = {nullptr};
};

}  // namespace

int WSAStartup(WORD versionRequested, WSADATA* data) {
  const int major = versionRequested & 0xFF;
  const int minor = versionRequested >> 8;
  if (major < 1) return WSAVERNOTSUPPORTED;
  if (!data) return WSAEFAULT;
  const WORD served = (major > 2 || (major == 2 && minor > 2)) ? MAKEWORD(2, 2) : versionRequested;
  std::memset(data, 0, sizeof *data);
  data->wVersion = served;
  data->wHighVersion = MAKEWORD(2, 2);
  std::snprintf(data->szDescription, sizeof data->szDescription, "Sockets over POSIX");
  std::snprintf(data->szSystemStatus, sizeof data->szSystemStatus, "Running");
  std::lock_guard<std::mutex> guard(g_startupLock);
  ++g_startupCount;
  return 0;
}

int WSACleanup() {
  std::lock_guard<std::mutex> guard(g_startupLock);
  if (g_startupCount == 0) return FailWith(WSANOTINITIALISED);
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
  return SocketTable::Get().Add(fd);
}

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
  return static_cast<int>(WithSocket(s, [&](int fd, int* error) {
    return static_cast<long>(posix::Connect(fd, endpoint, error));
  }));
}

int listen(SOCKET s, int backlog) {
  return static_cast<int>(WithSocket(s, [backlog](int fd, int* error) {
    return static_cast<long>(posix::Listen(fd, backlog, error));
  }));
}

SOCKET accept(SOCKET s, sockaddr* address, int* addressLength) {
  posix::Endpoint peer;
  const long fd = WithSocket(s, [&](int listenFd, int* error) {
    return static_cast<long>(posix::Accept(listenFd, &peer, error));
  });
  if (fd < 0) return INVALID_SOCKET;
  const SOCKET client = SocketTable::Get().Add(static_cast<int>(fd));
  if (address || addressLength) WriteEndpoint(peer, address, addressLength);
  return client;
}

int send(SOCKET s, const char* buffer, int length, int flags) {
  if (length < 0 || (length > 0 && !buffer)) return FailWith(WSAEFAULT);
  return static_cast<int>(WithSocket(
      s,
      [&](int fd, int* error) {
        return posix::Send(fd, buffer, static_cast<std::size_t>(length), flags, error);
      },
      true));
}

int recv(SOCKET s, char* buffer, int length, int flags) {
  if (length < 0 || (length > 0 && !buffer)) return FailWith(WSAEFAULT);
  return static_cast<int>(WithSocket(s, [&](int fd, int* error) {
    return posix::Recv(fd, buffer, static_cast<std::size_t>(length), flags, error);
  }));
}

int setsockopt(SOCKET s, int level, int option, const char* value, int valueLength) {
  posix::Option which = posix::Option::KeepAlive;
  const bool known = TranslateOption(level, option, &which);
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
      v = static_cast<unsigned char>(value[0]);
    }
  }
  return static_cast<int>(WithSocket(s, [&](int fd, int* error) -> long {
    if (!known) {
      *error = WSAENOPROTOOPT;
      return -1;
    }
    return posix::SetOption(fd, which, v, v2, error);
  }));
}

int getsockopt(SOCKET s, int level, int option, char* value, int* valueLength) {
  posix::Option which = posix::Option::KeepAlive;
  const bool known = TranslateOption(level, option, &which);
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
  thread_local HostEntry t_host;
  std::vector<std::uint32_t> addresses;
  std::string canonical;
  if (const int error = posix::LookupIpv4(name, &addresses, &canonical)) {
    FailWith(error);
    return nullptr;
  }
  HostEntry& host = t_host;
  host.name = canonical;
  host.addresses.resize(addresses.size());
  host.addressList.clear();
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    host.addresses[i].s_addr = addresses[i];
    host.addressList.push_back(reinterpret_cast<char*>(&host.addresses[i]));
  }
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
  const HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!event) FailWith(WSA_NOT_ENOUGH_MEMORY);
  return event;
}

BOOL WSACloseEvent(WSAEVENT event) {
  if (!CloseHandle(event)) {
    FailWith(WSA_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

BOOL WSASetEvent(WSAEVENT event) {
  if (!SetEvent(event)) {
    FailWith(WSA_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

BOOL WSAResetEvent(WSAEVENT event) {
  if (!ResetEvent(event)) {
    FailWith(WSA_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

DWORD WSAWaitForMultipleEvents(DWORD count, const WSAEVENT* events, BOOL waitAll, DWORD timeout,
                               BOOL alertable) {
  if (!events || count == 0 || count > WSA_MAXIMUM_WAIT_EVENTS) {
    FailWith(WSA_INVALID_PARAMETER);
    return WSA_WAIT_FAILED;
  }
  // With the arguments checked, the kernel's wait fails only for a handle that is not a
  // live object.
  const DWORD result = WaitForMultipleObjects(count, events, waitAll, timeout);
  if (result == WAIT_FAILED) FailWith(WSA_INVALID_HANDLE);
  return result;
}
