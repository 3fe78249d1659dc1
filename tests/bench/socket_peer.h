#pragma once
// The loopback peer and the plain POSIX client loops of the socket benchmark. They live in
// their own translation unit (socket_peer.cpp), which includes the system's socket headers;
// the benchmark that drives CSimpleSocket includes the Windows-shaped ones.

#include <cstdint>
#include <memory>

namespace socket_bench {

// A loopback server for one connection at a time: it answers the library's hello, then
// either counts the bytes it receives or, when asked, writes batches of frames.
class PosixPeer {
 public:
  PosixPeer();
  ~PosixPeer();
  PosixPeer(const PosixPeer&) = delete;
  PosixPeer& operator=(const PosixPeer&) = delete;

  unsigned short Port() const;
  // Bytes received on the current connection since it was accepted.
  std::uint64_t Received() const;
  void WaitReceived(std::uint64_t total) const;
  // Queues `count` frames of `payload` bytes each (N = payload, no layer header) for the
  // peer's writer thread and returns at once.
  void SendFrames(int payload, int count);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The baseline: a plain blocking client on POSIX sockets. It exchanges the same hello and
// answer as the library does first, so that both connections are in the same TCP state
// (an exchange in both directions changes how the peer acknowledges).
class PlainClient {
 public:
  explicit PlainClient(unsigned short port);
  ~PlainClient();
  PlainClient(const PlainClient&) = delete;
  PlainClient& operator=(const PlainClient&) = delete;

  // One send per frame, as the library writes them.
  void SendFrames(const unsigned char* frame, int frameLength, int count);
  // Reads and cuts frames until `count` have arrived; returns the payload bytes seen.
  std::uint64_t ReceiveFrames(int count);

 private:
  int fd_ = -1;
  unsigned char buffer_[16384];
  int have_ = 0;
};

}  // namespace socket_bench
