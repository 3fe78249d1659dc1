#pragma once
// sock::CSocketBase: the base of every socket class and the implementation of the
// framework's device interface. It packs and unpacks frames through the process-wide
// layer objects and holds the three bridge hooks.
//
// A frame: a 5-byte head (N, the bytes that follow, then the number of layer headers),
// the layer headers outermost first, then the payload. Packed header order: validity (2),
// scrambling (4), time (8), large message (128), bridges (16).
//
// Threads: Pack_* run on the sending thread, Unpack_* on the socket's receive thread; the
// hooks and the relay targets are set before the socket connects. The inbox of large messages belongs to the
// receive thread.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/net/WinSock.h"
#include "socket/BigDataBufferInfo.h"
#include "socket/BigDataInbox.h"
#include "socket/LayerHeaders.h"
#include "socket/ParseLayerBase.h"
#include "socket/VFPureDevice.h"

namespace sock {

class CSocketBase;

// A hook: a target object and a function to call on it; empty while the function is null,
// and calling an empty hook returns 0.
struct TOnCntBridgesFunc {
  using Func = int (*)(void* target, CParseLayerBase* layer, CSocketBase* socket,
                       const unsigned char* relayRequest);
  void* target = nullptr;
  Func func = nullptr;
  bool IsSet() const { return func != nullptr; }
  int operator()(CParseLayerBase* layer, CSocketBase* socket, const unsigned char* request) const {
    return func ? func(target, layer, socket, request) : 0;
  }
};

struct TOnParseBridgesFunc {
  using Func = int (*)(void* target, CParseLayerBase* layer, CSocketBase* socket,
                       const unsigned char* header, const unsigned char* frameHead, int length);
  void* target = nullptr;
  Func func = nullptr;
  bool IsSet() const { return func != nullptr; }
  int operator()(CParseLayerBase* layer, CSocketBase* socket, const unsigned char* header,
                 const unsigned char* frameHead, int length) const {
    return func ? func(target, layer, socket, header, frameHead, length) : 0;
  }
};

struct TOnSendBridgesFunc {
  using Func = int (*)(void* target, CParseLayerBase* layer, CSocketBase* socket,
                       const unsigned char* header, const unsigned char* payload, int length);
  void* target = nullptr;
  Func func = nullptr;
  bool IsSet() const { return func != nullptr; }
  int operator()(CParseLayerBase* layer, CSocketBase* socket, const unsigned char* header,
                 const unsigned char* payload, int length) const {
    return func ? func(target, layer, socket, header, payload, length) : 0;
  }
};

// A server that a relay may connect on to: IPv4 address in network byte order, port as the
// relay request carries it.
struct RelayTarget {
  std::uint32_t address = 0;
  std::uint16_t port = 0;
  bool operator==(const RelayTarget&) const = default;
};

class CSocketBase : public VField::VFPureDevice {
 public:
  CSocketBase() = default;
  ~CSocketBase() override = default;
  CSocketBase(const CSocketBase&) = delete;
  CSocketBase& operator=(const CSocketBase&) = delete;

  // The device interface, with the base behaviour.
  int OnInit() override { return 0; }
  int OnParsing(const unsigned char* data, int length, unsigned int user) override { return length; }
  int SendData(const unsigned char* data, int length, unsigned int user) override {
    return _SendData(data, length, user, 0);
  }
  int OnClose(CECloseMode mode) override { return 0; }
  int GetLayerName() override { return 0; }
  int GetState() override { return 0; }
  void SetState(int state) override {}
  int _OnParsing(const unsigned char* data, int length, unsigned int user) override {
    return OnParsing(data, length, user);
  }
  int _SendData(const unsigned char* data, int length, unsigned int user,
                unsigned char headerCount) override {
    return length;
  }
  int OnParsingBigData(CRBigDataBufferInfo* record, unsigned int user) override;
  int SendBigData(const unsigned char* data, int length, unsigned int user) override { return 0; }
  void OnServerTimeChange(float serverTime) override {}

  // The payload must have room in front of it for the head and every header the flags
  // add (HeaderRoom). On return out is the frame head and outLength the frame's length;
  // the result is the number of layer headers written.
  int Pack_C_Layer(unsigned short flags, unsigned char* payload, int length, unsigned char*& out,
                   int& outLength, CRPackParams* params);
  int Pack_S_Layer(unsigned short flags, unsigned char* payload, int length, unsigned char*& out,
                   int& outLength, CRPackParams* params);
  // body: the first byte after the frame head (the head is read at body - 5); length: N.
  // The body is the receiver's own buffer: layers (the scrambling) rewrite it in place.
  _EMParseResult Unpack_C_Layer(const unsigned char* body, int length, unsigned char*& cursor,
                                int& outLength, CRUnpackParams* params);
  _EMParseResult Unpack_S_Layer(const unsigned char* body, int length, unsigned char*& cursor,
                                int& outLength, CRUnpackParams* params);

  // Hands what unpacking gave to the program while the connection is open: a payload to
  // OnParsing, a completed large message to OnParsingBigData (its record is released after).
  // onDelivery runs just before either. The result is what _OnParsing returns: the frame's
  // length when the frame is used up, 0 to keep it, else what the program took.
  int DeliverUnpacked(_EMParseResult parsed, unsigned char* cursor, int delivered, int length,
                      CRUnpackParams& params, bool open,
                      void (*onDelivery)(CSocketBase*) = nullptr);

  // The server address for a host name or dotted IPv4 text: the name's first address
  // when a lookup finds one, else the text parsed as dotted IPv4.
  static sockaddr_in ServerAddress(const char* host, unsigned short port);

  // The bytes of head and headers that packing with these flags may add in front.
  static int HeaderRoom(unsigned int flags);
  // The same for packing with the layers chained after head (PackChain); under its lock.
  static int ChainRoom(const CParseLayerBase& head);

  // 0 for an invalid handle, and after a close (the handle is then invalid); -1 when the
  // close failed with WSAEWOULDBLOCK, 0 for other failures (the handle stays).
  int CloseSocket(std::atomic<SOCKET>& handle);

  void SetLayerBridgesFunc(const TOnCntBridgesFunc& connect, const TOnParseBridgesFunc& parse,
                           const TOnSendBridgesFunc& send);
  TOnCntBridgesFunc& GetOnCntBridgesFunc() { return m_onCntBridges; }
  TOnParseBridgesFunc& GetOnParseBridgesFunc() { return m_onParseBridges; }
  TOnSendBridgesFunc& GetOnSendBridgesFunc() { return m_onSendBridges; }
  // The targets a relay request may name. The connect-bridges hook is called only for a
  // request whose target is on the list (none is, until the program gives one): a relay
  // must not connect wherever a peer asks it to.
  void SetRelayTargets(std::vector<RelayTarget> targets) { m_relayTargets = std::move(targets); }
  bool IsRelayTargetAllowed(const RelayTarget& target) const;

  // The head of this socket's own layer chain (null for a socket without one): the
  // handshake state of its connections lives there.
  CParseLayerBase* GetLayerHead() const { return m_pLayerHead; }
  BigDataInbox& GetBigDataInbox() { return m_bigDataInbox; }

 protected:
  void SetLayerHead(CParseLayerBase* head) { m_pLayerHead = head; }

  // For sockets that run the layers of their own chain; the caller holds the head's chain
  // lock. Pack: the pack entries from the last layer back to the head, stopping at a result
  // 1; returns the number of headers written. Unpack: the header at the cursor is offered
  // to each layer in chain order while bytes remain and headers are left (headerCount, or
  // until atPayload says the cursor has reached the payload); returns 1 when a layer ended
  // the frame, else 0 (cursor and length then describe the payload).
  int PackChain(CParseLayerBase& head, bool server, unsigned char*& cursor, int& length,
                const unsigned char* payload, int payloadLength);
  int UnpackChain(CParseLayerBase& head, bool server, unsigned char*& cursor, int& length,
                  int headerCount, bool (*atPayload)(const unsigned char* cursor, int length));
  // The layers' own exchanges when such a socket connects: the handshake of head (which
  // waits for its answer on a receive thread, so it runs without the chain lock), then the
  // connect entry of every chained layer in chain order under the lock. False when one
  // failed.
  bool ConnectChain(CParseLayerBase& head);

  // The chunk loop of SendBigData: the message is numbered from the sender pool and goes
  // out in chunks of 800 bytes, each with its prepared header in the pack parameters,
  // through sendChunk(chunk, chunkLength, params), which returns its result; the loop
  // stops at the first result below 1 and returns the last result.
  template <class SendChunk>
  static int SendInChunks(const unsigned char* data, int length, SendChunk&& sendChunk);

 private:
  template <bool Server>
  int Pack(unsigned short flags, unsigned char* payload, int length, unsigned char*& out,
           int& outLength, CRPackParams* params);
  template <bool Server>
  _EMParseResult Unpack(const unsigned char* body, int length, unsigned char*& cursor,
                        int& outLength, CRUnpackParams* params);

  TOnCntBridgesFunc m_onCntBridges;
  TOnParseBridgesFunc m_onParseBridges;
  TOnSendBridgesFunc m_onSendBridges;
  std::vector<RelayTarget> m_relayTargets;
  CParseLayerBase* m_pLayerHead = nullptr;
  BigDataInbox m_bigDataInbox;
};

template <class SendChunk>
int CSocketBase::SendInChunks(const unsigned char* data, int length, SendChunk&& sendChunk) {
  using namespace wire;
  CRBigDataBufferInfo::Pool& pool = CRBigDataBufferInfo::GetPool();
  CRBigDataBufferInfo* record = pool.Alloc();
  const std::uint32_t number = CRBigDataBufferInfo::Pool::GetID(record);
  record->m_number = number;
  int remaining = length;
  int chunk = std::min(kBigDataChunk, remaining);
  std::uint8_t chunkFlags =
      (chunk < kBigDataChunk || remaining == kBigDataChunk) ? (kBigDataFirst | kBigDataLast) : kBigDataFirst;
  const unsigned char* position = data;
  int result = 0;
  while (chunk > 0) {
    BigDataHeader prepared{};
    prepared.number = number;
    prepared.remaining = static_cast<std::uint32_t>(remaining);
    prepared.chunkFlags = chunkFlags;
    prepared.chunkLength = static_cast<std::uint16_t>(chunk);
    unsigned char preparedBytes[sizeof prepared];
    Store(preparedBytes, prepared);
    CRPackParams params;
    params.bigDataHeader = preparedBytes;
    result = sendChunk(position, chunk, params);
    if (result <= 0) break;
    position += chunk;
    remaining -= chunk;
    chunk = std::min(kBigDataChunk, remaining);
    chunkFlags = (chunk < kBigDataChunk || remaining == kBigDataChunk) ? kBigDataLast : 0;
  }
  record->Reset();
  pool.Free(record);
  return result;
}

}  // namespace sock
