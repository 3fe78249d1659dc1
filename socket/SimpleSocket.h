#pragma once
// sock::CSimpleSocket: the TCP client of every connection of the program. A blocking
// socket with a receive thread that cuts frames out of the stream, unpacks their layers
// and hands each payload to OnParsing; a send path that packs and writes from the
// caller's thread; and a send thread with a queue of ready frames (ThreadSend).
//
// State: 0 not initialised, 1 initialised and not connected, 2 connected. A connection
// holds the connect lock from ConnectToServer until the receive thread sees it end, so a
// second connect on a connected socket waits 3000 ms and returns -2.
//
// Threads:
// - Init, ConnectToServer, Close, SendData, ThreadSend and the other send calls: any
//   thread (the lobby's UI thread, the framework's timer thread). Frames of one socket
//   never interleave: BaseSend holds the socket's send lock for a whole frame.
// - The receive thread calls OnParsing, OnParsingBigData, OnClose and OnServerTimeChange,
//   and sends the layers' own answers.
// - Teardown: a class deriving from this one calls StopThreads() first in its destructor,
//   so that the receive thread never calls into a half-destroyed object; this class's
//   destructor calls it too (a second call does nothing).

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "base/Lock.h"
#include "platform/net/WinSock.h"
#include "socket/KernelHandle.h"
#include "socket/ParseLayerBase.h"
#include "socket/SocketBase.h"

namespace sock {

// One queued frame.
struct _PER_SND_CONTEXT {
  unsigned char buffer[8192];
  int length;
  _PER_SND_CONTEXT* next;  // free list or send queue
};

class CSimpleSocket : public CSocketBase {
 public:
  static constexpr int kMaxSendSize = 7163;
  static constexpr int kReceiveBufferSize = 16384;
  static constexpr int kReadSize = 8192;
  static constexpr DWORD kConnectLockWaitMs = 3000;
  static constexpr unsigned short kNoLocalPort = 0xFFFF;
  static constexpr unsigned long kKeepLayers = 255;  // Init: leave the chain as it is

  CSimpleSocket();
  ~CSimpleSocket() override;

  // 0 connected and handshaken; -1 null host; -2 the connect lock was not free within
  // 3000 ms; -3 the state is not 1; -4 no socket; -5 the connection (or the relay
  // connection, or the relay request) failed; -6 the handshake failed (closed again).
  // host: a host name or dotted IPv4 text (GBK bytes).
  virtual int ConnectToServer(const unsigned char* host, unsigned short port,
                              unsigned short localPort);
  virtual int GetMaxSendSize() { return kMaxSendSize; }

  int SendData(const unsigned char* data, int length, unsigned int user) override;
  int GetLayerName() override { return m_layerFlags.load(); }
  int GetState() override { return m_state.load(); }
  void SetState(int state) override { m_state.store(static_cast<std::uint8_t>(state)); }
  int _OnParsing(const unsigned char* data, int length, unsigned int user) override;
  int _SendData(const unsigned char* data, int length, unsigned int user,
                unsigned char headerCount) override;
  int OnParsingBigData(CRBigDataBufferInfo* record, unsigned int user) override;
  int SendBigData(const unsigned char* data, int length, unsigned int user) override;

  // 0 on success and when already initialised; -2 when the send contexts, the connected
  // event or the send-ready event could not be made; -3 for the receive-exit event, the
  // send-exit event or the connect lock; -4 for a thread. What was made before a failure
  // stays, and a later Init makes only what is missing.
  int Init(unsigned long layerFlags);
  // -1 when not initialised, else CloseSocket's result. The receive thread then reports
  // the end with OnClose(0).
  int Close(CECloseMode mode);

  // One frame of `length` (1 to 8187) bytes with the given header count, unpacked.
  int DirectSend(const unsigned char* data, int length, unsigned char headerCount);
  // Writes bytes that already form frames: length, 0, -1 not connected, -2 over 8192,
  // -3 a send error (a fatal one, or one after part of the frame went out, closes the
  // connection as closed by the program).
  int BaseSend(const unsigned char* frame, int length);
  // Queues one unpacked frame for the send thread: length, 0 for bad arguments, -1.
  int ThreadSend(const unsigned char* data, int length);

  int SND_Init();
  int SND_Create(int count);
  _PER_SND_CONTEXT* SND_GetFree();
  void SND_EnterFree(_PER_SND_CONTEXT* context);
  _PER_SND_CONTEXT* SND_GetSnd();
  void SND_EnterSnd(_PER_SND_CONTEXT* context);
  void SND_Release();

  // The server's clock: HighResClock minus the process-wide time layer's offset when the
  // flags include the time layer, else 0.
  double GetServerTime();

  bool GetIsCloseMe() const { return m_bCloseMe.load(); }
  void SetIsCloseMe(bool closeMe) { m_bCloseMe.store(closeMe); }

 protected:
  // Closes the connection and joins both threads. Idempotent.
  void StopThreads();
  // A relay (address in network order); INADDR_NONE and port 0xFFFF mean none.
  void SetRelayAddress(ULONG address, unsigned short port);

 private:
  static DWORD _RcvDataThread(void* self);
  static DWORD _SndDataThread(void* self);
  // The connect itself (without relay): the connection's number in `connection`.
  int ConnectDirect(const char* hostText, unsigned short port, unsigned short localPort,
                    std::uint64_t& connection);
  // With the connection lock held: flags and closes the connection open (if any), state 1.
  int CloseLocked();
  // Closes the connection only while it is the one numbered `connection`, as the program's.
  void CloseIfCurrent(std::uint64_t connection);
  void ReceiveLoop();
  void SendLoop();
  // Cuts and delivers the frames in the buffer; returns the bytes kept for later.
  int CutFrames(unsigned char* buffer, int have);
  // The end of a connection as the receive thread sees it.
  void ClosePath();
  static void LogWaitError(const char* module, int error);

  std::atomic<bool> m_bCloseMe{false};
  std::atomic<std::uint8_t> m_state{0};
  std::atomic<SOCKET> m_socket{INVALID_SOCKET};
  KernelHandle m_hRcvThread;
  KernelHandle m_hSndThread;
  KernelHandle m_hConnectLock;  // automatic reset, created signalled
  KernelHandle m_hConnected;    // manual reset
  KernelHandle m_hRcvExit;      // manual reset
  KernelHandle m_hSndReady;     // automatic reset
  KernelHandle m_hSndExit;      // manual reset
  std::atomic<std::uint16_t> m_layerFlags{0};
  CParseLayerBase m_layerHead;
  sockaddr_in m_serverAddr{};
  ULONG m_relayAddress = INADDR_NONE;
  unsigned short m_relayPort = 0xFFFF;

  // Receive thread only: bytes still to skip of a frame whose head announced too much
  // (sock::CutFrames).
  std::uint64_t m_skip = 0;

  // Send contexts: blocks owned here; the free list and the queue each under its lock.
  std::vector<std::unique_ptr<_PER_SND_CONTEXT[]>> m_sndBlocks;
  _PER_SND_CONTEXT* m_freeHead = nullptr;
  _PER_SND_CONTEXT* m_sndHead = nullptr;
  _PER_SND_CONTEXT* m_sndTail = nullptr;
  MTS::_Lock m_freeLock;
  MTS::_Lock m_sndLock;

  std::mutex m_sendLock;        // one whole frame at a time
  std::mutex m_connectionLock;  // Close against the receive thread's end of a connection
  // Counts the sockets published by ConnectDirect (under m_connectionLock): a connect
  // attempt closes only its own connection, never one made since by another thread.
  std::uint64_t m_connectionNumber = 0;
  bool m_bStarted = false;      // WSAStartup succeeded
  bool m_bStopped = false;
  // Set by StopThreads before it closes the connection: the receive thread goes back to
  // its event wait after every read only once this is set (until then a successful read
  // leaves both events as they were).
  std::atomic<bool> m_bExiting{false};
};

}  // namespace sock
