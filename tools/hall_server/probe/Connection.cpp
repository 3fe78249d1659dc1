#include "tools/hall_server/probe/Connection.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

namespace hallprobe {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kMaxBody = 8187;

// Ends receives that wait too long: it shuts their socket down, which wakes them.
class Watchdog {
 public:
  static Watchdog& Get() {
    static Watchdog* dog = new Watchdog;  // never destroyed: its thread serves until exit
    return *dog;
  }

  std::uint64_t Arm(SOCKET s, Clock::time_point deadline) {
    std::lock_guard<std::mutex> guard(lock_);
    const std::uint64_t ticket = ++next_;
    armed_[ticket] = Entry{s, deadline, false};
    changed_.notify_all();
    return ticket;
  }

  // True when the time ran out first.
  bool Disarm(std::uint64_t ticket) {
    std::lock_guard<std::mutex> guard(lock_);
    const bool fired = armed_[ticket].fired;
    armed_.erase(ticket);
    return fired;
  }

 private:
  struct Entry {
    SOCKET s;
    Clock::time_point deadline;
    bool fired;
  };

  Watchdog() {
    std::thread([this] { Run(); }).detach();
  }

  void Run() {
    std::unique_lock<std::mutex> guard(lock_);
    for (;;) {
      Clock::time_point next = Clock::time_point::max();
      const auto now = Clock::now();
      for (auto& [ticket, entry] : armed_) {
        if (entry.fired) continue;
        if (entry.deadline <= now) {
          entry.fired = true;
          shutdown(entry.s, SD_BOTH);
        } else if (entry.deadline < next) {
          next = entry.deadline;
        }
      }
      if (next == Clock::time_point::max()) changed_.wait(guard);
      else changed_.wait_until(guard, next);
    }
  }

  std::mutex lock_;
  std::condition_variable changed_;
  std::map<std::uint64_t, Entry> armed_;
  std::uint64_t next_ = 0;
};

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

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
  Close();
  error_.clear();
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  if (!started) return Fail("the network library did not start");
  s_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s_ == INVALID_SOCKET) return Fail("no socket");
  const int on = 1;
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
  std::uint8_t answer[16];
  const Read read = ReadExact(answer, sizeof answer, timeoutMs);
  if (read != Read::kOk) return Fail(read == Read::kTimeOut ? "no handshake answer" : "closed during the handshake");
  if (U32(answer) != 11 || answer[4] != 1 || answer[5] != 1 || answer[6] != 1 || answer[7] != 11) {
    return Fail("the handshake answer is not 0B 00 00 00 01 01 01 0B ...");
  }
  layers_ = U32(answer + 8);
  return true;
}

bool Connection::Send(const Bytes& payload) { return SendRaw(Frame(payload)); }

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

Connection::Read Connection::ReadExact(std::uint8_t* out, std::size_t size, int timeoutMs) {
  if (s_ == INVALID_SOCKET) return Read::kFailed;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::size_t got = 0;
  while (got < size) {
    const std::uint64_t ticket = Watchdog::Get().Arm(s_, deadline);
    const int n = recv(s_, reinterpret_cast<char*>(out + got), static_cast<int>(size - got), 0);
    if (Watchdog::Get().Disarm(ticket)) return Read::kTimeOut;
    if (n == 0) return Read::kClosed;
    if (n < 0) return Read::kFailed;
    got += static_cast<std::size_t>(n);
  }
  return Read::kOk;
}

Connection::Read Connection::ReadFrame(Bytes* payload, int timeoutMs) {
  std::uint8_t head[5];
  Read read = ReadExact(head, sizeof head, timeoutMs);
  if (read != Read::kOk) return read;
  const std::uint32_t n = U32(head);
  if (n == 0 || n > kMaxBody) {
    Fail("a frame announces " + std::to_string(n) + " bytes");
    return Read::kFailed;
  }
  Bytes body(n);
  read = ReadExact(body.data(), n, timeoutMs);
  if (read != Read::kOk) return read;
  std::size_t at = 0;
  for (int h = 0; h < head[4]; ++h) {
    if (at + 3 > body.size() || body[at + 2] < 3 || at + body[at + 2] > body.size()) {
      Fail("a layer header runs past its frame");
      return Read::kFailed;
    }
    const std::uint8_t id = body[at], sub = body[at + 1];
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
    case Read::kFailed: return error_.empty() ? Fail("the receive failed") : false;
  }
  return false;
}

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

void Connection::Close() {
  if (s_ != INVALID_SOCKET) {
    closesocket(s_);
    s_ = INVALID_SOCKET;
  }
}

}  // namespace hallprobe
