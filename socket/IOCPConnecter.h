#pragma once
// sock::IOCPConnecter: a TCP client connection driven by a completion port and worker
// threads of its own (for programs that talk to another server without a blocking socket
// and its two threads). It runs the layers of its own chain, so its handshake and
// time-synchronisation state are this connection's alone; the chain is the one the
// server's handshake answer names.
//
// State: 0 constructed, 1 after Init, 2 connected (from a successful connect until Close
// by the program, the peer or an error). A closed connection can connect again.
//
// The connection keeps exactly one receive posted, so its frames are handled in order by
// one worker at a time. A frame head announcing more than 8187 bytes is logged and exactly
// its frame is skipped (sock::CutFrames). The completions of an earlier connection never
// touch a later one.
//
// Threads: Init, ConnectToServer and the destructor on the owner's thread; SendData and
// Close from any thread; OnParsing and OnClose on the workers (OnClose also on the thread
// that calls Close). Teardown: a deriving class calls StopWorkers() first in its destructor.

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/net/WinSock.h"
#include "socket/IoContextStore.h"
#include "socket/KernelHandle.h"
#include "socket/ParseLayerBase.h"
#include "socket/SocketBase.h"

namespace sock {

class IOCPConnecter : public CSocketBase {
 public:
  static constexpr int kMaxSendSize = 7163;

  IOCPConnecter();
  ~IOCPConnecter() override;

  int SendData(const unsigned char* data, int length, unsigned int user) override;
  int _OnParsing(const unsigned char* data, int length, unsigned int user) override;
  int _SendData(const unsigned char* data, int length, unsigned int user,
                unsigned char headerCount) override;
  virtual int GetMaxSendSize() { return kMaxSendSize; }

  // 0 (also when initialised before); -2 no completion port; -3 a worker did not start.
  int Init();
  // 0 connected and handshaken; -1 null host; -2 not in state 1, or the connection failed;
  // -11, -12 the socket could not be made or tied to the port; -3 no I/O context; -6 a
  // layer's exchange failed (the handshake, the first time request): closed again.
  int ConnectToServer(const unsigned char* host, unsigned short port);
  // 0 when not initialised or not connected; else the result of closing the socket.
  int Close(CECloseMode mode);
  // Sends a context the caller filled (frame in m_wsaBuf, its length in m_nHeld).
  int SendData(ULONG_PTR context);
  bool DoWSARecv(_PER_IO_CONTEXT* context);
  // The server's clock through this connection's time layer; 0 without one.
  float GetServerTime();
  // 0, 1 or 2 as above (the device interface's GetState gives 0).
  int GetConnectionState() const { return m_state.load(); }

  _PER_IO_CONTEXT* IO_GetFree() { return m_contexts.GetFree(); }
  void IO_EnterFree(_PER_IO_CONTEXT* context) { m_contexts.EnterFree(context); }
  void IO_EnterRcvList(_PER_IO_CONTEXT* context) { m_contexts.EnterReceive(context); }
  void IO_EnterSndList(_PER_IO_CONTEXT* context) { m_contexts.EnterSend(context); }
  bool IO_RmvSnd(_PER_IO_CONTEXT* context) { return m_contexts.RemoveSend(context); }
  void IO_Release() { m_contexts.Release(); }
  const IoContextStore& GetContexts() const { return m_contexts; }

 protected:
  // Closes the socket (without OnClose) and stops the workers. Idempotent.
  void StopWorkers();

 private:
  static DWORD _Connecter_CompletionRoutine(void* self);
  void WorkerLoop();
  void OnReceiveDone(_PER_IO_CONTEXT* context, DWORD bytes);
  // Frees a context whose operation has ended and, when it belonged to the connection now
  // open, closes that connection.
  void EndOperation(_PER_IO_CONTEXT* context, bool closeAsPeer, bool closeAsSender);
  // Closes the connection only while s is the open one, so that the failure of an earlier
  // connection, or of a send that found none, never closes a connection made since.
  void CloseIfCurrent(SOCKET s, CECloseMode mode);
  int PostFrame(_PER_IO_CONTEXT* context, const char* module);

  std::atomic<int> m_state{0};
  KernelHandle m_hPort;
  std::vector<KernelHandle> m_workers;
  std::atomic<SOCKET> m_socket{INVALID_SOCKET};
  CParseLayerBase m_layerHead;
  std::recursive_mutex m_closeLock;  // OnClose may call Close
  bool m_bStarted = false;           // WSAStartup succeeded
  bool m_bStopped = false;
  IoContextStore m_contexts;
};

}  // namespace sock
