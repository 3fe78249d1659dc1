/*
 * Lets a client estimate the server's clock from timed requests and answers. The client sends a
 * request on connecting and later slips one into its outgoing data at intervals; the server
 * returns the client's time together with its own. From each answer the client measures the round
 * trip, and it keeps the offset from the shortest one. Frames with nothing to ask carry a
 * pass-through header that is merely stripped. The measurements live in the layer object, so
 * sockets using the same layer share them.
 */
#include "socket/LayerTimeSynchronal.h"

#include <cstring>

#include "base/HighResClock.h"
#include "socket/LayerHeaders.h"
#include "socket/SocketBase.h"

using namespace sock::wire;

namespace {

// Only the client gets a connect handler, because the client starts the exchange and the server
// just answers.
CParseLayerBase::FunctionTable TimeTable() {
  CParseLayerBase::FunctionTable table;
  table.C_OnConnect = &CLayerTimeSynchronal::TS_C_OnConnect;
  table.C_OnParsing = &CLayerTimeSynchronal::TS_C_OnParsing;
  table.C_OnPacking = &CLayerTimeSynchronal::TS_C_OnPacking;
  table.S_OnParsing = &CLayerTimeSynchronal::TS_S_OnParsing;
  table.S_OnPacking = &CLayerTimeSynchronal::TS_S_OnPacking;
  return table;
}

double Now() { return HighResClock::GetInstance().Sample(); }
// Rounds the clock to float precision. Client packing and answer handling use it, while the
// connect request and the server's answer carry the unrounded value.
double NowSingle() { return static_cast<double>(static_cast<float>(Now())); }

// The cast is unchecked: these handlers may only be called with a CLayerTimeSynchronal.
CLayerTimeSynchronal* AsTime(CParseLayerBase* layer) {
  return static_cast<CLayerTimeSynchronal*>(layer);
}

}  // namespace

CLayerTimeSynchronal::CLayerTimeSynchronal()
    : CParseLayerBase(DFLayerName_TimeSynchronal, TimeTable()) {}

CLayerTimeSynchronal& CLayerTimeSynchronal::GetInstance() {
  static CLayerTimeSynchronal layer;
  return layer;
}

// The lock keeps an answer being handled on another thread from mixing its values with the reset
// ones.
void CLayerTimeSynchronal::ResetMeasurements() {
  std::lock_guard<std::mutex> guard(m_answerLock);
  m_lastRoundTrip.store(0.0);
  m_offset.store(0.0);
  m_smallestRoundTrip.store(kNoRoundTrip);
}

bool CLayerTimeSynchronal::TS_C_OnConnect(CParseLayerBase* layer, sock::CSocketBase* socket,
                                          unsigned int user) {
  if (!layer || !socket) return false;
  CLayerTimeSynchronal* time = AsTime(layer);
  // State is cleared before the request leaves, so a quick answer cannot be wiped out by the
  // reset.
  time->SetDone(0);
  time->ResetMeasurements();
  const double now = Now();
  time->m_lastRequestTime.store(now);
  TimeHeader request;
  request.head = {DFLayerName_TimeSynchronal, 0, sizeof(TimeHeader)};
  request.clientTime = now;
  unsigned char bytes[sizeof request];
  Store(bytes, request);
  return socket->_SendData(bytes, sizeof bytes, user, 1) == static_cast<int>(sizeof bytes);
}

int CLayerTimeSynchronal::TS_C_OnPacking(CParseLayerBase* layer, sock::CSocketBase* socket,
                                         unsigned char*& cursor, int& length, const unsigned char*,
                                         int, CRPackParams*, int) {
  if (!layer || !socket || !cursor) return 1;
  CLayerTimeSynchronal* time = AsTime(layer);
  const double now = NowSingle();
  TimeHeader header;
  header.head = {DFLayerName_TimeSynchronal, 2, sizeof(TimeHeader)};
  // The default is a pass-through header with an unused time. It has the same 11 bytes as a
  // request, so only the sub-type and time change below.
  header.clientTime = 0.0;
  double last = time->m_lastRequestTime.load();
  // One request per interval even when several threads pack at once.
  if (now - last > kRequestInterval && time->m_lastRequestTime.compare_exchange_strong(last, now)) {
    header.head.subType = 0;
    header.clientTime = now;
  }
  cursor -= sizeof header;
  Store(cursor, header);
  length += sizeof header;
  return 0;
}

int CLayerTimeSynchronal::TS_C_OnParsing(CParseLayerBase* layer, sock::CSocketBase* socket,
                                         unsigned char*& cursor, int& length, CRUnpackParams*, int) {
  if (!layer || !socket || !cursor) return 1;
  if (length < 3) return 1;
  if (!(cursor[0] & DFLayerName_TimeSynchronal)) return 0;
  CLayerTimeSynchronal* time = AsTime(layer);
  const double now = NowSingle();
  switch (cursor[1]) {
    case 1: {
      if (!HeaderIs(cursor, length, sizeof(TimeAnswer))) return 1;
      const TimeAnswer answer = Load<TimeAnswer>(cursor);
      const double roundTrip = now - answer.clientTime;
      bool better;
      double offset;
      {
        std::lock_guard<std::mutex> guard(time->m_answerLock);
        time->m_lastRoundTrip.store(roundTrip);
        better = roundTrip < time->m_smallestRoundTrip.load();
        if (better) {
          // Assumes the server read its clock halfway through the round trip. Sent at 10.0,
          // answered with 50.1 and received at 10.2, the round trip is 0.2 and the offset 0.1 +
          // 10.0 - 50.1 = -40.0, so the server's time is now 10.2 + 40.0 = 50.2. A shorter round
          // trip leaves less room for error, so longer or equal ones do not replace the offset.
          offset = roundTrip * 0.5 + answer.clientTime - answer.serverTime;
          time->m_offset.store(offset);
          time->m_smallestRoundTrip.store(roundTrip);
        }
      }
      // Called after the lock is released, so the callback may itself reset the measurements
      // without deadlocking.
      if (better) socket->OnServerTimeChange(static_cast<float>(Now() - offset));
      time->SetDone(1);
      // A good answer also returns 1: the server sends it as a record of its own, with no payload
      // to pass on.
      return 1;
    }
    case 2:
      if (!PassThroughFits(cursor, length)) return 1;
      // Length must be reduced first, because cursor[2] is a different byte once cursor has moved.
      // The header's own length is used since the server's pass-through has 3 bytes and the
      // client's 11.
      length -= cursor[2];
      cursor += cursor[2];
      return 0;
    default:
      return 1;
  }
}

int CLayerTimeSynchronal::TS_S_OnParsing(CParseLayerBase* layer, sock::CSocketBase* socket,
                                         unsigned char*& cursor, int& length, CRUnpackParams*, int) {
  if (!layer || !socket || !cursor) return 1;
  if (length < 3) return 1;
  if (!(cursor[0] & DFLayerName_TimeSynchronal)) return 0;
  CLayerTimeSynchronal* time = AsTime(layer);
  switch (cursor[1]) {
    case 0: {
      if (!HeaderIs(cursor, length, sizeof(TimeHeader))) return 1;
      const TimeHeader request = Load<TimeHeader>(cursor);
      TimeAnswer answer;
      answer.head = {DFLayerName_TimeSynchronal, 1, sizeof(TimeAnswer)};
      // Returned unchanged, so the client can measure the round trip on its own clock without
      // remembering its requests.
      answer.clientTime = request.clientTime;
      answer.serverTime = Now() - time->m_serverOffset.load();
      unsigned char bytes[sizeof answer];
      Store(bytes, answer);
      socket->_SendData(bytes, sizeof bytes, 0, 1);
      length -= sizeof request;
      cursor += sizeof request;
      return 0;  // the data that came with the request is delivered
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

// The server never asks for the time, so its data carries just the 3-byte head, which
// TS_C_OnParsing strips.
int CLayerTimeSynchronal::TS_S_OnPacking(CParseLayerBase* layer, sock::CSocketBase* socket,
                                         unsigned char*& cursor, int& length, const unsigned char*,
                                         int, CRPackParams*, int) {
  if (!layer || !socket || !cursor) return 1;
  const unsigned char passThrough[3] = {DFLayerName_TimeSynchronal, 2, 3};
  cursor -= sizeof passThrough;
  std::memcpy(cursor, passThrough, sizeof passThrough);
  length += sizeof passThrough;
  return 0;
}
