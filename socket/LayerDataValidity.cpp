/*
 * Guards a frame with a check value looked up from one randomly chosen byte. The packer picks a
 * position, looks the byte up in the validity table and sends both position and entry; Check
 * strips the header, repeats the lookup and compares. The two agree only if both ends hold tables
 * from the same seed and count the same bytes after the header.
 */
#include "socket/LayerDataValidity.h"

#include "platform/kernel/Crt.h"
#include "platform/kernel/Time.h"
#include "socket/ErrorLog.h"
#include "socket/LayerHeaders.h"
#include "socket/LayerTables.h"

using namespace sock::wire;

namespace {

CParseLayerBase::FunctionTable ValidityTable() {
  CParseLayerBase::FunctionTable table;
  table.C_OnParsing = &CLayerDataValidity::DV_C_OnParsing;
  table.C_OnPacking = &CLayerDataValidity::DV_OnPacking;
  table.S_OnParsing = &CLayerDataValidity::DV_S_OnParsing;
  table.S_OnPacking = &CLayerDataValidity::DV_OnPacking;
  return table;
}

}  // namespace

CLayerDataValidity::CLayerDataValidity() : CParseLayerBase(DFLayerName_DataValidity, ValidityTable()) {}

CLayerDataValidity& CLayerDataValidity::GetInstance() {
  static CLayerDataValidity layer;
  return layer;
}

// Must see the frame as it will be sent: bytes added or changed after this call would shift or
// alter the byte that the receiver looks up. Needs 11 free bytes in front of cursor.
int CLayerDataValidity::DV_OnPacking(CParseLayerBase* layer, sock::CSocketBase* socket,
                                     unsigned char*& cursor, int& length, const unsigned char*,
                                     int, CRPackParams*, int) {
  if (!layer || !socket || !cursor) return 1;
  const int n = length;
  if (n < 1) return 1;  // no byte to take the check value from
  // A generator of the call's own, seeded with the tick count as the draw requires; the
  // process-wide generator stays untouched.
  crt::RandGen draw(GetTickCount());
  const std::uint32_t p = static_cast<std::uint32_t>(draw.Next()) % static_cast<std::uint32_t>(n);
  ValidityHeader header;
  header.head = {DFLayerName_DataValidity, 0, sizeof(ValidityHeader)};
  header.position = p;
  // The position counts back from the last byte: with n = 100 and p = 30 the byte at index 69 is
  // used. The byte's value is the table index, so it always falls within the 256 entries.
  header.check = LayerTables::GetInstance().GetValidity(cursor[n - 1 - p]);
  cursor -= sizeof header;
  Store(cursor, header);
  length += sizeof header;
  return 0;
}

// Returns 0 for a matching frame and for one without this header, which is left untouched. The
// module name only tells the log which side refused the frame.
int CLayerDataValidity::Check(CParseLayerBase* layer, sock::CSocketBase* socket,
                              unsigned char*& cursor, int& length, const char* module) {
  if (!layer || !socket || !cursor) return 1;
  if (length < 3) return 1;
  if (!(cursor[0] & DFLayerName_DataValidity)) return 0;
  if (cursor[1] != 0) return 1;
  if (!HeaderIs(cursor, length, sizeof(ValidityHeader))) return 1;
  const ValidityHeader header = Load<ValidityHeader>(cursor);
  cursor += sizeof header;
  length -= sizeof header;
  const std::uint32_t n = static_cast<std::uint32_t>(length);
  // Also refuses a frame with nothing after its header, and keeps n - 1 - position from wrapping
  // below zero.
  if (header.position >= n) return 1;
  const std::uint32_t expected = LayerTables::GetInstance().GetValidity(cursor[n - 1 - header.position]);
  if (expected == header.check) return 0;
  CErrorLog::GetInstance().Report(module, static_cast<int>(expected), static_cast<int>(header.check),
                                  "数据有效性层检测到无效的数据!", CErrorLog::kFileOnly);
  return 1;
}

int CLayerDataValidity::DV_C_OnParsing(CParseLayerBase* layer, sock::CSocketBase* socket,
                                       unsigned char*& cursor, int& length, CRUnpackParams*, int) {
  return Check(layer, socket, cursor, length, "CLayerDataValidity::DV_C_OnParsing(...)");
}

int CLayerDataValidity::DV_S_OnParsing(CParseLayerBase* layer, sock::CSocketBase* socket,
                                       unsigned char*& cursor, int& length, CRUnpackParams*, int) {
  return Check(layer, socket, cursor, length, "CLayerDataValidity::DV_S_OnParsing(...)");
}
