#pragma once
// CLayerBigData: the large-message layer (id 128). A message of any length travels as
// chunks of at most 800 bytes, each behind a 16-byte header; the receiver reassembles it
// in its socket's BigDataInbox. Offsets and lengths from the wire are checked in 64-bit
// arithmetic against the message's total and the frame before anything is copied.
//
// Threads: packing on sending threads; unpacking on the receive thread of the socket
// whose inbox it fills.

#include "socket/ParseLayerBase.h"

class CLayerBigData : public CParseLayerBase {
 public:
  CLayerBigData();
  void SetLayerName(std::uint32_t flags) override { StoreLayerName(flags); }

  static CLayerBigData& GetInstance();

  // Both sides: copies the prepared header of CRPackParams; 3 (nothing written) without one.
  static int BD_OnPacking(CParseLayerBase* layer, sock::CSocketBase* socket,
                          unsigned char*& cursor, int& length, const unsigned char* payload,
                          int payloadLength, CRPackParams* params, int reserved);
  // Both sides: 2 when a message is complete (the record is in params), 3 for a chunk
  // stored or dropped, 1 for a header that is not a large-message header.
  static int BD_OnParsing(CParseLayerBase* layer, sock::CSocketBase* socket,
                          unsigned char*& cursor, int& length, CRUnpackParams* params,
                          int reserved);
};
