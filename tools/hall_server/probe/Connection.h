#pragma once
// The probe's connection to a server of the hall: a TCP connection that speaks the frame
// and the layer handshake from their byte layouts with its own code (not the socket
// library's), so that tests check the hall's framing against an independent peer.
//
// It sends frames without layer headers, as the lobby does, and reads frames whose layer
// headers it recognises by their first three bytes (id, sub-type, length): a pass-through
// header of the handshake or time layer is skipped; any other header is an error, as is a
// frame longer than 8187 bytes.
//
// Receives wait for their bytes with an overlapped receive and its event, up to their time
// limit. A receive that runs out of time leaves the connection as it was: the posted
// receive stays posted, and a frame leaves the inbox only whole, so whatever comes later
// is read by the next call.
//
// Threads: one thread uses a connection at a time.

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/net/WinSock.h"

namespace hallprobe {

using Bytes = std::vector<std::uint8_t>;

class Connection {
 public:
  Connection() = default;
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Connects to 127.0.0.1:port and runs the handshake; false with Error() set.
  bool Connect(std::uint16_t port, int timeoutMs = 5000);
  // The layer flags of the server's handshake answer.
  std::uint32_t ServerLayers() const { return layers_; }

  // One frame: the 5-byte head (length, no layer headers), then the payload.
  bool Send(const Bytes& payload);
  // Bytes as they are, for frames the hall must refuse.
  bool SendRaw(const Bytes& bytes);

  // The next payload (kept ones first); false on a close, a time-out or a bad frame.
  bool Receive(Bytes* payload, int timeoutMs = 5000);
  // The next payload of that code and sub-command; the others received meanwhile are kept
  // for later calls, in order.
  bool ReceiveUntil(std::uint16_t code, std::uint8_t sub, Bytes* payload, int timeoutMs = 5000);
  // True when the server closes the connection within the time limit (payloads that come
  // first are kept).
  bool WaitClosed(int timeoutMs = 5000);

  void Close();
  bool IsOpen() const { return s_ != INVALID_SOCKET; }
  const std::string& Error() const { return error_; }
  std::deque<Bytes>& Kept() { return kept_; }

 private:
  enum class Read { kOk, kClosed, kTimeOut, kFailed };
  // Until at least size bytes wait in the inbox, or the deadline passes.
  Read Fill(std::size_t size, std::chrono::steady_clock::time_point deadline);
  Read ReadFrame(Bytes* payload, int timeoutMs);
  bool Fail(const std::string& error);

  SOCKET s_ = INVALID_SOCKET;
  std::uint32_t layers_ = 0;
  WSAEVENT received_ = WSA_INVALID_EVENT;  // the posted receive's, made once per connection object
  OVERLAPPED receive_{};
  bool posted_ = false;
  std::array<std::uint8_t, 8192> piece_{};  // the posted receive's buffer
  Bytes inbox_;                             // received and not read yet
  std::deque<Bytes> kept_;
  std::string error_;
};

}  // namespace hallprobe
