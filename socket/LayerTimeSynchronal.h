#pragma once
// CLayerTimeSynchronal: the time-synchronisation layer (id 8). A client piggybacks a
// request on a data frame at most every 3 seconds (else an 11-byte pass-through header);
// the server answers each request with a 19-byte header echoing the client's time and
// adding its own; the client keeps the offset (local clock minus server clock) of the
// answer with the shortest round trip. Clock readings are HighResClock seconds.
//
// Threads: packing on sending threads, answers on receive threads. Every value is an
// atomic; an answer updates the round trips and the offset together under the layer's
// lock, so GetOffset always reads the offset of one answer.

#include <atomic>
#include <mutex>

#include "socket/ParseLayerBase.h"

class CLayerTimeSynchronal : public CParseLayerBase {
 public:
  // 3e38 rounded to single precision: the smallest round trip before the first answer.
  static constexpr double kNoRoundTrip = static_cast<double>(3e38f);
  static constexpr double kRequestInterval = 3.0;

  CLayerTimeSynchronal();
  void SetLayerName(std::uint32_t flags) override { StoreLayerName(flags); }

  static CLayerTimeSynchronal& GetInstance();

  double GetLastRoundTrip() const { return m_lastRoundTrip.load(); }
  double GetSmallestRoundTrip() const { return m_smallestRoundTrip.load(); }
  double GetOffset() const { return m_offset.load(); }
  double GetLastRequestTime() const { return m_lastRequestTime.load(); }
  double GetServerOffset() const { return m_serverOffset.load(); }
  void SetServerOffset(double offset) { m_serverOffset.store(offset); }

  static bool TS_C_OnConnect(CParseLayerBase* layer, sock::CSocketBase* socket, unsigned int user);
  static int TS_C_OnPacking(CParseLayerBase* layer, sock::CSocketBase* socket,
                            unsigned char*& cursor, int& length, const unsigned char* payload,
                            int payloadLength, CRPackParams* params, int reserved);
  static int TS_C_OnParsing(CParseLayerBase* layer, sock::CSocketBase* socket,
                            unsigned char*& cursor, int& length, CRUnpackParams* params,
                            int reserved);
  static int TS_S_OnParsing(CParseLayerBase* layer, sock::CSocketBase* socket,
                            unsigned char*& cursor, int& length, CRUnpackParams* params,
                            int reserved);
  static int TS_S_OnPacking(CParseLayerBase* layer, sock::CSocketBase* socket,
                            unsigned char*& cursor, int& length, const unsigned char* payload,
                            int payloadLength, CRPackParams* params, int reserved);

 private:
  void ResetMeasurements();

  std::atomic<double> m_lastRoundTrip{0.0};
  std::atomic<double> m_smallestRoundTrip{kNoRoundTrip};
  std::atomic<double> m_offset{0.0};
  std::atomic<double> m_lastRequestTime{0.0};
  std::atomic<double> m_serverOffset{0.0};
  std::mutex m_answerLock;
};
