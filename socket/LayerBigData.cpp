/*
 * Puts a header in front of each outgoing chunk of a large message, and copies each incoming chunk
 * to its place in the receiver's buffer. The sending side must have prepared the chunk's header in
 * CRPackParams. The receiving side finds the message's record in the socket's inbox by number, and
 * the chunk flagged last completes it.
 */
#include "socket/LayerBigData.h"

#include <cstring>

#include "platform/kernel/Time.h"
#include "socket/LayerHeaders.h"
#include "socket/SocketBase.h"

using namespace sock::wire;

namespace {

CParseLayerBase::FunctionTable BigDataTable() {
  CParseLayerBase::FunctionTable table;
  table.C_OnParsing = &CLayerBigData::BD_OnParsing;
  table.C_OnPacking = &CLayerBigData::BD_OnPacking;
  table.S_OnParsing = &CLayerBigData::BD_OnParsing;
  table.S_OnPacking = &CLayerBigData::BD_OnPacking;
  return table;
}

}  // namespace

CLayerBigData::CLayerBigData() : CParseLayerBase(DFLayerName_BigData, BigDataTable()) {}

CLayerBigData& CLayerBigData::GetInstance() {
  static CLayerBigData layer;
  return layer;
}

// Writes backwards from cursor, so the buffer needs 16 free bytes in front of it.
int CLayerBigData::BD_OnPacking(CParseLayerBase* layer, sock::CSocketBase* socket,
                                unsigned char*& cursor, int& length, const unsigned char*, int,
                                CRPackParams* params, int) {
  if (!layer || !socket || !cursor) return 1;
  if (!params || !params->bigDataHeader) return 3;
  BigDataHeader header = Load<BigDataHeader>(params->bigDataHeader);
  header.head = {DFLayerName_BigData, 0, sizeof(BigDataHeader)};
  header.offset = 0;  // Pack_C_Layer fills in the distance to the chunk
  cursor -= sizeof header;
  Store(cursor, header);
  length += sizeof header;
  return 0;
}

int CLayerBigData::BD_OnParsing(CParseLayerBase* layer, sock::CSocketBase* socket,
                                unsigned char*& cursor, int& length, CRUnpackParams* params, int) {
  if (!layer || !socket || !cursor) return 1;
  if (length < 3 || !(cursor[0] & DFLayerName_BigData)) return 1;
  if (!HeaderIs(cursor, length, sizeof(BigDataHeader))) return 1;
  const BigDataHeader header = Load<BigDataHeader>(cursor);
  BigDataInbox& inbox = socket->GetBigDataInbox();

  CRBigDataBufferInfo* record;
  if (header.chunkFlags & kBigDataFirst) {
    // The first chunk has the whole message still ahead of it, so its remaining is passed as the
    // message's total length.
    record = inbox.Start(header.number, header.remaining, GetTickCount());
  } else {
    record = inbox.Find(header.number);
  }
  if (!record) return 3;

  // A chunk's place is total - remaining: a 2000-byte message cut at 800 has remaining 2000, 1200
  // and 400, so its chunks land at 0, 800 and 1600. Testing remaining > total first keeps that
  // subtraction from wrapping.
  const std::uint64_t total = record->m_totalLength;
  const std::uint64_t remaining = header.remaining;
  const std::uint64_t chunk = header.chunkLength;
  const std::uint64_t offset = header.offset;
  // The chunk must lie inside the message and inside this frame, after its own header.
  if (remaining > total || (total - remaining) + chunk > total) return 3;
  if (offset < sizeof(BigDataHeader) || offset + chunk > static_cast<std::uint64_t>(length)) return 3;
  std::memcpy(record->GetBuffer() + (total - remaining), cursor + offset, chunk);
  cursor += sizeof(BigDataHeader);

  if (!(header.chunkFlags & kBigDataLast)) return 3;
  record->m_complete = 1;
  // With params the finished record goes to the caller unreleased; without them nobody could
  // receive it, so it returns to the inbox.
  if (params) {
    params->record = record;
    return 2;
  }
  inbox.Release(record);
  return 3;
}
