#pragma once
// A completion-port echo server for the tests: every payload and every large message a
// connection receives goes back to it; what the connections saw is recorded.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "TestPeer.h"
#include "platform/kernel/Thread.h"
#include "socket/BigDataBufferInfo.h"
#include "socket/IOCPBase.h"

namespace testpeer {

class EchoServer;

class EchoConnecter : public sock::CConnecter {
 public:
  EchoConnecter(EchoServer* server);
  int OnParsing(const unsigned char* data, int length, unsigned int user) override;
  int OnParsingBigData(CRBigDataBufferInfo* record, unsigned int user) override;
  int OnClose(CECloseMode mode) override;

 private:
  EchoServer* m_pEcho;
};

class EchoServer : public sock::IOCPBase {
 public:
  ~EchoServer() override { StopServer(); }

  unsigned long CreateConnecter(sock::CConnecter** out, unsigned long count) override {
    for (unsigned long i = 0; i < count; ++i) out[i] = std::make_unique<EchoConnecter>(this).release();
    return count;
  }

  // Init and StartServer on a free loopback port; the port, 0 on failure.
  USHORT Start(unsigned long flags = 1) {
    if (Init(flags) != 0) return 0;
    for (int attempt = 0; attempt < 20; ++attempt) {
      const USHORT port = FreePort();
      const int started = StartServer(port, INADDR_LOOPBACK);
      if (started == 0) return port;
      if (started != -2) return 0;  // only a port taken meanwhile is worth another try
    }
    return 0;
  }

  // A loopback port that was free a moment ago (the server's start retries if it was taken).
  static USHORT FreePort() { return RefusingPort().Port(); }

  void Record(const Bytes& payload) {
    if (!record) return;
    {
      std::lock_guard<std::mutex> guard(lock_);
      payloads_.push_back(payload);
    }
    changed_.notify_all();
  }
  void RecordBig(const Bytes& message) {
    {
      std::lock_guard<std::mutex> guard(lock_);
      big_.push_back(message);
    }
    changed_.notify_all();
  }
  void RecordClose(CECloseMode mode) {
    {
      std::lock_guard<std::mutex> guard(lock_);
      closes_.push_back(mode);
    }
    changed_.notify_all();
  }

  template <class Pred>
  bool Wait(DWORD ms, Pred pred) {
    std::unique_lock<std::mutex> guard(lock_);
    return changed_.wait_for(guard, std::chrono::milliseconds(ms), pred);
  }
  bool WaitPayloads(std::size_t n, DWORD ms = 5000) { return Wait(ms, [&] { return payloads_.size() >= n; }); }
  bool WaitBig(std::size_t n, DWORD ms = 10000) { return Wait(ms, [&] { return big_.size() >= n; }); }
  bool WaitCloses(std::size_t n, DWORD ms = 5000) { return Wait(ms, [&] { return closes_.size() >= n; }); }
  // Until no connection is open and every slot is free again.
  bool WaitIdle(DWORD ms = 10000) {
    for (DWORD waited = 0; waited < ms; waited += 10) {
      if (GetConnected().empty() && GetContexts().ReceiveCount() == 0 && GetContexts().SendCount() == 0) {
        return true;
      }
      Sleep(10);
    }
    return false;
  }

  std::vector<Bytes> Payloads() { std::lock_guard<std::mutex> g(lock_); return payloads_; }
  std::vector<Bytes> Big() { std::lock_guard<std::mutex> g(lock_); return big_; }
  std::vector<CECloseMode> Closes() { std::lock_guard<std::mutex> g(lock_); return closes_; }

  bool echo = true;
  bool record = true;  // off for load: every payload kept would cost more than the echo

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<Bytes> payloads_;
  std::vector<Bytes> big_;
  std::vector<CECloseMode> closes_;
};

inline EchoConnecter::EchoConnecter(EchoServer* server) : sock::CConnecter(server), m_pEcho(server) {}

inline int EchoConnecter::OnParsing(const unsigned char* data, int length, unsigned int) {
  if (m_pEcho->record) m_pEcho->Record(Bytes(data, data + length));
  if (m_pEcho->echo) SendData(data, length, 0);
  return length;
}

inline int EchoConnecter::OnParsingBigData(CRBigDataBufferInfo* record, unsigned int) {
  const Bytes message(record->GetBuffer(), record->GetBuffer() + record->GetTotalLength());
  m_pEcho->RecordBig(message);
  if (m_pEcho->echo) SendBigData(message.data(), static_cast<int>(message.size()), 0);
  return static_cast<int>(record->GetTotalLength());
}

inline int EchoConnecter::OnClose(CECloseMode mode) {
  m_pEcho->RecordClose(mode);
  return 0;
}

}  // namespace testpeer
