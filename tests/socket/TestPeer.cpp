/*
 * Plays the server side of the protocol on a loopback port, with byte builders and a scrambler
 * that tests use to compose traffic. A background thread accepts one connection at a time, cuts
 * its bytes into frames, records each one and answers a hello by the current script. The test
 * thread writes to the same connection directly, so its data and a scripted answer leave from
 * different threads. One mutex guards the records, the script's mode and the current socket, and a
 * condition variable wakes the waiting calls whenever one of these changes matters to them.
 * Scripts have to be set before the hello arrives.
 */
#include "TestPeer.h"

#include <chrono>
#include <cstring>

#include "platform/kernel/Thread.h"

namespace testpeer {

namespace {

// Low byte first, whatever the host's byte order: 8188 = 0x1FFC becomes FC 1F 00 00.
void PutU32(Bytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void PutU16(Bytes& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Copies the bit pattern, then writes it low byte first: 1.0 becomes six zero bytes, F0, 3F.
void PutDouble(Bytes& out, double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, 8);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

std::uint32_t GetU32(const std::uint8_t* p) {
  // The top byte is widened to unsigned before the shift, since a value of 128 or more shifted by
  // 24 would not fit an int. Four readable bytes are required.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

// Both tables come from one number sequence, so the order of the draws matters: seed 0 yields 38,
// then 7719, giving validity[0] = 38 and key[0] = 7719 & 0xFF = 39. Filling one table before the
// other would change nearly every entry.
PeerTables::PeerTables(std::uint32_t seed) {
  std::uint32_t state = seed;
  auto next = [&state] {
    state = state * 214013u + 2531011u;
    return (state >> 16) & 0x7FFFu;
  };
  for (int i = 0; i < 256; ++i) {
    validity[i] = next();
    key[i] = static_cast<std::uint8_t>(next() & 0xFF);
  }
}

void PeerScramble(std::uint8_t* bytes, int length, const std::uint8_t key[16]) {
  if (length <= 1) return;
  std::vector<std::uint8_t> scratch(static_cast<std::size_t>(length));
  int k = 1;
  // The block size s runs 1, 3, 5, 9, 17 and so on while it is below the length. Each pass XORs up
  // to 16 leading bytes with the key, then swaps the first s bytes with the g bytes after them.
  // Leaving the XOR aside, ABCDE becomes BACDE with s = 1, then DEBAC with s = 3 and g = 2.
  for (int s = 1; s < length; k *= 2, s = k + 1) {
    for (int i = 0; i < 16 && i < length; ++i) bytes[i] ^= key[i];
    // The second block is cut to what is left, so s + g stays within the length.
    const int g = s < length - s ? s : length - s;
    std::memcpy(scratch.data(), bytes, static_cast<std::size_t>(s + g));
    std::memcpy(bytes, scratch.data() + s, static_cast<std::size_t>(g));
    std::memcpy(bytes + g, scratch.data(), static_cast<std::size_t>(s));
  }
}

Bytes U32(std::uint32_t value) {
  Bytes out;
  PutU32(out, value);
  return out;
}

// The length counts the body alone, not the 5 head bytes. No upper limit is applied, which is what
// lets tests build oversize frames.
Bytes MakeFrame(std::uint8_t headerCount, const Bytes& body) {
  Bytes out;
  PutU32(out, static_cast<std::uint32_t>(body.size()));
  out.push_back(headerCount);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// In this and the other header builders the third byte is the header's whole length, these three
// bytes included, so a field added to one must be counted there.
Bytes HelloHeader() { return {1, 0, 3}; }

Bytes AnswerHeader(std::uint32_t flags, std::uint32_t seed, std::uint8_t subType) {
  Bytes out = {1, subType, 11};
  PutU32(out, flags);
  PutU32(out, seed);
  return out;
}

Bytes TimePassThrough3() { return {8, 2, 3}; }

Bytes TimeAnswerHeader(double clientTime, double serverTime) {
  Bytes out = {8, 1, 19};
  PutDouble(out, clientTime);
  PutDouble(out, serverTime);
  return out;
}

Bytes BridgeProbeHeader(std::uint8_t tag, std::uint32_t value) {
  Bytes out = {16, 1, 8, tag};
  PutU32(out, value);
  return out;
}

Bytes BigDataHeaderBytes(std::uint32_t number, std::uint32_t remaining, std::uint8_t flags,
                         std::uint16_t chunkLength, std::uint16_t offset) {
  Bytes out = {128, 0, 16};
  PutU32(out, number);
  PutU32(out, remaining);
  out.push_back(flags);
  PutU16(out, chunkLength);
  PutU16(out, offset);
  return out;
}

Bytes ValidityHeaderFor(const PeerTables& tables, const Bytes& following, std::uint32_t position) {
  Bytes out = {2, 0, 11};
  PutU32(out, position);
  const std::size_t n = following.size();
  // The position counts back from the last byte: with 212 bytes, position 9 picks index 202. A
  // position past the start, or an empty input, gives the value 0.
  PutU32(out, position < n ? tables.validity[following[n - 1 - position]] : 0);
  return out;
}

Bytes ScrambleHeaderFor(const PeerTables& tables, Bytes& following, std::uint32_t window) {
  // Sixteen key bytes are read from the window on, so it must not exceed 240 in the 256-byte
  // table. The caller has to send the changed bytes, not its original copy.
  PeerScramble(following.data(), static_cast<int>(following.size()), tables.key + window);
  Bytes out = {4, 0, 12};
  PutU32(out, window);
  out.push_back(16);
  PutU32(out, 1);
  return out;
}

namespace {

// A TCP socket bound to 127.0.0.1 on a port the system chooses, which *port receives.
SOCKET BindLoopback(USHORT* port, int receiveBuffer = 0) {
  const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  // Set on the listening socket before any connection comes in, because accepted sockets inherit
  // the size from it.
  if (receiveBuffer > 0)
    setsockopt(s, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&receiveBuffer), sizeof receiveBuffer);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is still zero here, which asks the system to pick a free one; getsockname then tells
  // which.
  bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  int length = sizeof address;
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  *port = ntohs(address.sin_port);
  return s;
}

}  // namespace

RefusingPort::RefusingPort() {
  WSADATA data;
  // Winsock counts its startups, so each object pairs its own with the cleanup in its destructor.
  WSAStartup(MAKEWORD(2, 2), &data);
  socket_ = BindLoopback(&port_);
}

RefusingPort::~RefusingPort() {
  closesocket(socket_);
  WSACleanup();
}

USHORT HeldRefusingPort() {
  static std::mutex lock;
  // A deque builds the objects in place and does not move them as it grows, which suits a type
  // that can't be copied. Being static, it keeps the ports bound until the process exits.
  static std::deque<RefusingPort> held;
  std::lock_guard<std::mutex> guard(lock);
  return held.emplace_back().Port();
}

TestPeer::TestPeer(int receiveBuffer) {
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  listener_ = BindLoopback(&port_, receiveBuffer);
  // Up to about eight connects can wait here while another connection is served, so a client may
  // be connected before the peer thread gets to it.
  listen(listener_, 8);
  thread_ = std::thread([this] { Run(); });
}

TestPeer::~TestPeer() {
  // Set before the sockets are closed: the closes wake accept and recv with an error, and the
  // thread must then find the stop flag rather than try again.
  stopping_ = true;
  closesocket(listener_);
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (client_ != INVALID_SOCKET) closesocket(client_);
    // A paused peer waits on the condition and not in recv, so it needs the flag and the
    // notification to get to its end and be joined.
    paused_ = false;
  }
  changed_.notify_all();
  thread_.join();
  WSACleanup();
}

void TestPeer::SetHello(Hello mode, DWORD delayMs) {
  std::lock_guard<std::mutex> guard(lock_);
  hello_ = mode;
  helloDelayMs_ = delayMs;
}

void TestPeer::SetAnswer(std::uint32_t flags, std::uint32_t seed) {
  std::lock_guard<std::mutex> guard(lock_);
  answerFlags_ = flags;
  seed_ = seed;
}

void TestPeer::Run() {
  while (!stopping_) {
    const SOCKET client = accept(listener_, nullptr, nullptr);
    if (client == INVALID_SOCKET) {
      if (stopping_) return;
      continue;
    }
    const BOOL on = TRUE;
    // Turns off the merging of small writes, so the pieces from SendSplit leave as they are
    // written.
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    Serve(client);
  }
}

void TestPeer::Serve(SOCKET client) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    client_ = client;
    connected_ = true;
    ++connections_;
    // The raw bytes start afresh with each connection, whereas the recorded frames stay until
    // ClearFrames.
    raw_.clear();
  }
  changed_.notify_all();
  Bytes pending;
  for (;;) {
    {
      std::unique_lock<std::mutex> guard(lock_);
      // Checked between reads, so a recv already under way when the pause begins can still take
      // one more piece.
      changed_.wait(guard, [this] { return !paused_ || stopping_; });
    }
    char chunk[16384];
    const int got = recv(client, chunk, sizeof chunk, 0);
    // Zero is an orderly end and a negative value an error, which includes the socket having been
    // closed by CloseFin, CloseRst or the destructor.
    if (got <= 0) break;
    pending.insert(pending.end(), chunk, chunk + got);
    {
      std::lock_guard<std::mutex> guard(lock_);
      raw_.insert(raw_.end(), chunk, chunk + got);
    }
    std::size_t at = 0;
    while (pending.size() - at >= 5) {
      const std::uint32_t n = GetU32(pending.data() + at);
      // The body is not complete yet, so head and partial body stay in pending for the next read.
      // With 20 bytes holding a 17-byte frame and 3 more, the frame is cut and the 3 are kept.
      if (pending.size() - at < 5 + static_cast<std::size_t>(n)) break;
      Frame frame;
      frame.headerCount = pending[at + 4];
      frame.body.assign(pending.begin() + static_cast<long>(at) + 5,
                        pending.begin() + static_cast<long>(at + 5 + n));
      at += 5 + n;
      OnFrame(client, frame);
    }
    pending.erase(pending.begin(), pending.begin() + static_cast<long>(at));
  }
  {
    std::lock_guard<std::mutex> guard(lock_);
    // CloseFin and CloseRst close the socket themselves and clear client_; the test keeps the
    // handle from being closed twice.
    if (client_ == client) {
      closesocket(client);
      client_ = INVALID_SOCKET;
    }
    connected_ = false;
  }
  changed_.notify_all();
}

void TestPeer::OnFrame(SOCKET client, const Frame& frame) {
  const bool hello = frame.headerCount == 1 && frame.body == HelloHeader();
  Hello mode;
  DWORD delay;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Recorded and announced before the answer, so a test can see the hello while a late answer is
    // still pending.
    frames_.push_back(frame);
    mode = hello_;
    delay = helloDelayMs_;
  }
  changed_.notify_all();
  if (!hello) return;
  switch (mode) {
    case Hello::Normal: SendAnswer(client, seed_, 1); break;
    case Hello::Late:
      // Sleeps without the lock, so the test thread can go on using the peer; nothing is read from
      // the client meanwhile.
      Sleep(delay);
      SendAnswer(client, seed_, 1);
      break;
    case Hello::Never: break;
    case Hello::WrongSubType: SendAnswer(client, seed_, 3); break;
    case Hello::Twice:
      SendAnswer(client, seed_, 1);
      Sleep(50);
      SendAnswer(client, seed_ + 1, 1);
      break;
  }
}

void TestPeer::SendAnswer(SOCKET client, std::uint32_t seed, std::uint8_t subType) {
  std::uint32_t flags;
  {
    std::lock_guard<std::mutex> guard(lock_);
    flags = answerFlags_;
  }
  // Set before the bytes leave: the client can return from its connect as soon as they arrive, and
  // a test that asks then must already see true. It is not reset for later connections.
  answered_ = true;
  const Bytes frame = MakeFrame(1, AnswerHeader(flags, seed, subType));
  send(client, reinterpret_cast<const char*>(frame.data()), static_cast<int>(frame.size()), 0);
}

bool TestPeer::WaitConnected(DWORD timeoutMs) {
  std::unique_lock<std::mutex> guard(lock_);
  // Compares counters rather than the connected flag, so a connection accepted before the call,
  // even one already over, satisfies it at once. Several accepted since the last call count as
  // one.
  const bool ok = changed_.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                                    [this] { return connections_ > connectionsSeen_; });
  connectionsSeen_ = connections_;
  return ok;
}

bool TestPeer::WaitFrames(std::size_t count, DWORD timeoutMs) {
  std::unique_lock<std::mutex> guard(lock_);
  return changed_.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                           [&] { return frames_.size() >= count; });
}

bool TestPeer::WaitDisconnected(DWORD timeoutMs) {
  std::unique_lock<std::mutex> guard(lock_);
  // True at once when no connection was made yet, so a test first waits for the connection whose
  // end it means.
  return changed_.wait_for(guard, std::chrono::milliseconds(timeoutMs), [this] { return !connected_; });
}

std::vector<Frame> TestPeer::Frames() {
  std::lock_guard<std::mutex> guard(lock_);
  return frames_;
}

Bytes TestPeer::RawReceived() {
  std::lock_guard<std::mutex> guard(lock_);
  return raw_;
}

void TestPeer::ClearFrames() {
  std::lock_guard<std::mutex> guard(lock_);
  frames_.clear();
}

bool TestPeer::Send(const Bytes& bytes) {
  SOCKET client;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // The handle is copied and the lock released before sending, since a send may block and the
    // peer thread needs the lock to record frames. Without a connection the send fails and the
    // result is false.
    client = client_;
  }
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const int n = send(client, reinterpret_cast<const char*>(bytes.data()) + sent,
                       static_cast<int>(bytes.size() - sent), 0);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

bool TestPeer::SendSplit(const Bytes& bytes, const std::vector<std::size_t>& cuts, DWORD pauseMs) {
  std::size_t from = 0;
  // The cuts have to be ascending and within the data. Each pause gives the receiver time to read
  // a piece before the next one arrives.
  for (std::size_t cut : cuts) {
    if (!Send(Bytes(bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(cut)))) {
      return false;
    }
    from = cut;
    Sleep(pauseMs);
  }
  return Send(Bytes(bytes.begin() + static_cast<long>(from), bytes.end()));
}

void TestPeer::CloseFin() {
  std::lock_guard<std::mutex> guard(lock_);
  if (client_ == INVALID_SOCKET) return;
  shutdown(client_, SD_SEND);
  closesocket(client_);
  client_ = INVALID_SOCKET;
}

void TestPeer::CloseRst() {
  std::lock_guard<std::mutex> guard(lock_);
  if (client_ == INVALID_SOCKET) return;
  // Linger switched on with a time of zero makes closesocket drop the connection with a reset
  // instead of a FIN.
  const linger abortive{1, 0};
  setsockopt(client_, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abortive),
             sizeof abortive);
  closesocket(client_);
  client_ = INVALID_SOCKET;
}

void TestPeer::PauseReading(bool paused) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    paused_ = paused;
  }
  changed_.notify_all();
}

}  // namespace testpeer
