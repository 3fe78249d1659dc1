#pragma once
// Windows Sockets 2 in the shape the socket library calls it, over POSIX sockets.
//
// Only IPv4 sockets exist: stream (SOCK_STREAM, IPPROTO_TCP) and datagram (SOCK_DGRAM,
// IPPROTO_UDP). Constants, structures
// and error numbers carry their documented Windows values; the implementation translates
// them to the Linux ones. This header must never be included together with the system's
// socket headers: the names are the same.
//
// Handles: a SOCKET is a handle into a table, never a raw descriptor. closesocket marks
// the handle dead at once (later calls on it fail with WSAENOTSOCK), shuts the connection
// down (or resets it, when SO_LINGER is on with 0 seconds) so that a recv, send, connect or
// accept blocked in another thread returns (with WSAEINTR), and releases the descriptor only when no thread is inside a call on it, so
// the system can never hand the same descriptor to a new socket under a blocked thread.
//
// Errors: every failing call sets the calling thread's WSAGetLastError. Sends never raise
// SIGPIPE. WSAStartup must have been called (and not undone by WSACleanup) before socket
// and gethostbyname, as with Windows; WSACleanup does not close open sockets.
//
// Overlapped I/O (the calls at the end): see IoCompletionPort.h for the completion model.
//
// Threads: every call may be made from any thread.

#include <cstdint>

#include "platform/kernel/Sync.h"
#include "platform/kernel/WinTypes.h"
#include "platform/net/IoCompletionPort.h"

using USHORT = std::uint16_t;
using SOCKET = UINT_PTR;
inline constexpr SOCKET INVALID_SOCKET = ~static_cast<SOCKET>(0);
inline constexpr int SOCKET_ERROR = -1;

inline constexpr int AF_INET = 2;
inline constexpr int SOCK_STREAM = 1;
inline constexpr int SOCK_DGRAM = 2;
inline constexpr int IPPROTO_TCP = 6;
inline constexpr int IPPROTO_UDP = 17;

inline constexpr ULONG INADDR_ANY = 0x00000000u;
inline constexpr ULONG INADDR_LOOPBACK = 0x7F000001u;  // host order
inline constexpr ULONG INADDR_NONE = 0xFFFFFFFFu;

inline constexpr int SOMAXCONN = 0x7FFFFFFF;

// shutdown
inline constexpr int SD_RECEIVE = 0;
inline constexpr int SD_SEND = 1;
inline constexpr int SD_BOTH = 2;

// send and recv flags
inline constexpr int MSG_OOB = 0x1;
inline constexpr int MSG_PEEK = 0x2;
inline constexpr int MSG_WAITALL = 0x8;

// setsockopt levels and options
inline constexpr int SOL_SOCKET = 0xFFFF;
inline constexpr int SO_REUSEADDR = 0x0004;
inline constexpr int SO_KEEPALIVE = 0x0008;
inline constexpr int SO_LINGER = 0x0080;
inline constexpr int SO_SNDBUF = 0x1001;
inline constexpr int SO_RCVBUF = 0x1002;
inline constexpr int TCP_NODELAY = 0x0001;
// Accepted (and ignored) on an accepted socket: its addresses are known without it.
inline constexpr int SO_UPDATE_ACCEPT_CONTEXT = 0x700B;
// getsockopt only: the seconds a socket has been connected (DWORD), 0xFFFFFFFF while it is
// not. Measured on platform::MonotonicNanoseconds, so the test clock drives it.
inline constexpr int SO_CONNECT_TIME = 0x700C;

// Error numbers (WSAGetLastError).
inline constexpr int WSA_INVALID_HANDLE = 6;
inline constexpr int WSA_NOT_ENOUGH_MEMORY = 8;
inline constexpr int WSA_INVALID_PARAMETER = 87;
inline constexpr int WSA_OPERATION_ABORTED = 995;
inline constexpr int WSA_IO_INCOMPLETE = 996;
inline constexpr int WSA_IO_PENDING = 997;
inline constexpr int WSAEINTR = 10004;
inline constexpr int WSAEBADF = 10009;
inline constexpr int WSAEACCES = 10013;
inline constexpr int WSAEFAULT = 10014;
inline constexpr int WSAEINVAL = 10022;
inline constexpr int WSAEMFILE = 10024;
inline constexpr int WSAEWOULDBLOCK = 10035;
inline constexpr int WSAEINPROGRESS = 10036;
inline constexpr int WSAEALREADY = 10037;
inline constexpr int WSAENOTSOCK = 10038;
inline constexpr int WSAEDESTADDRREQ = 10039;
inline constexpr int WSAEMSGSIZE = 10040;
inline constexpr int WSAEPROTOTYPE = 10041;
inline constexpr int WSAENOPROTOOPT = 10042;
inline constexpr int WSAEPROTONOSUPPORT = 10043;
inline constexpr int WSAESOCKTNOSUPPORT = 10044;
inline constexpr int WSAEOPNOTSUPP = 10045;
inline constexpr int WSAEPFNOSUPPORT = 10046;
inline constexpr int WSAEAFNOSUPPORT = 10047;
inline constexpr int WSAEADDRINUSE = 10048;
inline constexpr int WSAEADDRNOTAVAIL = 10049;
inline constexpr int WSAENETDOWN = 10050;
inline constexpr int WSAENETUNREACH = 10051;
inline constexpr int WSAENETRESET = 10052;
inline constexpr int WSAECONNABORTED = 10053;
inline constexpr int WSAECONNRESET = 10054;
inline constexpr int WSAENOBUFS = 10055;
inline constexpr int WSAEISCONN = 10056;
inline constexpr int WSAENOTCONN = 10057;
inline constexpr int WSAESHUTDOWN = 10058;
inline constexpr int WSAETOOMANYREFS = 10059;
inline constexpr int WSAETIMEDOUT = 10060;
inline constexpr int WSAECONNREFUSED = 10061;
inline constexpr int WSAELOOP = 10062;
inline constexpr int WSAENAMETOOLONG = 10063;
inline constexpr int WSAEHOSTDOWN = 10064;
inline constexpr int WSAEHOSTUNREACH = 10065;
inline constexpr int WSAENOTEMPTY = 10066;
inline constexpr int WSAEPROCLIM = 10067;
inline constexpr int WSAEUSERS = 10068;
inline constexpr int WSAEDQUOT = 10069;
inline constexpr int WSAESTALE = 10070;
inline constexpr int WSAEREMOTE = 10071;
inline constexpr int WSASYSNOTREADY = 10091;
inline constexpr int WSAVERNOTSUPPORTED = 10092;
inline constexpr int WSANOTINITIALISED = 10093;
inline constexpr int WSAHOST_NOT_FOUND = 11001;
inline constexpr int WSATRY_AGAIN = 11002;
inline constexpr int WSANO_RECOVERY = 11003;
inline constexpr int WSANO_DATA = 11004;

struct in_addr {
  union {
    struct {
      BYTE s_b1, s_b2, s_b3, s_b4;
    } S_un_b;
    ULONG s_addr;  // network byte order
  };
};

struct sockaddr {
  USHORT sa_family;
  char sa_data[14];
};

struct sockaddr_in {
  short sin_family;
  USHORT sin_port;  // network byte order
  in_addr sin_addr;
  char sin_zero[8];
};
static_assert(sizeof(sockaddr_in) == 16 && sizeof(sockaddr) == 16);

struct linger {
  USHORT l_onoff;
  USHORT l_linger;  // seconds
};

struct hostent {
  char* h_name;
  char** h_aliases;
  short h_addrtype;
  short h_length;
  char** h_addr_list;  // null-terminated; each entry points at 4 bytes in network order
};

inline constexpr int WSADESCRIPTION_LEN = 256;
inline constexpr int WSASYS_STATUS_LEN = 128;

struct WSADATA {
  WORD wVersion;
  WORD wHighVersion;
  unsigned short iMaxSockets;
  unsigned short iMaxUdpDg;
  char* lpVendorInfo;
  char szDescription[WSADESCRIPTION_LEN + 1];
  char szSystemStatus[WSASYS_STATUS_LEN + 1];
};

constexpr WORD MAKEWORD(BYTE low, BYTE high) { return static_cast<WORD>(low | (high << 8)); }

// Accepts versions 1.0 to 2.2 (a higher request is served as 2.2). Counted: each
// successful WSAStartup needs one WSACleanup. Returns 0 or the error number.
int WSAStartup(WORD versionRequested, WSADATA* data);
int WSACleanup();
int WSAGetLastError();
void WSASetLastError(int error);

SOCKET socket(int af, int type, int protocol);
int closesocket(SOCKET s);
int shutdown(SOCKET s, int how);
int bind(SOCKET s, const sockaddr* name, int nameLength);
// Blocking; closesocket from another thread aborts it.
int connect(SOCKET s, const sockaddr* name, int nameLength);
int listen(SOCKET s, int backlog);
SOCKET accept(SOCKET s, sockaddr* address, int* addressLength);
int send(SOCKET s, const char* buffer, int length, int flags);
int recv(SOCKET s, char* buffer, int length, int flags);
int sendto(SOCKET s, const char* buffer, int length, int flags, const sockaddr* to, int toLength);
// A datagram longer than the buffer fills it and fails with WSAEMSGSIZE.
int recvfrom(SOCKET s, char* buffer, int length, int flags, sockaddr* from, int* fromLength);
// Options: SOL_SOCKET with SO_KEEPALIVE, SO_REUSEADDR, SO_SNDBUF, SO_RCVBUF (int values),
// SO_LINGER (struct linger), SO_UPDATE_ACCEPT_CONTEXT and SO_CONNECT_TIME (above);
// IPPROTO_TCP with TCP_NODELAY. Anything else fails with
// WSAENOPROTOOPT. getsockopt reports the buffer sizes as set (Linux doubles them inside).
int setsockopt(SOCKET s, int level, int option, const char* value, int valueLength);
int getsockopt(SOCKET s, int level, int option, char* value, int* valueLength);
int getsockname(SOCKET s, sockaddr* name, int* nameLength);
int getpeername(SOCKET s, sockaddr* name, int* nameLength);

// IPv4 name lookup through the system resolver (thread-safe). The result lives in storage
// of the calling thread until its next call; null with WSAHOST_NOT_FOUND, WSATRY_AGAIN,
// WSANO_RECOVERY or WSANO_DATA when nothing is found. Dotted text resolves to itself.
hostent* gethostbyname(const char* name);
// Dotted IPv4 text ("a.b.c.d", also the short and hexadecimal forms) in network byte
// order; INADDR_NONE when the text is not an address.
ULONG inet_addr(const char* text);
// "a.b.c.d" in storage of the calling thread, valid until its next call.
char* inet_ntoa(in_addr address);

constexpr USHORT htons(USHORT v) { return static_cast<USHORT>((v << 8) | (v >> 8)); }
constexpr USHORT ntohs(USHORT v) { return htons(v); }
constexpr ULONG htonl(ULONG v) {
  return (v << 24) | ((v << 8) & 0x00FF0000u) | ((v >> 8) & 0x0000FF00u) | (v >> 24);
}
constexpr ULONG ntohl(ULONG v) { return htonl(v); }

// Event objects are the kernel's events (manual reset, created non-signalled), so they can
// be waited on together with any other kernel handle.
using WSAEVENT = HANDLE;
inline constexpr WSAEVENT WSA_INVALID_EVENT = nullptr;
inline constexpr DWORD WSA_MAXIMUM_WAIT_EVENTS = MAXIMUM_WAIT_OBJECTS;
inline constexpr DWORD WSA_WAIT_EVENT_0 = WAIT_OBJECT_0;
inline constexpr DWORD WSA_WAIT_TIMEOUT = WAIT_TIMEOUT;
inline constexpr DWORD WSA_WAIT_FAILED = WAIT_FAILED;
inline constexpr DWORD WSA_INFINITE = INFINITE;

WSAEVENT WSACreateEvent();
BOOL WSACloseEvent(WSAEVENT event);
BOOL WSASetEvent(WSAEVENT event);
BOOL WSAResetEvent(WSAEVENT event);
// Fails (WSA_WAIT_FAILED) with WSA_INVALID_PARAMETER for a count outside 1 to 64 or a
// null array, with WSA_INVALID_HANDLE when a handle is not a live kernel object. The
// alertable flag is ignored: there are no asynchronous procedure calls.
DWORD WSAWaitForMultipleEvents(DWORD count, const WSAEVENT* events, BOOL waitAll, DWORD timeout,
                               BOOL alertable);

// ---- Overlapped I/O ----------------------------------------------------------------------

using WSAOVERLAPPED = OVERLAPPED;
using LPWSAOVERLAPPED = OVERLAPPED*;

struct WSABUF {
  ULONG len;
  char* buf;
};
using LPWSABUF = WSABUF*;

// Completion routines are not supported: the routine argument must be null.
using LPWSAOVERLAPPED_COMPLETION_ROUTINE = void (*)(DWORD error, DWORD bytes, OVERLAPPED* overlapped,
                                                    DWORD flags);

inline constexpr DWORD WSA_FLAG_OVERLAPPED = 0x01;
inline constexpr long FD_ACCEPT = 0x08;

// A socket for overlapped calls. An overlapped stream socket may be bound to an address in
// TIME_WAIT (as on Windows), so a server restarts on its port at once.
SOCKET WSASocketA(int af, int type, int protocol, void* protocolInfo, unsigned group, DWORD flags);

// The overlapped calls. They return 0 when the operation ended at once (its packet or event
// follows all the same) and SOCKET_ERROR with WSA_IO_PENDING when it goes on; any other
// error means it never started (no packet, no event). A null overlapped, a routine, or
// more than 16 buffers fail with WSAEINVAL.
//
// Sends of one socket go out whole and in the order they were posted: the service keeps
// writing a send that the system took only in part before it starts the next one.
// Receives of one socket are served in the order they were posted; a stream receive ends
// with whatever bytes are there (0: the peer closed), a datagram receive with one datagram.
int WSASend(SOCKET s, WSABUF* buffers, DWORD count, DWORD* bytesSent, DWORD flags,
            OVERLAPPED* overlapped, LPWSAOVERLAPPED_COMPLETION_ROUTINE routine);
int WSARecv(SOCKET s, WSABUF* buffers, DWORD count, DWORD* bytesReceived, DWORD* flags,
            OVERLAPPED* overlapped, LPWSAOVERLAPPED_COMPLETION_ROUTINE routine);
int WSASendTo(SOCKET s, WSABUF* buffers, DWORD count, DWORD* bytesSent, DWORD flags,
              const sockaddr* to, int toLength, OVERLAPPED* overlapped,
              LPWSAOVERLAPPED_COMPLETION_ROUTINE routine);
// from and *fromLength must stay valid until the operation ends.
int WSARecvFrom(SOCKET s, WSABUF* buffers, DWORD count, DWORD* bytesReceived, DWORD* flags,
                sockaddr* from, int* fromLength, OVERLAPPED* overlapped,
                LPWSAOVERLAPPED_COMPLETION_ROUTINE routine);
// The outcome of an overlapped operation; with wait, waits for its event first (which the
// operation must have). FALSE with WSA_IO_INCOMPLETE while it runs, else with its error.
BOOL WSAGetOverlappedResult(SOCKET s, OVERLAPPED* overlapped, DWORD* bytes, BOOL wait, DWORD* flags);

// Accepts the next connection of a listening socket into acceptSocket (a fresh socket of
// WSASocketA). With dataLength above 0 the accept ends only when the first data has come
// (its bytes, up to dataLength, are the operation's byte count; 0 when the peer closed
// first); the local and the peer's address follow the data in the buffer (each field at
// least sizeof(sockaddr_in) + 16 bytes). A closesocket of acceptSocket ends the accept with
// ERROR_OPERATION_ABORTED. Returns FALSE with WSA_IO_PENDING, like WSARecv. As on Windows,
// connections that posted accepts take do not count against the listen backlog (on Linux
// the backlog is raised by the number of accepts posted).
BOOL AcceptEx(SOCKET listenSocket, SOCKET acceptSocket, void* buffer, DWORD dataLength,
              DWORD localAddressLength, DWORD remoteAddressLength, DWORD* bytesReceived,
              OVERLAPPED* overlapped);
// Points into an AcceptEx buffer at the two addresses.
void GetAcceptExSockaddrs(void* buffer, DWORD dataLength, DWORD localAddressLength,
                          DWORD remoteAddressLength, sockaddr** local, int* localLength,
                          sockaddr** remote, int* remoteLength);

// FD_ACCEPT only: the event is signalled when a connection waits on the listening socket
// and no AcceptEx is posted to take it. Other network events fail with WSAEINVAL.
int WSAEventSelect(SOCKET s, WSAEVENT event, long networkEvents);
