/*
 * Exchanges length-prefixed frames with a server on this machine over one TCP socket. Connect
 * opens it and settles the handshake; after that Send wraps a payload in a frame, and Receive,
 * ReceiveUntil and WaitClosed take payloads through ReadFrame, which asks Fill to grow inbox_
 * until a whole frame is there. Payloads that arrive while another is awaited go to kept_, which
 * Receive and ReceiveUntil search before they turn to the socket. Sends block, while receives are
 * overlapped so that they can time out.
 */
#include "tools/hall_server/probe/Connection.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace hallprobe {

namespace {

using Clock = std::chrono::steady_clock;

// With the 5-byte head, the largest frame is 8192 bytes.
constexpr std::uint32_t kMaxBody = 8187;

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t U32(const std::uint8_t* p) {
  // Each byte is widened before its shift, so that a top byte of 80 or more does not land in the
  // sign bit of an int.
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The length counts the payload alone: 14 bytes give the head 0E 00 00 00 00 and a frame of 19
// bytes.
Bytes Frame(const Bytes& payload) {
  Bytes frame(5 + payload.size());
  const auto n = static_cast<std::uint32_t>(payload.size());
  for (int i = 0; i < 4; ++i) frame[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(n >> (8 * i));
  frame[4] = 0;
  std::memcpy(frame.data() + 5, payload.data(), payload.size());
  return frame;
}

}  // namespace

bool Connection::Fail(const std::string& error) {
  error_ = error;
  return false;
}

bool Connection::Connect(std::uint16_t port, int timeoutMs) {
  // A receive still posted on the old socket must end before receive_ and piece_ serve the new
  // one, and bytes left in inbox_ would be taken for the handshake answer.
  Close();
  error_.clear();
  // Winsock starts once per process, on the first Connect of any object; a failed start is
  // remembered and fails the later calls too.
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  if (!started) return Fail("the network library did not start");
  if (received_ == WSA_INVALID_EVENT) received_ = WSACreateEvent();
  if (received_ == WSA_INVALID_EVENT) return Fail("no event for the receives");
  s_ = WSASocketA(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED);
  if (s_ == INVALID_SOCKET) return Fail("no socket");
  const int on = 1;
  // Without Nagle's delay a small request leaves at once instead of waiting for an
  // acknowledgement. The result is not checked, since the connection works either way.
  setsockopt(s_, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(s_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    Close();
    return Fail("cannot connect to 127.0.0.1:" + std::to_string(port));
  }
  // The hello: one handshake header of sub-type 0 and no payload.
  if (!SendRaw(Bytes{3, 0, 0, 0, 1, 1, 0, 3})) return false;
  const Read read = Fill(16, Clock::now() + std::chrono::milliseconds(timeoutMs));
  if (read != Read::kOk) return Fail(read == Read::kTimeOut ? "no handshake answer" : "closed during the handshake");
  const std::uint8_t* answer = inbox_.data();
  // The body is a single layer header: 11 bytes announced, one header, id 1, sub-type 1, and a
  // header length of 11 that covers the whole body. With the 5-byte head that makes the 16 bytes
  // waited for above.
  if (U32(answer) != 11 || answer[4] != 1 || answer[5] != 1 || answer[6] != 1 || answer[7] != 11) {
    return Fail("the handshake answer is not 0B 00 00 00 01 01 01 0B ...");
  }
  layers_ = U32(answer + 8);
  // Only the answer is removed; frames that came in the same receive stay for the first ReadFrame.
  inbox_.erase(inbox_.begin(), inbox_.begin() + 16);
  return true;
}

bool Connection::Send(const Bytes& payload) { return SendRaw(Frame(payload)); }

// One send may take fewer bytes than offered, so the loop goes on from where it stopped. After a
// failure, part of the bytes may already be on their way.
bool Connection::SendRaw(const Bytes& bytes) {
  if (s_ == INVALID_SOCKET) return Fail("not connected");
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const int n = send(s_, reinterpret_cast<const char*>(bytes.data() + sent), static_cast<int>(bytes.size() - sent), 0);
    if (n <= 0) return Fail("the send failed");
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// Bytes are appended in whatever pieces TCP delivers, so inbox_ can end up with more than size,
// even several frames. When it already holds enough, the socket is not touched.
Connection::Read Connection::Fill(std::size_t size, Clock::time_point deadline) {
  while (inbox_.size() < size) {
    if (s_ == INVALID_SOCKET) return Read::kFailed;
    // A receive left over from a timed-out call is still the system's: posting another would
    // overwrite receive_ and piece_ under it.
    if (!posted_) {
      receive_ = OVERLAPPED{};
      receive_.hEvent = received_;
      // Winsock copies the WSABUF before WSARecv returns, so it can be a local; the buffer and the
      // OVERLAPPED must outlive this call and are therefore members.
      WSABUF piece{static_cast<ULONG>(piece_.size()), reinterpret_cast<char*>(piece_.data())};
      DWORD flags = 0;
      // A receive that completes at once signals the event as well, so both outcomes go through
      // the same wait below.
      if (WSARecv(s_, &piece, 1, nullptr, &flags, &receive_, nullptr) != 0 && WSAGetLastError() != WSA_IO_PENDING) {
        return Read::kFailed;
      }
      posted_ = true;
    }
    // Rounded up, so that the last wait is not a busy spin of zero-millisecond polls; at
    // the deadline it still polls once, which takes bytes that are already there.
    const auto left = std::max<std::int64_t>(0, std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count());
    const DWORD woke = WSAWaitForMultipleEvents(1, &received_, FALSE, static_cast<DWORD>(left), FALSE);
    if (woke == WSA_WAIT_TIMEOUT) return Read::kTimeOut;
    if (woke != WSA_WAIT_EVENT_0) return Read::kFailed;
    DWORD bytes = 0, flags = 0;
    const BOOL done = WSAGetOverlappedResult(s_, &receive_, &bytes, FALSE, &flags);
    posted_ = false;
    if (!done) return Read::kFailed;
    // Zero bytes from a stream socket mean that the peer has ended its side in order; a reset
    // shows up as a failure instead.
    if (bytes == 0) return Read::kClosed;
    inbox_.insert(inbox_.end(), piece_.begin(), piece_.begin() + bytes);
  }
  return Read::kOk;
}

// Both waits share one deadline, so a slow body cannot double the limit.
Connection::Read Connection::ReadFrame(Bytes* payload, int timeoutMs) {
  // A frame leaves the inbox only when it is whole, so a time-out in its middle loses nothing.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  Read read = Fill(5, deadline);
  if (read != Read::kOk) return read;
  const std::uint32_t n = U32(inbox_.data());
  // The check comes before the length is used: FF FF FF FF would make 5 + n wrap round to 4. The
  // refused head stays in inbox_, so later reads fail on it again.
  if (n == 0 || n > kMaxBody) {
    Fail("a frame announces " + std::to_string(n) + " bytes");
    return Read::kFailed;
  }
  read = Fill(5 + n, deadline);
  if (read != Read::kOk) return read;
  const std::uint8_t headers = inbox_[4];
  Bytes body(inbox_.begin() + 5, inbox_.begin() + 5 + n);
  inbox_.erase(inbox_.begin(), inbox_.begin() + 5 + n);
  std::size_t at = 0;
  for (int h = 0; h < headers; ++h) {
    // The first test makes the length byte readable. A header's length includes its own three
    // bytes, so a smaller one is refused; zero would not move on at all.
    if (at + 3 > body.size() || body[at + 2] < 3 || at + body[at + 2] > body.size()) {
      Fail("a layer header runs past its frame");
      return Read::kFailed;
    }
    const std::uint8_t id = body[at], sub = body[at + 1];
    // For example, 01 02 03 is skipped and moves at from 0 to 3. The frame has already left
    // inbox_, so after an error here the next call starts at the frame behind it.
    if (!((id == 1 || id == 8) && sub == 2)) {
      Fail("an unexpected layer header " + std::to_string(id) + "/" + std::to_string(sub));
      return Read::kFailed;
    }
    at += body[at + 2];
  }
  payload->assign(body.begin() + static_cast<std::ptrdiff_t>(at), body.end());
  return Read::kOk;
}

bool Connection::Receive(Bytes* payload, int timeoutMs) {
  if (!kept_.empty()) {
    *payload = std::move(kept_.front());
    kept_.pop_front();
    return true;
  }
  switch (ReadFrame(payload, timeoutMs)) {
    case Read::kOk: return true;
    case Read::kClosed: return Fail("the server closed the connection");
    case Read::kTimeOut: return Fail("no message within " + std::to_string(timeoutMs) + " ms");
    // A bad frame has put its own text in error_, which the general one must not replace.
    case Read::kFailed: return error_.empty() ? Fail("the receive failed") : false;
  }
  return false;
}

// The oldest match in kept_ wins. The deadline spans all frames read, so a stream of other
// messages cannot prolong the wait. Payloads under 3 bytes hold no code and sub-command and never
// match.
bool Connection::ReceiveUntil(std::uint16_t code, std::uint8_t sub, Bytes* payload, int timeoutMs) {
  for (auto it = kept_.begin(); it != kept_.end(); ++it) {
    if (it->size() >= 3 && U16(it->data()) == code && (*it)[2] == sub) {
      *payload = std::move(*it);
      kept_.erase(it);
      return true;
    }
  }
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // The rest is cut to whole milliseconds, so with a limit of 0 only kept payloads can be found,
    // whereas Receive still polls the socket once.
    if (left <= 0) return Fail("no " + std::to_string(code) + "/" + std::to_string(sub) + " within " + std::to_string(timeoutMs) + " ms");
    Bytes next;
    switch (ReadFrame(&next, static_cast<int>(left))) {
      case Read::kOk: break;
      case Read::kClosed: return Fail("the server closed the connection before " + std::to_string(code) + "/" + std::to_string(sub));
      case Read::kTimeOut: return Fail("no " + std::to_string(code) + "/" + std::to_string(sub) + " within " + std::to_string(timeoutMs) + " ms");
      case Read::kFailed: return error_.empty() ? Fail("the receive failed") : false;
    }
    if (next.size() >= 3 && U16(next.data()) == code && next[2] == sub) {
      *payload = std::move(next);
      return true;
    }
    kept_.push_back(std::move(next));
  }
}

// False covers a time-out as well as a failed receive or a bad frame, and a time-out sets no error
// text.
bool Connection::WaitClosed(int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    Bytes next;
    const Read read = ReadFrame(&next, static_cast<int>(left));
    if (read == Read::kClosed) return true;
    if (read != Read::kOk) return false;
    kept_.push_back(std::move(next));
  }
}

// kept_, error_ and layers_ survive, so payloads and the reason for a failure can still be read
// afterwards. A second call finds nothing to do.
void Connection::Close() {
  if (s_ != INVALID_SOCKET) {
    closesocket(s_);
    s_ = INVALID_SOCKET;
  }
  // closesocket ends a posted receive; its buffer and block stay ours only once it has.
  if (posted_) {
    WSAWaitForMultipleEvents(1, &received_, FALSE, WSA_INFINITE, FALSE);
    posted_ = false;
  }
  inbox_.clear();
}

Connection::~Connection() {
  // Close may wait on the event, so the event has to go last.
  Close();
  if (received_ != WSA_INVALID_EVENT) WSACloseEvent(received_);
}

}  // namespace hallprobe
