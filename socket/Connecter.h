#pragma once
// sock::CConnecter: one server-side connection of sock::IOCPBase. Connecters are made in
// batches by the server (CreateConnecter), bound to a connection slot, and reused: a
// closed connecter returns to state 1 and its slot to the free list once no operation of
// the old connection can reach it.
//
// State: 1 not connected, 2 connected ("DFConnecterState_Connected"), 3 to be closed (the
// next send or idle sweep closes it). Frames are packed and unpacked with the server-side
// entries of the process-wide layers and the server's layer flags.
//
// A connecter with a parsing hook and no connection serves as a local end: what is sent to
// it goes to the hook, and its Close tells the hook (no data, flag 1).
//
// Threads: _OnParsing, OnParsing, OnParsingBigData, OnAccepted, OnClose run on the
// server's worker threads, one completion of a connection at a time. SendData and Close
// may be called from any thread; exactly one Close of a connection closes its socket and
// calls OnClose.

#include <atomic>
#include <cstdint>

#include "base/String.h"
#include "platform/net/WinSock.h"
#include "socket/KernelHandle.h"
#include "socket/PerHandleContext.h"
#include "socket/PerIoContext.h"
#include "socket/SocketBase.h"

namespace sock {

class CConnecter;

// The parsing hook: a target and a function taking (data, length, connecter, flag); flag 1
// with no data tells of a close.
struct TOnParsingFunc {
  using Func = int (*)(void* target, const unsigned char* data, int length, CConnecter* connecter,
                       int flag);
  void* target = nullptr;
  Func func = nullptr;
  bool IsSet() const { return func != nullptr; }
  int operator()(const unsigned char* data, int length, CConnecter* connecter, int flag) const {
    return func ? func(target, data, length, connecter, flag) : 0;
  }
};

class CConnecter : public CSocketBase {
 public:
  static constexpr int kMaxSendSize = 7163;
  static constexpr std::uint8_t kStateNotConnected = 1;
  static constexpr std::uint8_t kStateConnected = 2;  // DFConnecterState_Connected
  static constexpr std::uint8_t kStateToClose = 3;

  explicit CConnecter(IOCPBase* server);
  ~CConnecter() override;

  // The device interface.
  int SendData(const unsigned char* data, int length, unsigned int user) override;
  int GetLayerName() override;
  int GetState() override { return m_state.load(); }
  void SetState(int state) override { m_state.store(static_cast<std::uint8_t>(state)); }
  int _OnParsing(const unsigned char* data, int length, unsigned int user) override;
  int _SendData(const unsigned char* data, int length, unsigned int user,
                unsigned char headerCount) override;
  int OnParsingBigData(CRBigDataBufferInfo* record, unsigned int user) override;
  int SendBigData(const unsigned char* data, int length, unsigned int user) override;

  // Hooks for pooled reuse: Construct when the slot is taken for a connection, Destruct
  // when it returns to the free list.
  virtual void Construct() {}
  virtual void Destruct() {}
  // Before the connection is taken: false refuses it (closed at once).
  virtual bool OnAcceptPre(const char* ip, unsigned short port) { return true; }
  // After the frames that came with the accept: the bytes left over.
  virtual bool OnAccepted(const unsigned char* data, int length, const char* ip,
                          unsigned short port) {
    return true;
  }
  virtual int OnError(const unsigned char* data, int length, int code) { return length; }
  // Sends a context packed by IOCPBase::PackageSendData (its pending count grows by one).
  virtual int SendPackage(_PER_IO_CONTEXT* context);
  // Sends a context the caller filled (frame in m_wsaBuf, its length in m_nHeld).
  virtual int SendData(ULONG_PTR context);
  virtual int GetMaxSendSize() { return kMaxSendSize; }
  virtual int Close(CECloseMode mode);

  // Takes the accepted connection: 0, -1 bad arguments, -2 already connected, -3 the
  // accept context could not be updated.
  int Accepted(SOCKET s, const SOCKET* listening, const sockaddr_in* peer, bool withData);
  // Marks data now (state 2 only).
  void ActiveData();
  // Seconds without data (since the accept when none came); -1 when not connected.
  float GetTimeOfNoData();
  // Clock seconds of the accept (0 when not connected).
  float GetAcceptTime() const { return m_acceptTime.load(); }
  MTS::_String GetClientIP();
  unsigned short GetClientPort();
  void StartSend();
  void EndSend();
  void SetHandleContext(_PER_HANDLE_CONTEXT* handle) { m_pHandle = handle; }
  _PER_HANDLE_CONTEXT* GetHandleContext() const { return m_pHandle; }
  TOnParsingFunc& GetOnParsingFunc() { return m_onParsing; }
  IOCPBase* GetServer() const { return m_pServer; }
  SOCKET GetSocket() const { return m_socket.load(); }

 private:
  // Packs (or frames unpacked when raw) and sends one frame from a fresh context.
  int PostFrame(const unsigned char* data, int length, bool raw, unsigned char headerCount,
                const CRPackParams* params, const char* module);
  // The send of a filled context; `shared` for a context of several connections.
  int Post(_PER_IO_CONTEXT* context, bool shared, const char* module);

  TOnParsingFunc m_onParsing;
  std::atomic<SOCKET> m_socket{INVALID_SOCKET};
  std::atomic<std::uint8_t> m_state{kStateNotConnected};
  // The peer as the accept gave it; written by the accepting worker before state 2.
  std::atomic<ULONG> m_peerAddress{0};
  std::atomic<USHORT> m_peerPort{0};
  std::atomic<float> m_acceptTime{0.0f};
  std::atomic<float> m_lastDataTime{0.0f};
  std::atomic<int> m_inSend{0};
  IOCPBase* m_pServer;
  _PER_HANDLE_CONTEXT* m_pHandle = nullptr;
  KernelHandle m_hSendIdle;  // manual reset, signalled while no thread is inside a send
};

}  // namespace sock
