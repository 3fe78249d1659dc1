/*
 * Handles the probe, echo and relay records that connections through a relay carry. Packing puts a
 * probe in front of the data; the receiving end sends the probe back as an echo and strips it, so
 * the payload goes on alone. Both parse entries check their pointers and then share Parse, whose
 * server argument decides whether a relay request may be served.
 */
#include "socket/LayerBridges.h"

#include "socket/ErrorLog.h"
#include "socket/LayerHeaders.h"
#include "socket/SocketBase.h"

using namespace sock::wire;

namespace {

CParseLayerBase::FunctionTable BridgesTable() {
  CParseLayerBase::FunctionTable table;
  table.C_OnParsing = &CLayerBridges::BR_C_OnParsing;
  table.C_OnPacking = &CLayerBridges::BR_OnPacking;
  table.S_OnParsing = &CLayerBridges::BR_S_OnParsing;
  table.S_OnPacking = &CLayerBridges::BR_OnPacking;
  return table;
}

}  // namespace

CLayerBridges::CLayerBridges() : CParseLayerBase(DFLayerName_Bridges, BridgesTable()) {}

CLayerBridges& CLayerBridges::GetInstance() {
  static CLayerBridges layer;
  return layer;
}

// Needs 8 free bytes in front of cursor. Sub-type 1 is what makes the receiver's Parse answer with
// an echo.
int CLayerBridges::BR_OnPacking(CParseLayerBase* layer, sock::CSocketBase* socket,
                                unsigned char*& cursor, int& length, const unsigned char*, int,
                                CRPackParams*, int) {
  if (!layer || !socket || !cursor) return 1;
  BridgeProbe probe;
  probe.head = {DFLayerName_Bridges, 1, sizeof(BridgeProbe)};
  probe.tag = 3;
  probe.value = 0;
  cursor -= sizeof probe;
  Store(cursor, probe);
  length += sizeof probe;
  return 0;
}

int CLayerBridges::Parse(sock::CSocketBase* socket, unsigned char*& cursor, int& length,
                         bool server, CParseLayerBase* layer) {
  if (length < 3) return 1;
  // A first byte without this layer's bit means there is no bridges header here: 0 is returned
  // with cursor and length untouched.
  if (!(cursor[0] & DFLayerName_Bridges)) return 0;
  switch (cursor[1]) {
    case 1: {  // probe: echo it, deliver the data
      if (!HeaderIs(cursor, length, sizeof(BridgeProbe))) return 1;
      BridgeProbe echo = Load<BridgeProbe>(cursor);
      // Only the sub-type changes, so the sender gets its own tag and value back. Sub-type 2 also
      // ends the exchange, because Parse does not answer an echo.
      echo.head.subType = 2;
      unsigned char bytes[sizeof echo];
      Store(bytes, echo);
      socket->_SendData(bytes, sizeof bytes, 0, 1);
      cursor += sizeof echo;
      length -= sizeof echo;
      return 0;
    }
    case 2:  // echo: left in place, delivered with the payload
      if (!HeaderIs(cursor, length, sizeof(BridgeProbe))) return 1;
      return 0;
    case 0:  // relay request: only a relay takes it, and only for a target it was given
      if (server && HeaderIs(cursor, length, sizeof(RelayRequest))) {
        const sock::TOnCntBridgesFunc& hook = socket->GetOnCntBridgesFunc();
        const RelayRequest request = Load<RelayRequest>(cursor);
        if (hook.IsSet()) {
          // The target is checked before the hook runs, so the hook sees only requests whose
          // address and port the socket allows. It receives cursor still at the start of the
          // request. With no hook set, the request is dropped without a log entry.
          if (socket->IsRelayTargetAllowed({request.address, request.port})) {
            hook(layer, socket, cursor);
          } else {
            CErrorLog::GetInstance().Report("CLayerBridges::BR_S_OnParsing(...)", request.port, 0,
                                            "中继请求的目标不在允许的列表中, 请求被拒绝",
                                            CErrorLog::kFileOnly);
          }
        }
      }
      // Reached by served, refused and malformed requests alike, so the result does not tell
      // whether the hook ran.
      return 1;
    default:
      return 1;
  }
}

int CLayerBridges::BR_C_OnParsing(CParseLayerBase* layer, sock::CSocketBase* socket,
                                  unsigned char*& cursor, int& length, CRUnpackParams*, int) {
  if (!layer || !socket || !cursor) return 1;
  return Parse(socket, cursor, length, false, layer);
}

int CLayerBridges::BR_S_OnParsing(CParseLayerBase* layer, sock::CSocketBase* socket,
                                  unsigned char*& cursor, int& length, CRUnpackParams*, int) {
  if (!layer || !socket || !cursor) return 1;
  return Parse(socket, cursor, length, true, layer);
}
