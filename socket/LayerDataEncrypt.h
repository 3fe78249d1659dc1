#pragma once
// CLayerDataEncrypt: the scrambling layer (id 4). Its 12-byte header names a 16-byte
// window of the key table (offset 0 to 239) and a mode (1 scrambled, else plain); the
// bytes after the header are scrambled with that window by CDataScrambler.
//
// Threads: any. Every call copies its key window and scrambles with a CDataScrambler of
// its own, so concurrent calls on different connections share no key.

#include "socket/ParseLayerBase.h"

class CLayerDataEncrypt : public CParseLayerBase {
 public:
  CLayerDataEncrypt();
  void SetLayerName(std::uint32_t flags) override { StoreLayerName(flags); }

  static CLayerDataEncrypt& GetInstance();

  // Both sides.
  static int DE_OnPacking(CParseLayerBase* layer, sock::CSocketBase* socket,
                          unsigned char*& cursor, int& length, const unsigned char* payload,
                          int payloadLength, CRPackParams* params, int reserved);
  static int DE_OnParsing(CParseLayerBase* layer, sock::CSocketBase* socket,
                          unsigned char*& cursor, int& length, CRUnpackParams* params,
                          int reserved);
};
