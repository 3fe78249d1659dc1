/*
 * Scrambles outgoing bytes in place with a randomly chosen window of the shared key table, and
 * reverses this on arrival. The header names the window and stays readable, since the receiver
 * needs it to pick the same key bytes. Both ends must therefore have built LayerTables from the
 * same seed.
 */
#include "socket/LayerDataEncrypt.h"

#include "platform/kernel/Crt.h"
#include "platform/kernel/Thread.h"
#include "platform/kernel/Time.h"
#include "socket/DataScrambler.h"
#include "socket/LayerHeaders.h"
#include "socket/LayerTables.h"

using namespace sock::wire;

namespace {

CParseLayerBase::FunctionTable EncryptTable() {
  CParseLayerBase::FunctionTable table;
  table.C_OnParsing = &CLayerDataEncrypt::DE_OnParsing;
  table.C_OnPacking = &CLayerDataEncrypt::DE_OnPacking;
  table.S_OnParsing = &CLayerDataEncrypt::DE_OnParsing;
  table.S_OnPacking = &CLayerDataEncrypt::DE_OnPacking;
  return table;
}

// Returns 0 to 239, the remainder of a draw divided by 240: a draw of 1000 gives 40. Threads that
// start in the same tick still get different seeds, because multiplying distinct 32-bit ids by an
// odd constant keeps them distinct.
std::uint32_t DrawWindow() {
  // Each sending thread draws from its own generator (never the process-wide one).
  thread_local crt::RandGen generator(GetTickCount() ^ (GetCurrentThreadId() * 2654435761u));
  return static_cast<std::uint32_t>(generator.Next()) % (LayerTables::kMaxWindow + 1);
}

}  // namespace

CLayerDataEncrypt::CLayerDataEncrypt() : CParseLayerBase(DFLayerName_DataEncrypt, EncryptTable()) {}

CLayerDataEncrypt& CLayerDataEncrypt::GetInstance() {
  static CLayerDataEncrypt layer;
  return layer;
}

int CLayerDataEncrypt::DE_OnPacking(CParseLayerBase* layer, sock::CSocketBase* socket,
                                    unsigned char*& cursor, int& length, const unsigned char*, int,
                                    CRPackParams*, int) {
  if (!layer || !socket || !cursor) return 1;
  const std::uint32_t window = DrawWindow();
  unsigned char key[LayerTables::kKeyWindow];
  LayerTables::GetInstance().CopyKey(window, key);
  CDataScrambler scrambler;
  // Must run before the header is stored: it covers everything packed so far, including inner
  // headers, but not this one. A length of 100 leaves as 112.
  scrambler.Encrypt(cursor, length, nullptr, key);
  ScrambleHeader header;
  header.head = {DFLayerName_DataEncrypt, 0, sizeof(ScrambleHeader)};
  header.window = window;
  header.keyLength = LayerTables::kKeyWindow;
  header.mode = 1;
  cursor -= sizeof header;
  Store(cursor, header);
  length += sizeof header;
  return 0;
}

int CLayerDataEncrypt::DE_OnParsing(CParseLayerBase* layer, sock::CSocketBase* socket,
                                    unsigned char*& cursor, int& length, CRUnpackParams*, int) {
  if (!layer || !socket || !cursor) return 1;
  if (length < 3) return 1;
  if (!(cursor[0] & DFLayerName_DataEncrypt)) return 0;
  if (cursor[1] != 0) return 1;
  if (!HeaderIs(cursor, length, sizeof(ScrambleHeader))) return 1;
  const ScrambleHeader header = Load<ScrambleHeader>(cursor);
  cursor += sizeof header;
  length -= sizeof header;
  if (header.mode == 1) {
    // CopyKey would clamp a larger window to 239 and yield the wrong key, so the frame is refused
    // here. The header is already stripped by then.
    if (header.window > LayerTables::kMaxWindow) return 1;
    unsigned char key[LayerTables::kKeyWindow];
    LayerTables::GetInstance().CopyKey(header.window, key);
    CDataScrambler scrambler;
    scrambler.Decrypt(cursor, length, nullptr, key);
  }
  return 0;
}
