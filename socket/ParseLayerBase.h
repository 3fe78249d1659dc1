#pragma once
// CParseLayerBase: a protocol layer (one of a TCP frame's optional stages) and the
// handshake layer (id 1) itself. The five other layer classes derive from it and add only
// their own state; each constructor fills the function table with its entries.
//
// A layer object may head a chain: SetLayerName on the head rebuilds the chain from a flag
// set (validity, scrambling, time, bridges, in that order); the head owns the layers
// chained after it.
//
// Handshake state (done flag, the exchange awaiting an answer, event) is per object. A
// socket waits on the state of its own chain head, so two connections that handshake at
// once never share it; an answer is taken only while its socket awaits one, and counts
// only for the exchange that awaited it: each hello is numbered, so a wait that outlives
// its connection never takes the answer of the socket's next connection as its own.
//
// Threads: the function table is immutable after construction. A chain is rebuilt under
// its head's chain lock and swapped in whole; sockets that run their own chain (the
// outgoing completion-port connection, the advanced UDP socket) walk it only while they
// hold that lock (LockChain), so no pack or unpack ever sees layers change under it. The
// lock is recursive: a handshake answer met during an unpack walk rebuilds the chain on
// the walking thread. The done and awaiting flags are atomic; the event is a kernel event.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "base/RAutoPointer.h"
#include "platform/kernel/WinTypes.h"
#include "socket/KernelHandle.h"

namespace sock {
class CSocketBase;
}
class CRBigDataBufferInfo;

// The result of the unpack operations.
enum _EMParseResult : int {
  EMParse_Deliver = 0,   // the cursor and length describe the payload
  EMParse_Stop = 1,      // a layer consumed or refused the frame
  EMParse_BigData = 2,   // a large message is complete; its record is in CRUnpackParams
  EMParse_Chunk = 3,     // a chunk of a large message was stored, or dropped
};

// The parameters of a pack call.
struct CRPackParams {
  const unsigned char* bigDataHeader = nullptr;  // the 16-byte header the sender prepared
};

// The parameters of an unpack call.
struct CRUnpackParams {
  CRBigDataBufferInfo* record = nullptr;  // out: the completed large message
  unsigned int user = 0;                  // passed on to OnParsing and OnParsingBigData
};

class CParseLayerBase : public MTS::_RAutoPointer {
 public:
  using ConnectFunc = bool (*)(CParseLayerBase* layer, sock::CSocketBase* socket,
                               unsigned int user);
  // Returns 0 when the layer wrote its header in front of the cursor (cursor moved back,
  // length grown), non-zero when it wrote nothing.
  using PackFunc = int (*)(CParseLayerBase* layer, sock::CSocketBase* socket,
                           unsigned char*& cursor, int& length, const unsigned char* payload,
                           int payloadLength, CRPackParams* params, int reserved);
  // Returns 0 to continue (a header of this layer was consumed, or none was there), 1 to
  // stop; the large-message layer also 2 and 3 (_EMParseResult).
  using UnpackFunc = int (*)(CParseLayerBase* layer, sock::CSocketBase* socket,
                             unsigned char*& cursor, int& length, CRUnpackParams* params,
                             int reserved);

  struct FunctionTable {
    ConnectFunc C_OnConnect = nullptr;
    UnpackFunc C_OnParsing = nullptr;
    PackFunc C_OnPacking = nullptr;
    UnpackFunc S_OnParsing = nullptr;
    PackFunc S_OnPacking = nullptr;
  };

  static constexpr DWORD kShakeTimeoutMs = 5000;

  // A handshake layer with no chain.
  CParseLayerBase();
  ~CParseLayerBase() override;
  // Links and the event are owned: a layer is never copied.
  CParseLayerBase(const CParseLayerBase&) = delete;
  CParseLayerBase& operator=(const CParseLayerBase&) = delete;

  // Rebuilds the chain from the flags (nothing when they equal the current name).
  virtual void SetLayerName(std::uint32_t flags);

  // Held while the chain is walked; pointers into the chain are valid only under it.
  std::unique_lock<std::recursive_mutex> LockChain() const {
    return std::unique_lock<std::recursive_mutex>(m_chainLock);
  }
  // The first layer chained after this one with that id, or null. Under LockChain.
  CParseLayerBase* FindLayer(std::uint32_t id);

  std::uint32_t GetLayerName() const { return m_layerName.load(std::memory_order_relaxed); }
  CParseLayerBase* GetPrev() const { return m_pPrev; }
  CParseLayerBase* GetNext() const { return m_next.get(); }
  CParseLayerBase* GetLast() const { return m_pLast; }
  const FunctionTable& GetFunctions() const { return m_funcs; }
  std::uint8_t GetDone() const { return m_done.load(std::memory_order_acquire); }
  HANDLE GetEvent() const { return m_event.Get(); }
  // Ends a handshake wait in progress on this state as failed: its connection has ended.
  void CancelHandshake();

  // The process-wide handshake layer: its name holds the flags of the last server answer.
  static CParseLayerBase& GetShakeLayer();

  // Handshake entries.
  static bool Shake_C_OnConnect(CParseLayerBase* layer, sock::CSocketBase* socket,
                                unsigned int user);
  static int Shake_C_OnParsing(CParseLayerBase* layer, sock::CSocketBase* socket,
                               unsigned char*& cursor, int& length, CRUnpackParams* params,
                               int reserved);
  static int Shake_S_OnParsing(CParseLayerBase* layer, sock::CSocketBase* socket,
                               unsigned char*& cursor, int& length, CRUnpackParams* params,
                               int reserved);
  static int Shake_OnPacking(CParseLayerBase* layer, sock::CSocketBase* socket,
                             unsigned char*& cursor, int& length, const unsigned char* payload,
                             int payloadLength, CRPackParams* params, int reserved);

 protected:
  // For the derived layers: a layer of the given id with its own table.
  CParseLayerBase(std::uint32_t layerId, const FunctionTable& funcs);
  void StoreLayerName(std::uint32_t flags) { m_layerName.store(flags, std::memory_order_relaxed); }
  void SetDone(std::uint8_t done) { m_done.store(done, std::memory_order_release); }

 private:
  // The handshake state (and, for a server, the configured flags) that an exchange of
  // `socket` uses: its own chain head when it has one, else this object.
  static CParseLayerBase* ShakeStateOf(CParseLayerBase* layer, sock::CSocketBase* socket);

  CParseLayerBase* m_pPrev = nullptr;
  std::unique_ptr<CParseLayerBase> m_next;
  CParseLayerBase* m_pLast = this;
  std::atomic<std::uint32_t> m_layerName{0};
  std::atomic<std::uint8_t> m_done{0};
  // The number of the last hello sent, the one that awaits an answer (0: none) and the one
  // last answered.
  std::atomic<std::uint32_t> m_exchange{0};
  std::atomic<std::uint32_t> m_awaiting{0};
  std::atomic<std::uint32_t> m_answered{0};
  sock::KernelHandle m_event;  // manual reset
  FunctionTable m_funcs;
  mutable std::recursive_mutex m_chainLock;
};
