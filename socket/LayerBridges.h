#pragma once
// CLayerBridges: the bridges layer (id 16) for connections through a relay. Data frames
// may carry an 8-byte probe that the other end echoes; a relay receives an 11-byte relay
// request. No socket of this program sets the flag; received headers are served all the
// same.
//
// Threads: any; the layer has no state of its own.

#include "socket/ParseLayerBase.h"

class CLayerBridges : public CParseLayerBase {
 public:
  CLayerBridges();
  void SetLayerName(std::uint32_t flags) override { StoreLayerName(flags); }

  static CLayerBridges& GetInstance();

  // Both sides: writes the probe.
  static int BR_OnPacking(CParseLayerBase* layer, sock::CSocketBase* socket,
                          unsigned char*& cursor, int& length, const unsigned char* payload,
                          int payloadLength, CRPackParams* params, int reserved);
  static int BR_C_OnParsing(CParseLayerBase* layer, sock::CSocketBase* socket,
                            unsigned char*& cursor, int& length, CRUnpackParams* params,
                            int reserved);
  static int BR_S_OnParsing(CParseLayerBase* layer, sock::CSocketBase* socket,
                            unsigned char*& cursor, int& length, CRUnpackParams* params,
                            int reserved);

 private:
  static int Parse(sock::CSocketBase* socket, unsigned char*& cursor, int& length, bool server,
                   CParseLayerBase* layer);
};
