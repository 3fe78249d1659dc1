/*
 * Runs both ends of the plain socket traffic on loopback. The peer keeps two threads: one accepts
 * a connection, answers its hello and counts what arrives, the other writes queued batches of
 * frames. They share State, where one mutex and one condition variable cover the byte count, the
 * queue and the stop flag, and a second mutex keeps their writes apart. The client does everything
 * on its caller's thread and must finish the hello exchange in its constructor before any frames
 * move.
 */
#include "socket_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace socket_bench {

namespace {

// Repeats until all bytes are handed over, since send may take only part of them. An error ends it
// silently. MSG_NOSIGNAL turns a write to a closed connection into such an error instead of a
// SIGPIPE that would end the process.
void SendAll(int fd, const unsigned char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t n = ::send(fd, data, length, MSG_NOSIGNAL);
    if (n <= 0) return;
    data += n;
    length -= static_cast<std::size_t>(n);
  }
}

// Lays count equal frames end to end, each a 4-byte length, a zero byte and the payload. With a
// payload of 64 frame i starts at 69 * i, and 2000 frames take 138000 bytes.
void BuildFrames(std::vector<unsigned char>& frames, int payload, int count) {
  frames.assign(static_cast<std::size_t>(payload + 5) * count, 0);
  for (int i = 0; i < count; ++i) {
    unsigned char* f = frames.data() + static_cast<std::size_t>(payload + 5) * i;
    const std::uint32_t n = static_cast<std::uint32_t>(payload);
    std::memcpy(f, &n, 4);
    f[4] = 0;
    std::memset(f + 5, 0x5A, static_cast<std::size_t>(payload));
  }
}

}  // namespace

// Guarded by lock: received and batches. The client descriptor is -1 while nobody is connected and
// is atomic because the destructor reads it without the lock.
struct PosixPeer::State {
  int listener = -1;
  unsigned short port = 0;
  std::thread thread;
  std::atomic<bool> stopping{false};
  std::atomic<int> client{-1};
  mutable std::mutex lock;
  mutable std::condition_variable changed;
  std::uint64_t received = 0;
  // Held for a whole answer or a whole batch, so that the serving thread and the writer cannot mix
  // their bytes on one connection.
  std::mutex sendLock;
  // Batches of frames to write, served by the writer thread so that the caller can read
  // them meanwhile.
  struct Batch {
    int payload;
    int count;
  };
  std::deque<Batch> batches;
  std::thread writer;

  // The writer thread's loop: waits for a batch and a connection, takes the batch out under the
  // lock, then builds and sends it with the lock released, so counting and queueing can go on
  // meanwhile.
  void Write() {
    std::vector<unsigned char> frames;
    // No batch has these values, so the first one always gets built.
    int builtPayload = -1, builtCount = -1;
    for (;;) {
      Batch batch;
      int fd;
      {
        std::unique_lock<std::mutex> guard(lock);
        // A batch queued before anyone has connected stays in the queue until Serve sets client.
        // Stopping is tested first afterwards, so batches still waiting at shutdown are dropped.
        changed.wait(guard, [&] { return stopping || (!batches.empty() && client >= 0); });
        if (stopping) return;
        batch = batches.front();
        batches.pop_front();
        fd = client;
      }
      // Repeated batches of the same shape reuse the bytes, which leaves only the sending in the
      // later iterations.
      if (batch.payload != builtPayload || batch.count != builtCount) {
        BuildFrames(frames, batch.payload, batch.count);
        builtPayload = batch.payload;
        builtCount = batch.count;
      }
      std::lock_guard<std::mutex> guard(sendLock);
      SendAll(fd, frames.data(), frames.size());
    }
  }

  void Serve(int fd) {
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    {
      // The count restarts with each connection, and under the same lock the descriptor becomes
      // visible to the writer, which the notify below wakes.
      std::lock_guard<std::mutex> guard(lock);
      received = 0;
      client = fd;
    }
    changed.notify_all();
    std::vector<unsigned char> buffer(1 << 16);
    bool first = true;
    for (;;) {
      const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
      if (n <= 0) break;
      std::size_t skip = 0;
      // The library's hello (03 00 00 00 01 01 00 03) gets the answer; it is not counted.
      static const unsigned char kHello[8] = {3, 0, 0, 0, 1, 1, 0, 3};
      // Only the first read is compared, so the same 8 bytes later in the stream count as ordinary
      // data.
      if (first && n >= 8 && std::memcmp(buffer.data(), kHello, 8) == 0) {
        const unsigned char answer[16] = {11, 0, 0, 0, 1, 1, 1, 11, 1, 0, 0, 0, 1, 0, 0, 0};
        std::lock_guard<std::mutex> guard(sendLock);
        SendAll(fd, answer, sizeof answer);
        // If a first read brings the hello and one 69-byte frame together, 77 bytes, only 69 are
        // counted.
        skip = 8;
      }
      first = false;
      {
        std::lock_guard<std::mutex> guard(lock);
        received += static_cast<std::uint64_t>(n) - skip;
      }
      changed.notify_all();
    }
    // From here the writer holds further batches back until the next connection.
    client = -1;
    ::close(fd);
  }
};

PosixPeer::PosixPeer() : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  // The port stays 0, so the system picks a free one, and getsockname below tells which.
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(s.listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(s.listener, 4) != 0) {
    // Thrown before either thread exists, so there is nothing to join.
    throw std::runtime_error("listen failed");
  }
  socklen_t length = sizeof address;
  ::getsockname(s.listener, reinterpret_cast<sockaddr*>(&address), &length);
  s.port = ntohs(address.sin_port);
  // The threads refer to the State on the heap, which stays in place until the destructor has
  // joined them.
  s.writer = std::thread([&s] { s.Write(); });
  s.thread = std::thread([&s] {
    while (!s.stopping) {
      const int fd = ::accept(s.listener, nullptr, nullptr);
      // This is also the way out at shutdown: the destructor shuts the listener down and the
      // blocked accept fails.
      if (fd < 0) return;
      s.Serve(fd);
    }
  });
}

// The order matters. The flag and the notify release the writer, the two shutdowns wake a blocked
// accept, recv or send, and only then can the joins return. The listener's descriptor is closed
// last, when no thread uses it.
PosixPeer::~PosixPeer() {
  {
    // Setting the flag under the lock keeps the writer from testing it, missing the notify and
    // sleeping on.
    std::lock_guard<std::mutex> guard(state_->lock);
    state_->stopping = true;
  }
  state_->changed.notify_all();
  ::shutdown(state_->listener, SHUT_RDWR);
  const int client = state_->client.load();
  if (client >= 0) ::shutdown(client, SHUT_RDWR);
  state_->thread.join();
  state_->writer.join();
  ::close(state_->listener);
}

unsigned short PosixPeer::Port() const { return state_->port; }

std::uint64_t PosixPeer::Received() const {
  std::lock_guard<std::mutex> guard(state_->lock);
  return state_->received;
}

// Returns at once if the total is already reached. The total includes the 5 header bytes of each
// frame but not the hello.
void PosixPeer::WaitReceived(std::uint64_t total) const {
  std::unique_lock<std::mutex> guard(state_->lock);
  state_->changed.wait(guard, [&] { return state_->received >= total; });
}

void PosixPeer::SendFrames(int payload, int count) {
  {
    std::lock_guard<std::mutex> guard(state_->lock);
    state_->batches.push_back({payload, count});
  }
  // The writer and the callers of WaitReceived sleep on the same condition variable, so waking
  // just one thread could pick the wrong one.
  state_->changed.notify_all();
}


PlainClient::PlainClient(unsigned short port) {
  fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  // Set before connect because TCP settles its window scaling during the handshake.
  const int size = 65536;
  ::setsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
  ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    throw std::runtime_error("connect failed");
  }
  static const unsigned char kHello[8] = {3, 0, 0, 0, 1, 1, 0, 3};
  SendAll(fd_, kHello, sizeof kHello);
  unsigned char answer[16];
  std::size_t got = 0;
  // The answer may come in pieces. Each recv asks only for what is still missing, so bytes that
  // follow the answer stay in the socket for ReceiveFrames.
  while (got < sizeof answer) {
    const ssize_t n = ::recv(fd_, answer + got, sizeof answer - got, 0);
    if (n <= 0) throw std::runtime_error("no answer");
    got += static_cast<std::size_t>(n);
  }
}

PlainClient::~PlainClient() { ::close(fd_); }

void PlainClient::SendFrames(const unsigned char* frame, int frameLength, int count) {
  for (int i = 0; i < count; ++i) SendAll(fd_, frame, static_cast<std::size_t>(frameLength));
}

std::uint64_t PlainClient::ReceiveFrames(int count) {
  std::uint64_t bytes = 0;
  while (count > 0) {
    // There is room for 8192 more bytes as long as payloads stay within 8187: what is left over is
    // then an unfinished frame of at most 8191 bytes, and 8191 + 8192 = 16383 fits the buffer of
    // 16384.
    const ssize_t n = ::recv(fd_, buffer_ + have_, 8192, 0);
    if (n <= 0) break;
    have_ += static_cast<int>(n);
    int pos = 0;
    while (have_ - pos > 5) {
      std::uint32_t length;
      std::memcpy(&length, buffer_ + pos, 4);
      // An unfinished frame waits for the next read. Of 100 bytes with payloads of 64, the first
      // 69 are cut off as a frame and 31 remain.
      if (have_ - pos < static_cast<int>(length) + 5) break;
      bytes += length;
      --count;
      pos += static_cast<int>(length) + 5;
    }
    // Moves the remainder to the front for the next read to continue. The areas can overlap, which
    // memmove allows and memcpy does not.
    std::memmove(buffer_, buffer_ + pos, static_cast<std::size_t>(have_ - pos));
    have_ -= pos;
  }
  return bytes;
}

}  // namespace socket_bench
