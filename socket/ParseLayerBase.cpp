/*
 * Runs the handshake that opens a connection and keeps the chain of optional layers its outcome
 * selects. The client sends a numbered hello and sleeps on an event; the server replies with its
 * flags and table seed. The client's receive path takes that answer, rebuilds the chain, builds
 * the tables and only then wakes the sleeper, so a successful connect finds both ready. Sender and
 * receiver must look up the waiting state the same way, through ShakeStateOf, or the answer would
 * wake nobody.
 */
#include "socket/ParseLayerBase.h"

#include "platform/kernel/Sync.h"
#include "socket/LayerBridges.h"
#include "socket/LayerDataEncrypt.h"
#include "socket/LayerDataValidity.h"
#include "socket/LayerHeaders.h"
#include "socket/LayerTables.h"
#include "socket/LayerTimeSynchronal.h"
#include "socket/SocketBase.h"

using namespace sock::wire;

namespace {

CParseLayerBase::FunctionTable ShakeTable() {
  CParseLayerBase::FunctionTable table;
  table.C_OnConnect = &CParseLayerBase::Shake_C_OnConnect;
  table.C_OnParsing = &CParseLayerBase::Shake_C_OnParsing;
  table.C_OnPacking = &CParseLayerBase::Shake_OnPacking;
  table.S_OnParsing = &CParseLayerBase::Shake_S_OnParsing;
  table.S_OnPacking = &CParseLayerBase::Shake_OnPacking;
  return table;
}

}  // namespace

CParseLayerBase::CParseLayerBase() : CParseLayerBase(0, ShakeTable()) {}

CParseLayerBase::CParseLayerBase(std::uint32_t layerId, const FunctionTable& funcs)
    : m_layerName(layerId), m_event(CreateEventA(nullptr, TRUE, FALSE, nullptr)), m_funcs(funcs) {}

CParseLayerBase::~CParseLayerBase() {
  m_next.reset();  // the layers chained after this one
}

void CParseLayerBase::SetLayerName(std::uint32_t flags) {
  std::unique_ptr<CParseLayerBase> old;
  {
    std::lock_guard<std::recursive_mutex> guard(m_chainLock);
    // Equal flags leave the present layers, and whatever state they hold, untouched.
    if (flags == GetLayerName()) return;
    std::unique_ptr<CParseLayerBase> first;
    CParseLayerBase* last = this;
    // Appends behind the last layer. The first one is parked in `first` instead of m_next, so the
    // old chain stays linked until the new one is complete.
    auto append = [&](std::unique_ptr<CParseLayerBase> layer) {
      layer->m_pPrev = last;
      CParseLayerBase* added = layer.get();
      if (last == this) {
        first = std::move(layer);
      } else {
        last->m_next = std::move(layer);
      }
      last = added;
    };
    if (flags & DFLayerName_DataValidity) append(std::make_unique<CLayerDataValidity>());
    if (flags & DFLayerName_DataEncrypt) append(std::make_unique<CLayerDataEncrypt>());
    if (flags & DFLayerName_TimeSynchronal) append(std::make_unique<CLayerTimeSynchronal>());
    if (flags & DFLayerName_Bridges) append(std::make_unique<CLayerBridges>());
    StoreLayerName(flags);
    m_pPrev = nullptr;
    old = std::move(m_next);
    m_next = std::move(first);
    m_pLast = last;
  }
  // The old layers go outside the lock; no walker can hold them (walks hold the lock).
}

CParseLayerBase* CParseLayerBase::FindLayer(std::uint32_t id) {
  for (CParseLayerBase* layer = this; layer; layer = layer->GetNext()) {
    // The head is skipped because its name holds a flag set, not an id: a head with only the time
    // flag (8) would otherwise pass for layer 8.
    if (layer != this && layer->GetLayerName() == id) return layer;
  }
  return nullptr;
}

CParseLayerBase& CParseLayerBase::GetShakeLayer() {
  static CParseLayerBase layer;
  return layer;
}

CParseLayerBase* CParseLayerBase::ShakeStateOf(CParseLayerBase* layer, sock::CSocketBase* socket) {
  CParseLayerBase* head = socket->GetLayerHead();
  return head ? head : layer;
}

bool CParseLayerBase::Shake_C_OnConnect(CParseLayerBase* layer, sock::CSocketBase* socket,
                                        unsigned int user) {
  if (!layer || !socket) return false;
  CParseLayerBase* state = ShakeStateOf(layer, socket);
  std::uint32_t ticket = state->m_exchange.fetch_add(1) + 1;
  // The counter wraps: after 0xFFFFFFFF the sum is 0, so one more number is drawn.
  if (ticket == 0) ticket = state->m_exchange.fetch_add(1) + 1;  // 0 means none
  state->m_done.store(0);
  // The event is manual-reset, so a signal left from an earlier exchange would end this wait at
  // once.
  ResetEvent(state->m_event.Get());
  // Awaiting before the hello goes out: the answer may come before the wait starts.
  state->m_awaiting.store(ticket);
  const unsigned char hello[3] = {DFLayerName_Shake, 0, 3};
  // When the hello did not go out whole there is no wait, which could only run to its timeout. The
  // wait's own result is not used: a cancel sets the same event, and only m_answered tells an
  // answer from a cancel or a timeout.
  if (socket->_SendData(hello, 3, user, 1) == 3) WaitForSingleObject(state->m_event.Get(), kShakeTimeoutMs);
  // Only this exchange's own wait is withdrawn; a newer one keeps waiting for its answer.
  std::uint32_t mine = ticket;
  // A failed exchange overwrites its first argument, hence the copy: the return still needs the
  // ticket.
  state->m_awaiting.compare_exchange_strong(mine, 0);
  return state->m_answered.load() == ticket;
}

void CParseLayerBase::CancelHandshake() {
  // Taking the ticket by exchange means that either this or an arriving answer gets it, not both.
  // m_answered stays as it was, so the woken connect returns false.
  if (m_awaiting.exchange(0) != 0) SetEvent(m_event.Get());
}

int CParseLayerBase::Shake_C_OnParsing(CParseLayerBase* layer, sock::CSocketBase* socket,
                                       unsigned char*& cursor, int& length, CRUnpackParams* params,
                                       int reserved) {
  if (!layer || !socket || !cursor) return 1;
  if (length < 3) return 1;
  if (!(cursor[0] & DFLayerName_Shake)) return 0;
  // The second byte is the kind: 0 a hello, 1 its answer, 2 a pass-through header in front of
  // other data. A client does not accept a hello, nor a server an answer.
  switch (cursor[1]) {
    case 1: {
      if (!HeaderIs(cursor, length, sizeof(ShakeAnswer))) return 1;
      CParseLayerBase* state = ShakeStateOf(layer, socket);
      // An answer nobody waits for (late, repeated, unasked) changes nothing.
      const std::uint32_t ticket = state->m_awaiting.exchange(0);
      if (ticket == 0) return 1;
      const ShakeAnswer answer = Load<ShakeAnswer>(cursor);
      // The flags go to the layer this entry was called on, which can differ from the state object
      // that carries the wait.
      layer->SetLayerName(answer.flags);
      BuildLayerTables(answer.seed);
      state->m_done.store(1);
      state->m_answered.store(ticket);
      SetEvent(state->m_event.Get());
      return 1;
    }
    case 2:
      if (!PassThroughFits(cursor, length)) return 1;
      // The length must shrink before the cursor moves, since both read the header's size through
      // the cursor. With 20 bytes left and a size byte of 3, 17 remain.
      length -= cursor[2];
      cursor += cursor[2];
      return 0;
    default:
      return 1;
  }
}

int CParseLayerBase::Shake_S_OnParsing(CParseLayerBase* layer, sock::CSocketBase* socket,
                                       unsigned char*& cursor, int& length, CRUnpackParams* params,
                                       int reserved) {
  if (!layer || !socket || !cursor) return 1;
  if (length < 3) return 1;
  if (!(cursor[0] & DFLayerName_Shake)) return 0;
  switch (cursor[1]) {
    case 0: {
      if (!HeaderIs(cursor, length, 3)) return 1;
      ShakeAnswer answer;
      answer.head = {DFLayerName_Shake, 1, sizeof(ShakeAnswer)};
      // The flags configured for this server: its own chain head's when the connection has
      // one (a server connecter shares its server's), else this layer's.
      answer.flags = ShakeStateOf(layer, socket)->GetLayerName();
      answer.seed = LayerTables::GetInstance().GetSeed();
      unsigned char bytes[sizeof answer];
      Store(bytes, answer);
      socket->_SendData(bytes, sizeof bytes, 0, 1);
      // The hello ends here: stopping keeps it from being delivered as payload.
      return 1;
    }
    case 2:
      if (!PassThroughFits(cursor, length)) return 1;
      length -= cursor[2];
      cursor += cursor[2];
      return 0;
    default:
      return 1;
  }
}

int CParseLayerBase::Shake_OnPacking(CParseLayerBase*, sock::CSocketBase*, unsigned char*&, int&,
                                     const unsigned char*, int, CRPackParams*, int) {
  return 1;  // the handshake writes no header into data frames
}
