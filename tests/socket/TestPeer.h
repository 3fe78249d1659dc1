#pragma once
// A scriptable server for the client socket's tests. It speaks the frame and the
// handshake from their byte layouts with its own code (its own frame cutting, table
// generator and scrambler), so the tests check the library against an independent
// implementation rather than against itself.
//
// The peer listens on 127.0.0.1 on an ephemeral port and serves one connection at a time
// on its own thread: it cuts the frames it receives, records them, and answers a hello as
// scripted. The test thread writes to the connection with the Send* calls.
//
// Threads: the Send*, Close*, PauseReading and the accessors may be called from the test
// thread while the peer thread runs.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/WinSock.h"

namespace testpeer {

using Bytes = std::vector<std::uint8_t>;

enum class Hello {
  Normal,        // answer at once
  Late,          // answer after the scripted delay
  Never,         // no answer
  WrongSubType,  // an answer with sub-type 3
  Twice,         // answer, then a second answer with another seed
};

struct Frame {
  std::uint8_t headerCount = 0;
  Bytes body;  // the N bytes after the head
};

// The tables both ends derive from a seed (the Windows runtime's generator, drawn
// alternately for the validity entry and the key byte).
struct PeerTables {
  explicit PeerTables(std::uint32_t seed);
  std::uint32_t validity[256];
  std::uint8_t key[256];
};

// The forward scrambling pass, written from its description.
void PeerScramble(std::uint8_t* bytes, int length, const std::uint8_t key[16]);

// Byte builders.
Bytes U32(std::uint32_t value);
Bytes MakeFrame(std::uint8_t headerCount, const Bytes& body);
Bytes Concat(std::initializer_list<Bytes> parts);
Bytes HelloHeader();
Bytes AnswerHeader(std::uint32_t flags, std::uint32_t seed, std::uint8_t subType = 1);
Bytes TimePassThrough3();
Bytes TimeAnswerHeader(double clientTime, double serverTime);
Bytes BridgeProbeHeader(std::uint8_t tag, std::uint32_t value);
Bytes BigDataHeaderBytes(std::uint32_t number, std::uint32_t remaining, std::uint8_t flags,
                         std::uint16_t chunkLength, std::uint16_t offset = 16);
// The validity header for the bytes that follow it, computed with the peer's tables.
Bytes ValidityHeaderFor(const PeerTables& tables, const Bytes& following, std::uint32_t position);
// Scrambles `following` in place with the window and returns the scrambling header.
Bytes ScrambleHeaderFor(const PeerTables& tables, Bytes& following, std::uint32_t window);

// A port on 127.0.0.1 that refuses connections for as long as the object lives. A socket
// is bound to it without listening, so no other test, in this process or another one,
// can start listening there in the meantime (a port that was only freed could be).
class RefusingPort {
 public:
  RefusingPort();
  ~RefusingPort();
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;

  USHORT Port() const { return port_; }

 private:
  SOCKET socket_ = INVALID_SOCKET;
  USHORT port_ = 0;
};

// A refusing port held until the process ends, for tests that hand the port to a
// program run whose end they do not wait for.
USHORT HeldRefusingPort();

class TestPeer {
 public:
  // receiveBuffer: SO_RCVBUF of the accepted connections (0: the system's default).
  explicit TestPeer(int receiveBuffer = 0);
  ~TestPeer();
  TestPeer(const TestPeer&) = delete;
  TestPeer& operator=(const TestPeer&) = delete;

  USHORT Port() const { return port_; }

  // Script for the hellos to come.
  void SetHello(Hello mode, DWORD delayMs = 0);
  void SetAnswer(std::uint32_t flags, std::uint32_t seed);
  std::uint32_t Seed() const { return seed_.load(); }

  // Waits for the next connection to be accepted (false on time-out).
  bool WaitConnected(DWORD timeoutMs);
  // Waits until at least count frames have been received since the last ClearFrames.
  bool WaitFrames(std::size_t count, DWORD timeoutMs);
  // Waits until the current connection has ended (the client closed or reset it).
  bool WaitDisconnected(DWORD timeoutMs);
  std::vector<Frame> Frames();
  Bytes RawReceived();  // every byte of the current connection, in order
  void ClearFrames();
  bool Answered() const { return answered_.load(); }

  // Writes to the current connection.
  bool Send(const Bytes& bytes);
  // Writes the bytes in pieces cut at the given offsets, pausing between the pieces.
  bool SendSplit(const Bytes& bytes, const std::vector<std::size_t>& cuts, DWORD pauseMs = 30);

  // Ends the current connection with FIN (orderly) or RST (abortive).
  void CloseFin();
  void CloseRst();

  // While paused the peer reads nothing (a small receive buffer makes the client's sends
  // block part-way); resuming reads again.
  void PauseReading(bool paused);

 private:
  void Run();
  void Serve(SOCKET client);
  void OnFrame(SOCKET client, const Frame& frame);
  void SendAnswer(SOCKET client, std::uint32_t seed, std::uint8_t subType);

  SOCKET listener_ = INVALID_SOCKET;
  USHORT port_ = 0;
  std::thread thread_;
  std::atomic<bool> stopping_{false};

  mutable std::mutex lock_;
  std::condition_variable changed_;
  SOCKET client_ = INVALID_SOCKET;
  std::size_t connections_ = 0;
  std::size_t connectionsSeen_ = 0;
  bool connected_ = false;
  std::vector<Frame> frames_;
  Bytes raw_;
  bool paused_ = false;

  Hello hello_ = Hello::Normal;
  DWORD helloDelayMs_ = 0;
  std::uint32_t answerFlags_ = 1;
  std::atomic<std::uint32_t> seed_{0x1234567u};
  std::atomic<bool> answered_{false};
};

}  // namespace testpeer
