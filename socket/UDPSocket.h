#pragma once
// sock::CUDPSocket: an overlapped UDP socket with a pool of receive threads; every
// datagram received goes to _OnParsing with its sender, and sends are overlapped
// send-tos that the caller waits for.
//
// Addresses: the device interface's 32-bit user value cannot carry the address of a
// sockaddr_in in a 64-bit process, so the UDP operations take the address as a pointer
// (the overloads below). The device-interface forms, which the protocol layers use for
// their own answers, send to the reply address: the sender of the datagram that the
// calling thread is handling, else the address a ReplyScope of the calling thread names
// (the advanced socket's peer while it connects), else nowhere (-2).
//
// Threads: Build, Close and the destructor on the owner's thread; sends from any thread;
// _OnParsing and OnParsing on the receive threads, several at once. Teardown: a deriving
// class calls StopThreads() first in its destructor.

#include <atomic>
#include <vector>

#include "platform/net/WinSock.h"
#include "socket/KernelHandle.h"
#include "socket/SocketBase.h"

namespace sock {

class CUDPSocket : public CSocketBase {
 public:
  static constexpr int kMaxDatagram = 8192;

  CUDPSocket();
  ~CUDPSocket() override;

  // The device interface: to the reply address (see above).
  int SendData(const unsigned char* data, int length, unsigned int user) override;
  int _SendData(const unsigned char* data, int length, unsigned int user,
                unsigned char headerCount) override;
  virtual int GetMaxSendSize() { return kMaxDatagram; }

  // length, or -1 not built; -2 no data or address, length below 1; -3 above 8192 bytes;
  // -4 the send did not start; -5 the wait failed; -6 the send failed; -7 sent in part.
  virtual int _SendData(const unsigned char* data, int length, const sockaddr_in* address,
                        unsigned char headerCount);
  virtual int SendData(const unsigned char* data, int length, const sockaddr_in* address);
  // Every datagram received; the base hands it to OnParsing.
  virtual int _OnParsing(const unsigned char* data, int length, const sockaddr_in* sender);
  // The base calls the device interface's OnParsing (user value 0).
  virtual int OnParsing(const unsigned char* data, int length, const sockaddr_in* sender);
  using CSocketBase::OnParsing;
  using CSocketBase::_OnParsing;

  // Starts the network library once for this object: 0, or -1.
  int InitNet();
  // 0; -1 no network; -2 no socket; -3 the port could not be bound. threads 0: 2 x
  // processors + 2. A built socket is first reported closed and stopped.
  int Build(unsigned port, int threads);
  // Calls OnClose with the mode; 0.
  int Close(CECloseMode mode);
  unsigned GetPort() const { return m_port; }
  int GetThreadCount() const { return static_cast<int>(m_threads.size()); }

  // Names the reply address of the calling thread for its lifetime.
  class ReplyScope {
   public:
    explicit ReplyScope(const sockaddr_in* address);
    ~ReplyScope();
    ReplyScope(const ReplyScope&) = delete;
    ReplyScope& operator=(const ReplyScope&) = delete;

   private:
    const sockaddr_in* previous_;
  };
  static const sockaddr_in* ReplyAddress();

 protected:
  // Closes the socket and joins the receive threads. Idempotent until the next Build.
  void StopThreads();

 private:
  static DWORD _RecvFromThread(void* self);
  void ReceiveLoop();

  unsigned m_port = 0;
  std::atomic<SOCKET> m_socket{INVALID_SOCKET};
  KernelHandle m_hStop;  // manual reset
  std::vector<KernelHandle> m_threads;
  bool m_bNetStarted = false;
  bool m_bBuilt = false;
  std::atomic<bool> m_bStop{false};
};

}  // namespace sock
