/*
 * Turns payloads into frames and received frames back into payloads, and holds the connect,
 * address and close helpers that socket classes share. Pack and Unpack choose layers by flag bits
 * and header bytes, while PackChain and UnpackChain walk a linked chain of layer objects. In both,
 * headers go in front of the payload, so packing needs free room before it and unpacking peels
 * headers in the reverse order. DeliverUnpacked takes what Unpack returned and calls the matching
 * handler.
 */
#include "socket/SocketBase.h"

#include <cstring>

#include "socket/ErrorLog.h"
#include "socket/LayerBigData.h"
#include "socket/LayerBridges.h"
#include "socket/LayerDataEncrypt.h"
#include "socket/LayerDataValidity.h"
#include "socket/LayerHeaders.h"
#include "socket/LayerTimeSynchronal.h"

using namespace sock::wire;

namespace sock {

namespace {

// Server is a compile-time choice between a layer's two sides. The entry may be null, which Pack
// treats as a layer that added no header.
template <bool Server>
CParseLayerBase::PackFunc PackEntry(const CParseLayerBase& layer) {
  return Server ? layer.GetFunctions().S_OnPacking : layer.GetFunctions().C_OnPacking;
}

template <bool Server>
CParseLayerBase::UnpackFunc UnpackEntry(const CParseLayerBase& layer) {
  return Server ? layer.GetFunctions().S_OnParsing : layer.GetFunctions().C_OnParsing;
}

}  // namespace

// The default handler claims the record's whole length as handled without looking at the data.
int CSocketBase::OnParsingBigData(CRBigDataBufferInfo* record, unsigned int user) {
  return record ? static_cast<int>(record->GetTotalLength()) : 0;
}

// Returning length means the whole frame is used up, 0 is returned for a stored chunk, and another
// value is the handler's own. The handler answers in payload bytes, so a full answer is
// translated: with length 120 and delivered 100, a handler returning 100 gives 120, but one
// returning 40 gives 40.
int CSocketBase::DeliverUnpacked(_EMParseResult parsed, unsigned char* cursor, int delivered,
                                 int length, CRUnpackParams& params, bool open,
                                 void (*onDelivery)(CSocketBase*)) {
  switch (parsed) {
    case EMParse_Stop:
      return length;
    case EMParse_Chunk:
      return 0;
    case EMParse_BigData: {
      CRBigDataBufferInfo* record = params.record;
      if (delivered == 0 || !open) {
        // No handler will run, so the record goes back to the inbox here.
        GetBigDataInbox().Release(record);
        return length;
      }
      if (!record) return 0;
      if (onDelivery) onDelivery(this);
      const int result = OnParsingBigData(record, params.user);
      // The record is released as soon as the handler returns, so a handler must copy what it
      // wants to keep.
      GetBigDataInbox().Release(record);
      return result == delivered ? length : result;
    }
    case EMParse_Deliver:
    default: {
      if (delivered == 0 || !open) return length;
      if (onDelivery) onDelivery(this);
      const int result = OnParsing(cursor, delivered, params.user);
      return result == delivered ? length : result;
    }
  }
}

// Bytes a caller must leave free in front of the payload for these flags, frame head included.
int CSocketBase::HeaderRoom(unsigned int flags) {
  int room = kFrameHeadSize;
  if (flags & DFLayerName_DataValidity) room += sizeof(ValidityHeader);
  if (flags & DFLayerName_DataEncrypt) room += sizeof(ScrambleHeader);
  if (flags & DFLayerName_TimeSynchronal) room += sizeof(TimeHeader);
  if (flags & DFLayerName_BigData) room += sizeof(BigDataHeader);
  if (flags & DFLayerName_Bridges) room += sizeof(BridgeProbe);
  return room;
}

int CSocketBase::ChainRoom(const CParseLayerBase& head) {
  int room = kFrameHeadSize;
  for (const CParseLayerBase* layer = head.GetNext(); layer; layer = layer->GetNext()) {
    // HeaderRoom includes the frame head in each answer, so it is taken off again to count it once
    // for the chain.
    room += HeaderRoom(layer->GetLayerName()) - kFrameHeadSize;
  }
  return room;
}

// Layers are packed from the inside out: bridges sit next to the payload and shake lies outermost.
// The caller provides the free room in front of payload. The result counts only the entries that
// returned 0, and the same number goes into the frame head for the receiver.
template <bool Server>
int CSocketBase::Pack(unsigned short flags, unsigned char* payload, int length,
                      unsigned char*& out, int& outLength, CRPackParams* params) {
  out = payload;
  outLength = length;
  int count = 0;
  unsigned char* bridgeHeader = nullptr;

  auto pack = [&](CParseLayerBase& layer) {
    CParseLayerBase::PackFunc entry = PackEntry<Server>(layer);
    return entry && entry(&layer, this, out, outLength, payload, length, params, 0) == 0;
  };

  if (flags & DFLayerName_Bridges) {
    if (pack(CLayerBridges::GetInstance())) {
      count = 1;
      bridgeHeader = out;
    }
  }
  if (flags & DFLayerName_BigData) {
    if (!Server) {
      CErrorLog::GetInstance().Report("CSocketBase::Pack_C_Layer: layerNames = DFLayerName_BigData",
                                      0, 0, "使用了大数据传送 打包", CErrorLog::kFileOnly);
    }
    if (pack(CLayerBigData::GetInstance())) {
      ++count;
      // The distance is measured after packing, so it also spans a bridge header lying in between:
      // headers of 20 and 12 bytes would give 32.
      Store<std::uint16_t>(out + offsetof(BigDataHeader, offset),
                           static_cast<std::uint16_t>(payload - out));
    }
  }
  // This runs before the time, encrypt and validity layers, so the callback sees the bridge header
  // and payload as they were before those layers worked on them.
  if ((GetLayerName() & DFLayerName_Bridges) && bridgeHeader && m_onSendBridges.IsSet()) {
    m_onSendBridges(&CLayerBridges::GetInstance(), this, bridgeHeader, payload, length);
  }
  if ((flags & DFLayerName_TimeSynchronal) && pack(CLayerTimeSynchronal::GetInstance())) ++count;
  if ((flags & DFLayerName_DataEncrypt) && pack(CLayerDataEncrypt::GetInstance())) ++count;
  if ((flags & DFLayerName_DataValidity) && pack(CLayerDataValidity::GetInstance())) ++count;
  if ((flags & DFLayerName_Shake) && pack(CParseLayerBase::GetShakeLayer())) ++count;

  // The stored length leaves out the head itself. A 100-byte payload with 20 bytes of headers
  // stores 120, and only then does outLength grow by the head.
  out -= kFrameHeadSize;
  Store<std::uint32_t>(out, static_cast<std::uint32_t>(outLength));
  out[4] = static_cast<unsigned char>(count);
  outLength += kFrameHeadSize;
  return count;
}

// body must point just behind a frame head, because the header count is read from the byte before
// it.
template <bool Server>
_EMParseResult CSocketBase::Unpack(const unsigned char* body, int length, unsigned char*& cursor,
                                   int& outLength, CRUnpackParams* params) {
  // The body is the receiver's own writable buffer (see the header).
  cursor = const_cast<unsigned char*>(body);
  outLength = length;
  const unsigned char* bridgeHeader = nullptr;
  const int headerCount = body[-1];

  // bridgeHeader is still null when the frame held neither a bridge nor a big data header, so the
  // callback must accept null. The pointer passed next starts at the frame head, while length
  // counts only the body.
  auto parseBridges = [&] {
    if ((GetLayerName() & DFLayerName_Bridges) && m_onParseBridges.IsSet()) {
      m_onParseBridges(&CLayerBridges::GetInstance(), this, bridgeHeader, body - kFrameHeadSize,
                       length);
    }
  };
  auto unpack = [&](CParseLayerBase& layer) {
    CParseLayerBase::UnpackFunc entry = UnpackEntry<Server>(layer);
    return entry ? entry(&layer, this, cursor, outLength, params, 0) : 0;
  };

  // The count bounds the loop, so a payload byte that equals a layer's value is not parsed once
  // all headers are used. At an unknown byte the remaining steps look at the same byte again and
  // change nothing.
  for (int step = 0; step < headerCount; ++step) {
    // Fewer bytes than a layer header's first three: what is left is the payload.
    if (outLength < static_cast<int>(sizeof(LayerHeader))) break;
    switch (cursor[0]) {
      case DFLayerName_Shake:
        if (unpack(CParseLayerBase::GetShakeLayer()) == 1) return EMParse_Stop;
        break;
      case DFLayerName_DataValidity:
        if (unpack(CLayerDataValidity::GetInstance()) == 1) return EMParse_Stop;
        break;
      case DFLayerName_DataEncrypt:
        if (unpack(CLayerDataEncrypt::GetInstance()) == 1) return EMParse_Stop;
        break;
      case DFLayerName_TimeSynchronal:
        if (unpack(CLayerTimeSynchronal::GetInstance()) == 1) return EMParse_Stop;
        break;
      case DFLayerName_Bridges:
        bridgeHeader = cursor;
        if (unpack(CLayerBridges::GetInstance()) == 1) return EMParse_Stop;
        break;
      case DFLayerName_BigData: {
        if (!Server) {
          CErrorLog::GetInstance().Report(
              "CSocketBase::Unpack_C_Layer: layerNames = DFLayerName_BigData", 0, 0,
              "使用了大数据传送 解包", CErrorLog::kFileOnly);
        }
        // Pack puts big data outside bridges, so a bridge header that follows replaces this
        // pointer. If parsing ends here, the callback gets the big data header.
        bridgeHeader = cursor;
        const int result = unpack(CLayerBigData::GetInstance());
        // Results 1 to 3 are cast straight to _EMParseResult, so the layer's numbers and the enum
        // must stay in step. With another result the loop goes on to the next header.
        if (result >= 1 && result <= 3) {
          parseBridges();
          return static_cast<_EMParseResult>(result);
        }
        break;
      }
      default:
        break;  // not a layer: the payload begins here
    }
  }
  parseBridges();
  return EMParse_Deliver;
}

int CSocketBase::Pack_C_Layer(unsigned short flags, unsigned char* payload, int length,
                              unsigned char*& out, int& outLength, CRPackParams* params) {
  return Pack<false>(flags, payload, length, out, outLength, params);
}

int CSocketBase::Pack_S_Layer(unsigned short flags, unsigned char* payload, int length,
                              unsigned char*& out, int& outLength, CRPackParams* params) {
  return Pack<true>(flags, payload, length, out, outLength, params);
}

_EMParseResult CSocketBase::Unpack_C_Layer(const unsigned char* body, int length,
                                           unsigned char*& cursor, int& outLength,
                                           CRUnpackParams* params) {
  return Unpack<false>(body, length, cursor, outLength, params);
}

_EMParseResult CSocketBase::Unpack_S_Layer(const unsigned char* body, int length,
                                           unsigned char*& cursor, int& outLength,
                                           CRUnpackParams* params) {
  return Unpack<true>(body, length, cursor, outLength, params);
}

// Walking from the last layer to the head leaves the head's header outermost, where UnpackChain
// starts. Result 0 counts a header, 1 ends the walk, and others are passed over. No frame head is
// written here; the caller gets the count for it.
int CSocketBase::PackChain(CParseLayerBase& head, bool server, unsigned char*& cursor, int& length,
                           const unsigned char* payload, int payloadLength) {
  int count = 0;
  for (CParseLayerBase* layer = head.GetLast(); layer; layer = layer->GetPrev()) {
    const CParseLayerBase::PackFunc entry =
        server ? layer->GetFunctions().S_OnPacking : layer->GetFunctions().C_OnPacking;
    if (!entry) continue;
    const int result = entry(layer, this, cursor, length, payload, payloadLength, nullptr, 0);
    if (result == 0) {
      ++count;
    } else if (result == 1) {
      break;
    }
  }
  return count;
}

// Returns 1 when a layer stops the frame, otherwise 0 with cursor and length at what remains. A
// negative headerCount sets no limit, since left then never reaches 0.
int CSocketBase::UnpackChain(CParseLayerBase& head, bool server, unsigned char*& cursor, int& length,
                             int headerCount, bool (*atPayload)(const unsigned char*, int)) {
  // Headers are offered only while the frame says more are there: a payload whose first
  // byte happens to carry a layer's bit is never taken for a header.
  int left = headerCount;
  for (CParseLayerBase* layer = &head; layer && length > 0; layer = layer->GetNext()) {
    if (left == 0 || (atPayload && atPayload(cursor, length))) break;
    const CParseLayerBase::UnpackFunc entry =
        server ? layer->GetFunctions().S_OnParsing : layer->GetFunctions().C_OnParsing;
    if (!entry) continue;
    const unsigned char* before = cursor;
    // The handshake entry may rebuild the chain after this layer (on this thread, under the
    // lock the caller holds); the loop goes on with the new chain.
    if (entry(layer, this, cursor, length, nullptr, 0) == 1) return 1;
    // A moved cursor is the sign that a header was consumed. With a count of 2 and three layers
    // where the second leaves the cursor alone, left goes 2, 1, 1, 0.
    if (cursor != before && left > 0) --left;
  }
  return 0;
}

bool CSocketBase::ConnectChain(CParseLayerBase& head) {
  CParseLayerBase::ConnectFunc shake = head.GetFunctions().C_OnConnect;
  bool ok = !shake || shake(&head, this, 0);
  if (!ok) return false;
  // The head's entry has run before this lock is taken, because the handshake may rebuild the
  // chain behind the head under it. Reading GetNext only now picks up the chain as it stands
  // afterwards. The first entry that fails ends the loop, and a missing entry counts as success.
  auto chain = head.LockChain();
  for (CParseLayerBase* layer = head.GetNext(); layer && ok; layer = layer->GetNext()) {
    if (CParseLayerBase::ConnectFunc entry = layer->GetFunctions().C_OnConnect) ok = entry(layer, this, 0);
  }
  return ok;
}

sockaddr_in CSocketBase::ServerAddress(const char* host, unsigned short port) {
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_port = htons(port);
  const hostent* found = gethostbyname(host);
  if (found && found->h_addr_list && found->h_addr_list[0]) {
    // Winsock owns the returned hostent and may reuse it on the thread's next lookup, so the
    // address is copied at once.
    std::memcpy(&server.sin_addr, found->h_addr_list[0], 4);
  } else {
    // Text that is not a dotted address yields INADDR_NONE here, so callers must be ready for it
    // in the result.
    server.sin_addr.s_addr = inet_addr(host);
  }
  return server;
}

int CSocketBase::CloseSocket(std::atomic<SOCKET>& handle) {
  SOCKET s = handle.load();
  if (s == INVALID_SOCKET) return 0;
  // The state drops before the socket is closed, so threads that check it stop seeing a connection
  // first.
  SetState(1);
  if (closesocket(s) == 0) {
    // The handle is cleared only if it still holds the socket just closed; a newer one stored
    // meanwhile by another thread survives.
    handle.compare_exchange_strong(s, INVALID_SOCKET);
    SetState(1);
    return 0;
  }
  return WSAGetLastError() == WSAEWOULDBLOCK ? -1 : 0;
}

// An empty list allows no target.
bool CSocketBase::IsRelayTargetAllowed(const RelayTarget& target) const {
  for (const RelayTarget& allowed : m_relayTargets) {
    if (allowed == target) return true;
  }
  return false;
}

// No lock is taken here, so set these before other threads pack or unpack on this socket.
void CSocketBase::SetLayerBridgesFunc(const TOnCntBridgesFunc& connect,
                                      const TOnParseBridgesFunc& parse,
                                      const TOnSendBridgesFunc& send) {
  m_onCntBridges = connect;
  m_onParseBridges = parse;
  m_onSendBridges = send;
}

}  // namespace sock
