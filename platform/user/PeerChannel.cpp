#include "platform/user/PeerChannel.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "platform/user/Internal.h"

namespace platform::user {

namespace {

// A folder that exists, is ours, is no symbolic link and that nobody else may enter.
bool PrivateFolder(const std::string& path) {
  ::mkdir(path.c_str(), 0700);
  struct stat st{};
  if (::lstat(path.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

bool SocketAddress(const std::string& path, sockaddr_un* address) {
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  if (path.size() >= sizeof address->sun_path) return false;
  std::memcpy(address->sun_path, path.data(), path.size());
  return true;
}

void SetTimeouts(int fd) {
  timeval tv{5, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

bool ReadAll(int fd, void* data, size_t size) {
  auto* p = static_cast<char*>(data);
  while (size) {
    const ssize_t n = ::recv(fd, p, size, 0);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool WriteAll(int fd, const void* data, size_t size) {
  auto* p = static_cast<const char*>(data);
  while (size) {
    const ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The process a thread id belongs to (0 when there is no such thread).
pid_t ProcessOfThread(DWORD threadId) {
  std::ifstream status("/proc/" + std::to_string(threadId) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Tgid:", 0) == 0) return static_cast<pid_t>(std::atol(line.c_str() + 5));
  }
  return 0;
}

std::string* g_socketPath = nullptr;

void RemoveSocket() {
  if (g_socketPath) ::unlink(g_socketPath->c_str());
}

}  // namespace

PeerChannel& PeerChannel::Get() {
  static PeerChannel* channel = new PeerChannel;  // never destroyed: the listener outlives statics
  return *channel;
}

std::string PeerChannel::Folder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') {
    struct stat st{};
    if (::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0) {
      const std::string folder = std::string(runtime) + "/hall-user";
      if (PrivateFolder(folder)) return folder;
    }
  }
  const std::string folder = "/tmp/hall-user-" + std::to_string(::getuid());
  return PrivateFolder(folder) ? folder : std::string();
}

bool PeerChannel::Start() {
  std::lock_guard<std::mutex> guard(lock_);
  if (started_) return !path_.empty();
  started_ = true;
  const std::string folder = Folder();
  if (folder.empty()) return false;
  const std::string path = folder + "/" + std::to_string(::getpid()) + ".sock";
  sockaddr_un address;
  if (!SocketAddress(path, &address)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  ::unlink(path.c_str());  // left by an earlier process with the same id
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0) {
    ::close(fd);
    return false;
  }
  path_ = path;
  g_socketPath = new std::string(path);
  std::atexit(RemoveSocket);
  std::thread([this, fd] { Listen(fd); }).detach();
  return true;
}

void PeerChannel::Listen(int listener) {
  for (;;) {
    const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    Serve(connection);
    ::close(connection);
  }
}

void PeerChannel::Serve(int connection) {
  SetTimeouts(connection);
  ucred cred{};
  socklen_t length = sizeof cred;
  if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0 || cred.uid != ::getuid()) return;
  PeerRecord record{};
  if (!ReadAll(connection, &record, sizeof record)) return;
  const bool accepted = record.magic == kPeerMagic && record.version == 1 &&
                        record.message >= kFirstRegisteredMessage && record.message <= kLastRegisteredMessage &&
                        WM().QueueOf(record.threadId);
  // The answer goes out before the message is posted: a thread that ends its process as soon
  // as the message arrives (a game told to end) would otherwise take this thread with it
  // before the answer, and the sender would see a delivered message as refused.
  const char answer = accepted ? 1 : 0;
  WriteAll(connection, &answer, 1);
  if (accepted)
    PostThreadMessageA(record.threadId, record.message, static_cast<WPARAM>(record.wParam),
                       static_cast<LPARAM>(record.lParam));
}

bool PeerChannel::Post(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  // Only registered messages cross processes: their parameters carry no pointers.
  if (message < kFirstRegisteredMessage || message > kLastRegisteredMessage) return false;
  const pid_t pid = ProcessOfThread(threadId);
  if (pid <= 0 || pid == ::getpid()) return false;
  const std::string folder = Folder();
  if (folder.empty()) return false;
  const std::string path = folder + "/" + std::to_string(pid) + ".sock";
  struct stat st{};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != ::getuid()) return false;
  sockaddr_un address;
  if (!SocketAddress(path, &address)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  SetTimeouts(fd);
  bool ok = false;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    ucred cred{};
    socklen_t length = sizeof cred;
    // The listener must be the process the thread belongs to, run by the same user.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) == 0 && cred.uid == ::getuid() &&
        cred.pid == pid) {
      const PeerRecord record{kPeerMagic, 1, 0, threadId, message, static_cast<std::uint64_t>(wParam),
                              static_cast<std::int64_t>(lParam)};
      char answer = 0;
      ok = WriteAll(fd, &record, sizeof record) && ReadAll(fd, &answer, 1) && answer == 1;
    }
  }
  ::close(fd);
  return ok;
}

}  // namespace platform::user
