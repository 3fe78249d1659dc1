/*
 * Sends plain and acknowledged datagrams through the layer chain and sorts incoming ones by kind.
 * SendMainData copies the data into a slot of the history ring, sends it and starts the timer on
 * first use. ReleaseEntry frees the slot when the acknowledgement reaches _OnParsing, when the
 * send fails, or after _OnDisposalHistoryT has reported the time-out. Senders, receive threads and
 * the timer share the ring: m_historyLock guards its counters, each entry's own lock guards its
 * contents.
 */
#include "socket/AdvanceUDPSocket.h"

#include <cstring>
#include <vector>

#include "platform/kernel/Time.h"
#include "socket/LayerHeaders.h"
#include "socket/LayerTables.h"

using namespace sock::wire;

namespace sock {

namespace {

// Head room for the layer headers of any chain (validity, scrambling, time, bridges).
constexpr int kLayerRoom = 11 + 12 + 11 + 8;

bool SameAddress(const sockaddr_in& a, const sockaddr_in& b) {
  return a.sin_port == b.sin_port && a.sin_addr.s_addr == b.sin_addr.s_addr;
}

// Accepts a header only when its length field equals all the bytes left, for example 116 for 100
// payload bytes. UnpackChain gets this as its test, and _OnParsing applies it once more
// afterwards.
bool IsDatagramHeader(const unsigned char* at, int length) {
  if (length < static_cast<int>(sizeof(UdpDatagramHeader))) return false;
  const auto header = Load<UdpDatagramHeader>(at);
  return header.length == static_cast<std::uint32_t>(length) &&
         (header.kind == CAdvanceUDPSocket::kPlain || header.kind == CAdvanceUDPSocket::kMain ||
          header.kind == CAdvanceUDPSocket::kAck);
}

UdpDatagramHeader MakeHeader(int payloadLength, std::uint8_t kind, std::uint64_t sequence) {
  UdpDatagramHeader header{};
  header.length = static_cast<std::uint32_t>(payloadLength + sizeof header);
  header.kind = kind;
  header.sequenceLow = static_cast<std::uint32_t>(sequence);
  header.sequenceHigh = static_cast<std::uint32_t>(sequence >> 32);
  return header;
}

}  // namespace

CAdvanceUDPSocket::CAdvanceUDPSocket() { SetLayerHead(&m_layerHead); }

// The threads and the timer call into this object, so they stop before its members go. A derived
// class that overrides a callback has to call StopAll in its own destructor, because its part is
// already destroyed when this one runs.
CAdvanceUDPSocket::~CAdvanceUDPSocket() { StopAll(); }

void CAdvanceUDPSocket::StopAll() {
  StopThreads();
  std::lock_guard<std::mutex> guard(m_timerLock);
  if (m_timer) m_timer->Stop();
  m_timerRunning = false;
}

void CAdvanceUDPSocket::SetLayerName(unsigned long flags) {
  BuildLayerTables(GetTickCount());
  m_layerHead.SetLayerName(static_cast<std::uint32_t>(flags));
  m_server.store(true);
}

int CAdvanceUDPSocket::ConnectTo(const char* ip, unsigned short port) {
  if (!ip) return -1;
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(port);
  peer.sin_addr.s_addr = inet_addr(ip);
  m_peer = peer;
  // Client entries from now on, so that the answers to the exchanges below are taken.
  m_server.store(false);
  // Set after m_peer is filled in, because _OnParsing compares senders with m_peer once it sees
  // this flag.
  m_hasPeer.store(true);
  ReplyScope reply(&m_peer);
  if (!ConnectChain(m_layerHead)) {
    OnClose(CECloseMode_Program);
    return -1;
  }
  return 0;
}

// Packing moves cursor back in front of `at` and enlarges total, so the caller must leave
// kLayerRoom bytes free there. The chain is locked for the packing only, not for the send.
int CAdvanceUDPSocket::PackAndSend(unsigned char* at, int length, const sockaddr_in* address) {
  unsigned char* cursor = at;
  int total = length;
  {
    auto chain = m_layerHead.LockChain();
    PackChain(m_layerHead, m_server.load(), cursor, total, at, length);
  }
  return _SendData(cursor, total, address, 0);
}

int CAdvanceUDPSocket::SendData(const unsigned char* data, int length, const sockaddr_in* address) {
  if (!data || length < 1 || !address) return -1;
  if (length > kMaxPayload) return -2;
  unsigned char buffer[kLayerRoom + kHeaderSize + kMaxPayload];
  // The datagram starts behind 42 free bytes: with 100 bytes of data the header lies at 42, the
  // payload at 58, and 116 bytes go to PackAndSend.
  unsigned char* at = buffer + kLayerRoom;
  Store(at, MakeHeader(length, kPlain, 0));
  std::memcpy(at + kHeaderSize, data, static_cast<std::size_t>(length));
  return PackAndSend(at, length + kHeaderSize, address) < 0 ? -3 : 0;
}

int CAdvanceUDPSocket::SendMainData(const unsigned char* data, int length, const sockaddr_in* address) {
  if (!data || length < 1 || !address) return -1;
  if (length > kMaxPayload) return -2;
  unsigned char buffer[kLayerRoom + kHeaderSize + kMaxPayload];
  unsigned char* at = buffer + kLayerRoom;
  std::uint64_t sequence = 0;
  // The entry is taken before the send, so that an acknowledgement arriving at once already finds
  // it.
  if (!TakeEntry(data, length, address, &sequence, at)) return -3;
  if (PackAndSend(at, length + kHeaderSize, address) < 0) {
    ReleaseEntry(sequence, nullptr);
    return -4;
  }
  std::lock_guard<std::mutex> guard(m_timerLock);
  if (!m_timerRunning) {
    if (!m_timer) m_timer = std::make_unique<CFTimer>();
    // The timer runs once a second and the time-out is 3000 ms, so a lost datagram is usually
    // reported between three and four seconds after it was sent. A return of -5 comes after the
    // datagram has gone out.
    if (!m_timer->Start(1000, 0, reinterpret_cast<DWORD_PTR>(this), &HistoryTimerProc, TIME_PERIODIC)) {
      return -5;
    }
    m_timerRunning = true;
  }
  return 0;
}

bool CAdvanceUDPSocket::TakeEntry(const unsigned char* payload, int length, const sockaddr_in* to,
                                  std::uint64_t* sequence, unsigned char* datagram) {
  if (length + kHeaderSize > kMaxDatagram) return false;
  std::lock_guard<std::mutex> guard(m_historyLock);
  if (!m_history) m_history = std::make_unique<HistoryEntry[]>(kHistorySize);
  // ReleaseEntry frees the slot first and lowers the count afterwards, so the count may briefly be
  // too high and refuse a send although a slot has just become free.
  if (m_inUse >= static_cast<unsigned>(kHistorySize)) return false;
  for (int tries = 0; tries < kHistorySize; ++tries) {
    // Each try uses up a number, so the sequence can have gaps. The slot is always the number
    // modulo 1024, which lets ReleaseEntry find it again: number 1025 lies in slot 1. A slot that
    // is locked or taken is passed over without waiting.
    const std::uint64_t number = m_sequence++;
    HistoryEntry& entry = m_history[number % kHistorySize];
    std::unique_lock<std::mutex> entryGuard(entry.lock, std::try_to_lock);
    if (!entryGuard.owns_lock() || entry.state != 0) continue;
    entry.sentAt = GetTickCount();
    entry.to = *to;
    entry.sequence = number;
    entry.length = length + kHeaderSize;
    Store(entry.datagram, MakeHeader(length, kMain, number));
    std::memcpy(entry.datagram + kHeaderSize, payload, static_cast<std::size_t>(length));
    // The chain packs this copy; the one in the ring stays without layers, so the time-out report
    // can cut the payload out right behind the header.
    std::memcpy(datagram, entry.datagram, static_cast<std::size_t>(entry.length));
    entry.state = 1;
    ++m_inUse;
    *sequence = number;
    return true;
  }
  return false;
}

void CAdvanceUDPSocket::ReleaseEntry(std::uint64_t sequence, const sockaddr_in* from) {
  HistoryEntry* ring;
  {
    std::lock_guard<std::mutex> guard(m_historyLock);
    ring = m_history.get();
  }
  if (!ring) return;
  HistoryEntry& entry = ring[sequence % kHistorySize];
  {
    std::lock_guard<std::mutex> entryGuard(entry.lock);
    // The full number is compared because slots are reused: a late acknowledgement of 5 must not
    // free slot 5 when it now holds 1029. State 2 is left alone, since the timer is still
    // reporting that entry.
    if (entry.sequence != sequence || (entry.state != 1 && entry.state != 3)) return;
    if (from && !SameAddress(*from, entry.to)) return;  // not from where it went
    entry.state = 0;
    entry.length = 0;
  }
  std::lock_guard<std::mutex> guard(m_historyLock);
  --m_inUse;
}

unsigned CAdvanceUDPSocket::GetHistoryCount() {
  std::lock_guard<std::mutex> guard(m_historyLock);
  return m_inUse;
}

void CAdvanceUDPSocket::HistoryTimerProc(DWORD_PTR user) {
  reinterpret_cast<CAdvanceUDPSocket*>(user)->_OnDisposalHistoryT();
}

void CAdvanceUDPSocket::_OnDisposalHistoryT() {
  HistoryEntry* ring;
  {
    std::lock_guard<std::mutex> guard(m_historyLock);
    // The ring is made once and not replaced, so the pointer stays good after the lock is dropped.
    ring = m_history.get();
  }
  if (!ring) return;
  const DWORD now = GetTickCount();
  std::vector<unsigned char> payload;
  for (int i = 0; i < kHistorySize; ++i) {
    HistoryEntry& entry = ring[i];
    sockaddr_in to;
    std::uint64_t sequence;
    {
      std::unique_lock<std::mutex> entryGuard(entry.lock, std::try_to_lock);
      if (!entryGuard.owns_lock() || entry.state != 1) continue;
      if (now - entry.sentAt <= kAckTimeoutMs) continue;  // unsigned: right across the wrap
      entry.state = 2;  // an acknowledgement that comes now no longer releases it
      payload.assign(entry.datagram + kHeaderSize, entry.datagram + entry.length);
      to = entry.to;
      sequence = entry.sequence;
    }
    // Called without the entry's lock, on copies of the data. State 2 meanwhile keeps TakeEntry
    // from reusing the slot and ReleaseEntry from freeing it.
    OnMainDataNoReturn(payload.data(), static_cast<int>(payload.size()), &to);
    {
      std::lock_guard<std::mutex> entryGuard(entry.lock);
      if (entry.sequence == sequence && entry.state == 2) entry.state = 3;
    }
    ReleaseEntry(sequence, nullptr);
  }
}

int CAdvanceUDPSocket::_OnParsing(const unsigned char* data, int length, const sockaddr_in* sender) {
  if (!data || length < 1 || !sender) return -1;
  if (m_hasPeer.load() && !m_server.load() && !SameAddress(*sender, m_peer)) return length;
  // The receive thread's own buffer: layers (the scrambling) rewrite it in place.
  unsigned char* cursor = const_cast<unsigned char*>(data);
  int left = length;
  {
    auto chain = m_layerHead.LockChain();
    // A result of 1 ends the handling here: the datagram counts as taken and nothing is delivered.
    if (UnpackChain(m_layerHead, m_server.load(), cursor, left, -1, &IsDatagramHeader) == 1) return length;
  }
  if (!IsDatagramHeader(cursor, left)) return -2;
  const auto header = Load<UdpDatagramHeader>(cursor);
  const std::uint64_t sequence = (static_cast<std::uint64_t>(header.sequenceHigh) << 32) | header.sequenceLow;
  const unsigned char* payload = cursor + kHeaderSize;
  const int payloadLength = left - kHeaderSize;
  switch (header.kind) {
    case kMain: {
      unsigned char ack[kHeaderSize];
      Store(ack, MakeHeader(0, kAck, sequence));
      // The acknowledgement goes out as a bare 16-byte header, past PackAndSend and its layers,
      // and before the data is delivered. A main datagram that arrives twice is acknowledged and
      // delivered twice.
      CUDPSocket::_SendData(ack, kHeaderSize, sender, 0);
      [[fallthrough]];
    }
    case kPlain:
      if (payloadLength > 0) OnParsing(payload, payloadLength, sender);
      break;
    case kAck:
      ReleaseEntry(sequence, sender);
      break;
    default:
      break;
  }
  return length;
}

}  // namespace sock
