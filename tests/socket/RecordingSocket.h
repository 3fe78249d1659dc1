/*
 * Lets tests observe what sockets deliver and what layers send. In the recording client, callbacks
 * copy their arguments into vectors under one mutex and, except for server times, wake waiting
 * tests; the accessors return copies, so a test can compare them while the receive thread goes on.
 * The capturing socket and the error log readers have no locking or waiting of their own.
 */
#pragma once
// Test doubles of the socket classes: a client socket that records what its receive
// thread delivers, and a bare CSocketBase that captures the layers' own sends.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "TestPeer.h"
#include "platform/kernel/Thread.h"
#include "socket/BigDataBufferInfo.h"
#include "socket/SimpleSocket.h"
#include "socket/SocketBase.h"

namespace testpeer {

class RecordingSocket : public sock::CSimpleSocket {
 public:
  // The threads must stop here, while the vectors, the mutex and the overrides still exist; a
  // callback arriving during member destruction would use dead objects.
  ~RecordingSocket() override { StopThreads(); }

  int OnParsing(const unsigned char* data, int length, unsigned int user) override {
    {
      std::lock_guard<std::mutex> guard(lock_);
      payloads_.emplace_back(data, data + length);
      threads_.push_back(GetCurrentThreadId());
    }
    // Notifying after the guard's block has ended lets the woken test take the mutex without first
    // blocking on this thread.
    changed_.notify_all();
    return length;
  }
  int OnClose(CECloseMode mode) override {
    {
      std::lock_guard<std::mutex> guard(lock_);
      closes_.push_back(mode);
      // The state is read inside the callback, so a test sees what it was at the time of the
      // close, not what it became later.
      statesAtClose_.push_back(GetState());
    }
    changed_.notify_all();
    return 0;
  }
  int OnParsingBigData(CRBigDataBufferInfo* record, unsigned int user) override {
    {
      std::lock_guard<std::mutex> guard(lock_);
      // The message is copied out during the callback, so the recording doesn't depend on the
      // record's buffer afterwards.
      bigMessages_.emplace_back(record->GetBuffer(), record->GetBuffer() + record->GetTotalLength());
    }
    changed_.notify_all();
    return static_cast<int>(record->GetTotalLength());
  }
  // No wait is signalled here, so a test needs some other event to know that a time has arrived
  // before it reads the list.
  void OnServerTimeChange(float serverTime) override {
    std::lock_guard<std::mutex> guard(lock_);
    serverTimes_.push_back(serverTime);
  }

  int Connect(const TestPeer& peer) {
    return ConnectToServer(reinterpret_cast<const unsigned char*>("127.0.0.1"), peer.Port(),
                           kNoLocalPort);
  }
  int Send(const Bytes& payload) {
    return SendData(payload.data(), static_cast<int>(payload.size()), 0);
  }

  bool WaitPayloads(std::size_t n, DWORD ms = 5000) {
    return Wait(ms, [&] { return payloads_.size() >= n; });
  }
  bool WaitCloses(std::size_t n, DWORD ms = 5000) {
    return Wait(ms, [&] { return closes_.size() >= n; });
  }
  bool WaitBig(std::size_t n, DWORD ms = 5000) {
    return Wait(ms, [&] { return bigMessages_.size() >= n; });
  }

  std::vector<Bytes> Payloads() { std::lock_guard<std::mutex> g(lock_); return payloads_; }
  std::vector<DWORD> Threads() { std::lock_guard<std::mutex> g(lock_); return threads_; }
  std::vector<CECloseMode> Closes() { std::lock_guard<std::mutex> g(lock_); return closes_; }
  std::vector<int> StatesAtClose() { std::lock_guard<std::mutex> g(lock_); return statesAtClose_; }
  std::vector<Bytes> BigMessages() { std::lock_guard<std::mutex> g(lock_); return bigMessages_; }
  std::vector<float> ServerTimes() { std::lock_guard<std::mutex> g(lock_); return serverTimes_; }

  using CSimpleSocket::StopThreads;

 private:
  // The predicate runs with the mutex held, so it may read the vectors directly but must not call
  // the accessors, which would lock the same mutex again. Counts are cumulative: after two
  // payloads, waiting for 2 returns at once, and the next one needs 3. On timeout the result is
  // the predicate's last value.
  template <class Pred>
  bool Wait(DWORD ms, Pred pred) {
    std::unique_lock<std::mutex> guard(lock_);
    return changed_.wait_for(guard, std::chrono::milliseconds(ms), pred);
  }

  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<Bytes> payloads_;
  std::vector<DWORD> threads_;
  std::vector<CECloseMode> closes_;
  std::vector<int> statesAtClose_;
  std::vector<Bytes> bigMessages_;
  std::vector<float> serverTimes_;
};

// A socket without connection: what the layers send through _SendData is captured.
class CaptureSocket : public sock::CSocketBase {
 public:
  struct Sent {
    Bytes bytes;
    unsigned char headerCount;
  };
  int _SendData(const unsigned char* data, int length, unsigned int, unsigned char count) override {
    sent.push_back({Bytes(data, data + length), count});
    // Returning the full length reports a complete send to the calling layer, though nothing
    // leaves the process.
    return length;
  }
  int GetLayerName() override { return flags; }
  void OnServerTimeChange(float serverTime) override { serverTimes.push_back(serverTime); }

  int flags = 1;
  std::vector<Sent> sent;
  std::vector<float> serverTimes;
};

// The bytes of the process's "ErrorLog.txt" (in the current folder) from an offset on.
inline std::string ErrorLogFrom(std::size_t offset) {
  // Binary mode keeps offsets equal to byte positions in the file. If the file can't be opened,
  // the text stays empty and so does the result.
  std::ifstream in("ErrorLog.txt", std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  const std::string text = all.str();
  return offset < text.size() ? text.substr(offset) : std::string();
}

// Take this size before the action under test and pass it to ErrorLogFrom afterwards: with 120
// bytes logged before, only text from byte 120 on is searched, so older entries can't satisfy the
// check.
inline std::size_t ErrorLogSize() { return ErrorLogFrom(0).size(); }

}  // namespace testpeer
