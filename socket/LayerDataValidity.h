#pragma once
// CLayerDataValidity: the validity layer (id 2). Its 11-byte header, the outermost of a
// frame, carries a position p below the number n of bytes after it and the validity-table
// entry of the byte at index n - 1 - p; a receiver refuses a frame whose value differs.
//
// Threads: any; the layer has no state of its own (the tables are LayerTables').

#include "socket/ParseLayerBase.h"

class CLayerDataValidity : public CParseLayerBase {
 public:
  CLayerDataValidity();
  void SetLayerName(std::uint32_t flags) override { StoreLayerName(flags); }

  static CLayerDataValidity& GetInstance();

  // The pack entry of both sides.
  static int DV_OnPacking(CParseLayerBase* layer, sock::CSocketBase* socket,
                          unsigned char*& cursor, int& length, const unsigned char* payload,
                          int payloadLength, CRPackParams* params, int reserved);
  static int DV_C_OnParsing(CParseLayerBase* layer, sock::CSocketBase* socket,
                            unsigned char*& cursor, int& length, CRUnpackParams* params,
                            int reserved);
  static int DV_S_OnParsing(CParseLayerBase* layer, sock::CSocketBase* socket,
                            unsigned char*& cursor, int& length, CRUnpackParams* params,
                            int reserved);

 private:
  static int Check(CParseLayerBase* layer, sock::CSocketBase* socket, unsigned char*& cursor,
                   int& length, const char* module);
};
