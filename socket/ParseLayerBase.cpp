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
  if (m_event) CloseHandle(m_event);
}

void CParseLayerBase::SetLayerName(std::uint32_t flags) {
  std::lock_guard<std::mutex> guard(m_chainLock);
  if (flags == GetLayerName()) return;
  StoreLayerName(flags);
  m_pPrev = nullptr;
  std::unique_ptr<CParseLayerBase> old = std::move(m_next);
  m_pLast = this;
  old.reset();
  if (flags & DFLayerName_DataValidity) Append(std::make_unique<CLayerDataValidity>());
  if (flags & DFLayerName_DataEncrypt) Append(std::make_unique<CLayerDataEncrypt>());
  if (flags & DFLayerName_TimeSynchronal) Append(std::make_unique<CLayerTimeSynchronal>());
  if (flags & DFLayerName_Bridges) Append(std::make_unique<CLayerBridges>());
}

void CParseLayerBase::Append(std::unique_ptr<CParseLayerBase> layer) {
  CParseLayerBase* last = m_pLast;
  layer->m_pPrev = last;
  m_pLast = layer.get();
  last->m_next = std::move(layer);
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
  state->m_done.store(0);
  ResetEvent(state->m_event);
  // Awaiting before the hello goes out: the answer may come before the wait starts.
  state->m_awaiting.store(true);
  const unsigned char hello[3] = {DFLayerName_Shake, 0, 3};
  if (socket->_SendData(hello, 3, user, 1) != 3) {
    state->m_awaiting.store(false);
    return false;
  }
  const DWORD waited = WaitForSingleObject(state->m_event, kShakeTimeoutMs);
  state->m_awaiting.store(false);
  if (waited != WAIT_OBJECT_0) return false;
  return state->m_done.load() == 1;
}

int CParseLayerBase::Shake_C_OnParsing(CParseLayerBase* layer, sock::CSocketBase* socket,
                                       unsigned char*& cursor, int& length, CRUnpackParams* params,
                                       int reserved) {
  if (!layer || !socket || !cursor) return 1;
  if (length < 3) return 1;
  if (!(cursor[0] & DFLayerName_Shake)) return 0;
  switch (cursor[1]) {
    case 1: {
      if (!HeaderIs(cursor, length, sizeof(ShakeAnswer))) return 1;
      CParseLayerBase* state = ShakeStateOf(layer, socket);
      // An answer nobody waits for (late, repeated, unasked) changes nothing.
      if (!state->m_awaiting.exchange(false)) return 1;
      const ShakeAnswer answer = Load<ShakeAnswer>(cursor);
      layer->SetLayerName(answer.flags);
      BuildLayerTables(answer.seed);
      state->m_done.store(1);
      SetEvent(state->m_event);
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
      answer.flags = layer->GetLayerName();
      answer.seed = LayerTables::GetInstance().GetSeed();
      unsigned char bytes[sizeof answer];
      Store(bytes, answer);
      socket->_SendData(bytes, sizeof bytes, 0, 1);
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
