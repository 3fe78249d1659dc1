#pragma once
// sock::CAdvanceUDPSocket: a UDP socket with a 16-byte datagram header, the protocol layers
// of its own chain (client entries after ConnectTo, server entries after SetLayerName) and
// acknowledged main data: a main datagram stays in a history ring of 1024 entries until
// its destination acknowledges it; one not acknowledged within 3000 ms is reported once
// through OnMainDataNoReturn and dropped (never sent again).
//
// Datagram layout: the layer headers of the chain, then the datagram header, then the
// payload. The walk over the layer headers stops where the datagram header begins (its
// length field equals the bytes left; no layer header can look so, its third byte being
// its own length of 3 or more), so a datagram without layer headers is never read as one.
//
// Answers go where they belong: the layers' own answers and the acknowledgements go back
// to the sender; an acknowledgement releases an entry only when it comes from the entry's
// destination; after ConnectTo the socket takes datagrams from its peer only.
//
// Threads: as CUDPSocket; the history timer's callback runs on the timer service's thread
// and takes entries without waiting for their locks.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "base/FTimer.h"
#include "socket/ParseLayerBase.h"
#include "socket/UDPSocket.h"

namespace sock {

#pragma pack(push, 1)
// The datagram header, little-endian.
struct UdpDatagramHeader {
  std::uint32_t length;  // header and payload
  std::uint8_t kind;     // 'e' plain, 'f' main data to acknowledge, 'g' acknowledgement
  std::uint8_t zero[3];
  std::uint32_t sequenceLow;   // 'f', 'g': the 64-bit sequence number; 'e': 0
  std::uint32_t sequenceHigh;
};
#pragma pack(pop)
static_assert(sizeof(UdpDatagramHeader) == 16);

class CAdvanceUDPSocket : public CUDPSocket {
 public:
  static constexpr int kHeaderSize = 16;
  static constexpr int kMaxPayload = 7152;
  static constexpr int kHistorySize = 1024;
  static constexpr DWORD kAckTimeoutMs = 3000;
  static constexpr std::uint8_t kPlain = 'e';
  static constexpr std::uint8_t kMain = 'f';
  static constexpr std::uint8_t kAck = 'g';

  CAdvanceUDPSocket();
  ~CAdvanceUDPSocket() override;

  using CUDPSocket::SendData;
  using CUDPSocket::_OnParsing;
  // 0; -1 no data, length below 1 or no address; -2 above 7152 bytes; -3 the send failed.
  int SendData(const unsigned char* data, int length, const sockaddr_in* address) override;
  int _OnParsing(const unsigned char* data, int length, const sockaddr_in* sender) override;
  int GetMaxSendSize() override { return kMaxPayload; }
  // 0; -1, -2 as SendData; -3 no history entry free; -4 the send failed; -5 no timer.
  virtual int SendMainData(const unsigned char* data, int length, const sockaddr_in* address);
  virtual int OnMainDataNoReturn(const unsigned char* data, int length, const sockaddr_in* address) {
    return length;
  }

  // Client mode with the peer ip:port: runs the layers' exchanges with it. 0; -1 no ip, or
  // an exchange failed (reported closed).
  int ConnectTo(const char* ip, unsigned short port);
  // Server mode with these layers (and fresh layer tables).
  void SetLayerName(unsigned long flags);
  // Reports and drops main data older than the time-out; the history timer calls it every
  // second.
  void _OnDisposalHistoryT();
  // History entries in use.
  unsigned GetHistoryCount();

 protected:
  // Joins the receive threads and stops the history timer. Idempotent.
  void StopAll();

 private:
  struct HistoryEntry {
    std::mutex lock;
    int state = 0;  // 0 free, 1 sent and waiting, 2 being reported, 3 reported
    DWORD sentAt = 0;
    sockaddr_in to{};
    std::uint64_t sequence = 0;
    int length = 0;  // datagram bytes (header and payload)
    unsigned char datagram[kMaxDatagram];
  };

  static void HistoryTimerProc(DWORD_PTR user);
  bool TakeEntry(const unsigned char* payload, int length, const sockaddr_in* to, std::uint64_t* sequence,
                 unsigned char* datagram);
  // Frees the entry of a sequence number; from: only when the entry was sent there.
  void ReleaseEntry(std::uint64_t sequence, const sockaddr_in* from);
  // Packs a datagram (header and payload at `at`, `length` bytes, with room in front) with
  // the chain and sends it.
  int PackAndSend(unsigned char* at, int length, const sockaddr_in* address);

  CParseLayerBase m_layerHead;
  std::atomic<bool> m_server{false};
  std::atomic<bool> m_hasPeer{false};
  sockaddr_in m_peer{};
  std::mutex m_historyLock;  // the ring's count and sequence counter
  std::unique_ptr<HistoryEntry[]> m_history;
  unsigned m_inUse = 0;
  std::uint64_t m_sequence = 0;
  std::mutex m_timerLock;
  std::unique_ptr<CFTimer> m_timer;
  bool m_timerRunning = false;
};

}  // namespace sock
