#pragma once
// sock::IOCPBase: the completion-port server. It listens on a TCP port, keeps accepts
// posted (each completes with the client's first data), takes completions on a pool of
// 2 x processors + 2 worker threads (or as many as SetWorkerCount asks), cuts frames from each connection's bytes and hands
// them to one sock::CConnecter per connection; an accept thread posts more accepts when
// they run out and sweeps connections that never send or fall silent.
//
// State: 0 constructed, 1 after Init, 2 listening after StartServer.
//
// Each connection keeps exactly one receive posted, so its frames are handled in order by
// one worker at a time. A frame head announcing more than 8187 bytes is logged and exactly
// its frame is skipped (sock::CutFrames).
//
// Threads: Init, StartServer and the destructor on the owner's thread; SendMulSocket,
// PackageSendData and the connecters' sends from any thread; the virtual hooks on the
// workers. Teardown: a class deriving from this one calls StopServer() first in its
// destructor, so that no worker calls into a half-destroyed object (a second call does
// nothing).

#include <atomic>
#include <memory>
#include <vector>

#include "base/ArrayAlloc.h"
#include "base/DLinkList.h"
#include "platform/net/WinSock.h"
#include "socket/Connecter.h"
#include "socket/IoContextStore.h"
#include "socket/KernelHandle.h"
#include "socket/ParseLayerBase.h"
#include "socket/PerHandleContext.h"

namespace sock {

class IOCPBase {
 public:
  static constexpr int kBacklog = 32;
  static constexpr int kAcceptsPerPost = 10;
  static constexpr DWORD kAcceptWaitMs = 30000;
  static constexpr DWORD kSilentAcceptSeconds = 30;
  static constexpr float kIdleSeconds = 60.0f;
  static constexpr double kIdleCheckSeconds = 120.0;
  static constexpr unsigned long kInitialConnecters = 12;
  static constexpr unsigned long kMoreConnecters = 6;
  // Room after an accept's data for the two addresses.
  static constexpr DWORD kAddressField = sizeof(sockaddr_in) + 16;

  IOCPBase();
  virtual ~IOCPBase();
  IOCPBase(const IOCPBase&) = delete;
  IOCPBase& operator=(const IOCPBase&) = delete;

  // Makes up to count connecters bound to this server into out; returns how many.
  virtual unsigned long CreateConnecter(CConnecter** out, unsigned long count);
  // A connection from ip:port is about to be taken: false refuses it.
  virtual bool BeforeAccept(const char* ip, unsigned short port) { return true; }
  // A frame that came with an accept (head included): false skips it.
  virtual bool BeforeParse(const unsigned char* frame, int length) { return true; }

  // 0; -1 not in state 0 or no completion port; -2 a worker did not start; InitWinsock's
  // failure minus 10; -21 no connecters.
  int Init(unsigned long layerFlags);
  // The size of the worker pool Init starts; 0 (the default): 2 x processors + 2. Before Init.
  void SetWorkerCount(int count) { m_workerCount = count > 0 ? count : 0; }
  // address in host order (INADDR_ANY, INADDR_LOOPBACK); port 0 lets the system choose one
  // (GetPort tells which). 0; -1 not in state 1; -2 bind; -3 listen; -4, -5 the accept
  // event; -7 fewer accepts posted; -8, -9 the accept thread.
  int StartServer(unsigned short port, long address);
  // The port being listened on; 0 before StartServer succeeded.
  unsigned short GetPort() const { return m_port.load(); }
  // Sends one packed frame to every connecter of the list; returns the list's size.
  int SendMulSocket(const unsigned char* data, int length, const std::vector<CConnecter*>& connecters);
  // One context holding the packed frame, its pending count 1; null when not listening,
  // for a length outside 1 to 8187, or without a context.
  _PER_IO_CONTEXT* PackageSendData(const unsigned char* data, int length);
  // Drops one user of a shared context; the last frees it.
  void UnPackageSendData(_PER_IO_CONTEXT* context);
  void SetCurrTime(float serverTime);
  // Closes posted accepts whose client has sent nothing for more than 30 seconds.
  int CheckAcceptExList();
  // Closes connections silent for 60 seconds or more (and those in state 3).
  int CheckConnectedList();
  int DoAcceptEx(int count);
  // Posts the connection's receive into the free part of the context's buffer; false when
  // it could not be posted (the connection is then closed and the context freed).
  bool DoWSARecv(_PER_IO_CONTEXT* context);
  SOCKET ReBuildSocket();

  // Connection slots.
  int SH_Create(unsigned long count);
  int SH_Init();
  _PER_HANDLE_CONTEXT* SH_GetFree();
  void SH_EnterFree(_PER_HANDLE_CONTEXT* handle);
  void SH_EnterConnected(_PER_HANDLE_CONTEXT* handle);
  void SH_RmvConnected(_PER_HANDLE_CONTEXT* handle);
  void SH_Release();
  // I/O contexts.
  _PER_IO_CONTEXT* IO_GetFree() { return m_contexts.GetFree(); }
  void IO_EnterFree(_PER_IO_CONTEXT* context) { m_contexts.EnterFree(context); }
  void IO_EnterAcceptEx(_PER_IO_CONTEXT* context) { m_contexts.EnterAccept(context); }
  bool IO_ExitAcceptEx(_PER_IO_CONTEXT* context) { return m_contexts.ExitAccept(context); }
  void IO_EnterRcvList(_PER_IO_CONTEXT* context) { m_contexts.EnterReceive(context); }
  void IO_EnterSndList(_PER_IO_CONTEXT* context) { m_contexts.EnterSend(context); }
  bool IO_RmvSnd(_PER_IO_CONTEXT* context) { return m_contexts.RemoveSend(context); }
  void IO_Release() { m_contexts.Release(); }

  // A send (or the receive, or a close) of a slot has ended; the last frees the slot.
  void ReleaseOperation(_PER_HANDLE_CONTEXT* handle);

  int GetState() const { return m_state.load(); }
  int GetLayerName() const { return m_layerFlags.load(); }
  CParseLayerBase* GetLayerHead() { return &m_layerHead; }
  HANDLE GetCompletionPort() const { return m_hPort.Get(); }
  int GetWorkerCount() const { return static_cast<int>(m_workers.size()); }
  // The connections and their slots now in use.
  std::vector<CConnecter*> GetConnected();
  unsigned GetFreeSlotCount();
  unsigned GetSlotCount();
  const IoContextStore& GetContexts() const { return m_contexts; }

 protected:
  // Stops the accept thread and the workers and closes the listening socket. Idempotent.
  void StopServer();

 private:
  using HandleNode = MTS::_DLinkNode<_PER_HANDLE_CONTEXT>;
  using HandleList = MTLT::_DLinkList<_PER_HANDLE_CONTEXT>;

  // Packs frames of a server with no connection of its own.
  class Packer : public CSocketBase {
   public:
    explicit Packer(IOCPBase* server) : m_pServer(server) {}
    int GetLayerName() override { return m_pServer->GetLayerName(); }

   private:
    IOCPBase* m_pServer;
  };

  static DWORD _CompletionRoutine(void* self);
  static DWORD _AcceptExThread(void* self);
  void WorkerLoop();
  void AcceptLoop();
  int InitWinsock();
  void OnAcceptDone(_PER_IO_CONTEXT* context, DWORD bytes);
  void OnReceiveDone(_PER_IO_CONTEXT* context, DWORD bytes);
  void OnSendDone(_PER_IO_CONTEXT* context, DWORD bytes);
  void OnFailed(_PER_IO_CONTEXT* context, DWORD error);
  // Cuts the context's frames for the connecter (an accept's first offered to BeforeParse).
  void CutFrames(_PER_IO_CONTEXT* context, CConnecter* connecter, bool withAccept);
  // The connection's receive has ended for good: the slot leaves the connected list and
  // the context is freed.
  void EndReceive(_PER_IO_CONTEXT* context);
  static HandleNode* NodeOf(_PER_HANDLE_CONTEXT* handle) { return reinterpret_cast<HandleNode*>(handle); }
  void CloseAcceptSocket(_PER_IO_CONTEXT* context);

  std::atomic<int> m_state{0};
  std::atomic<unsigned short> m_port{0};
  int m_workerCount = 0;
  KernelHandle m_hPort;
  std::atomic<SOCKET> m_listenSocket{INVALID_SOCKET};
  KernelHandle m_hAcceptEvent;  // automatic reset
  KernelHandle m_hAcceptExit;   // manual reset
  KernelHandle m_hAcceptThread;
  std::vector<KernelHandle> m_workers;
  std::atomic<int> m_layerFlags{1};
  CParseLayerBase m_layerHead;
  Packer m_packer{this};
  double m_lastIdleCheck = 0.0;  // accept thread only
  bool m_bStarted = false;       // WSAStartup succeeded
  bool m_bStopped = false;

  IoContextStore m_contexts;
  // Slots: the pool before the lists, which give their nodes back to it.
  MTLT::_ArrayAlloc<HandleNode> m_handlePool;
  HandleList m_freeHandles{&m_handlePool};
  HandleList m_connectedHandles{&m_handlePool};
  std::vector<std::unique_ptr<CConnecter>> m_connecters;  // owned; under m_freeHandles' lock
};

}  // namespace sock
