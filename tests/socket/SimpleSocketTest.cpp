// The client socket against the test peer over loopback.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

#include "RecordingSocket.h"
#include "TestPeer.h"
#include "platform/kernel/Thread.h"
#include "socket/LayerTables.h"

namespace testpeer {
namespace {

// Bytes step by 31 from the seed, modulo 256: Pattern(3, 1) gives 1, 32, 63. As 31 is odd, the
// sequence takes 256 bytes to repeat, so a payload cut a few bytes off compares unequal, and
// different seeds tell messages apart.
Bytes Pattern(std::size_t n, std::uint8_t seed) {
  Bytes bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 31);
  return bytes;
}

class SimpleSocket : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so the tests can rely on an
  // initialised, unconnected socket (state 1).
  void SetUp() override { ASSERT_EQ(socket_.Init(1), 0); }

  // Connects and waits until the peer has the connection.
  void Connect(TestPeer& peer) {
    // A failed ASSERT returns from this helper alone, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test too. WaitConnected consumes the connection it
    // reports, so after a close this can be called again and waits for the new one.
    ASSERT_EQ(socket_.Connect(peer), 0);
    ASSERT_EQ(socket_.GetState(), 2);
    ASSERT_TRUE(peer.WaitConnected(5000));
  }

  // Declared before the socket and therefore destroyed after it: the client goes away while its
  // server is still running.
  TestPeer peer_;
  RecordingSocket socket_;
};

TEST(SimpleSocketBasics, InitOnceAndArgumentChecks) {
  RecordingSocket socket;
  EXPECT_EQ(socket.Close(CECloseMode_Program), -1);  // never initialised
  EXPECT_EQ(socket.GetState(), 0);
  // Before Init a valid address gives -2; after Init a null address gives -1, so callers can tell
  // the two apart.
  EXPECT_EQ(socket.ConnectToServer(reinterpret_cast<const unsigned char*>("127.0.0.1"), 1, 0xFFFF), -2);
  ASSERT_EQ(socket.Init(1), 0);
  EXPECT_EQ(socket.GetState(), 1);
  EXPECT_EQ(socket.Init(2 | 4), 0);  // already initialised: unchanged
  EXPECT_EQ(socket.GetLayerName(), 1);
  EXPECT_EQ(socket.GetMaxSendSize(), 7163);

  const Bytes big(8188, 1);
  // The size is judged before the connection: on this unconnected socket 8188 bytes give 0, but 10
  // bytes give -1. The largest payload is 8187, because 8187 + 5 head bytes make 8192.
  EXPECT_EQ(socket.Send(big), 0);
  EXPECT_EQ(socket.SendData(nullptr, 5, 0), 0);
  const Bytes small(10, 1);
  EXPECT_EQ(socket.Send(small), -1);  // not connected
  EXPECT_EQ(socket.ThreadSend(small.data(), 10), -1);
  EXPECT_EQ(socket.ThreadSend(big.data(), 8188), 0);
  EXPECT_EQ(socket.ConnectToServer(nullptr, 1, 0xFFFF), -1);
  // With Init done, closing an unconnected socket succeeds, unlike the same call at the top of the
  // test.
  EXPECT_EQ(socket.Close(CECloseMode_Program), 0);
  EXPECT_EQ(socket.GetServerTime(), 0.0);  // no time layer
}

TEST_F(SimpleSocket, HandshakeThenSendsFromTheCallersThread) {
  // The script must be set before connecting, since the peer reads it at the moment the hello
  // arrives.
  peer_.SetAnswer(1, 0x5EED);
  ASSERT_NO_FATAL_FAILURE(Connect(peer_));
  ASSERT_TRUE(peer_.WaitFrames(1, 5000));
  const Bytes raw = peer_.RawReceived();
  ASSERT_GE(raw.size(), 8u);
  // The first four bytes are the body length 3, low byte first, then the header count 1, then the
  // three-byte hello header 1, 0, 3.
  EXPECT_EQ(Bytes(raw.begin(), raw.begin() + 8), (Bytes{3, 0, 0, 0, 1, 1, 0, 3}));  // the hello
  EXPECT_EQ(LayerTables::GetInstance().GetSeed(), 0x5EEDu);
  EXPECT_EQ(CParseLayerBase::GetShakeLayer().GetLayerName(), 1u);

  const Bytes payload = Pattern(100, 7);
  // Send counts the 5-byte head in its result (100 + 5), while ThreadSend below returns the
  // payload length alone (20).
  EXPECT_EQ(socket_.Send(payload), 105);
  const Bytes largest = Pattern(8187, 9);
  EXPECT_EQ(socket_.Send(largest), 8192);
  const Bytes queued = Pattern(20, 3);
  EXPECT_EQ(socket_.ThreadSend(queued.data(), 20), 20);
  // Four frames: the hello at index 0, then the three payloads in the order they were sent.
  ASSERT_TRUE(peer_.WaitFrames(4, 5000));
  const auto frames = peer_.Frames();
  EXPECT_EQ(frames[1].headerCount, 0);
  EXPECT_EQ(frames[1].body, payload);
  EXPECT_EQ(frames[2].body, largest);
  EXPECT_EQ(frames[3].body, queued);
}

TEST_F(SimpleSocket, FramesAreCutFromTheStreamOnTheReceiveThread) {
  ASSERT_NO_FATAL_FAILURE(Connect(peer_));
  const Bytes a = Pattern(10, 1), b = Pattern(300, 2), c = Pattern(8187, 3), d = Pattern(12, 4);
  // Two frames in a single write, so the receiver has to go on cutting after the first one instead
  // of waiting for another read.
  ASSERT_TRUE(peer_.Send(Concat({MakeFrame(0, a), MakeFrame(0, b)})));  // coalesced
  // The cut at 3 falls inside the 5-byte head, so the length has to be put together from two
  // reads; the pieces are 3, 3997 and 4192 bytes.
  ASSERT_TRUE(peer_.SendSplit(MakeFrame(0, c), {3, 4000}));              // three reads
  const Bytes small = MakeFrame(0, d);
  std::vector<std::size_t> everyByte;
  // The frame is 12 + 5 = 17 bytes, so the cuts 1 to 16 send it as 17 single bytes.
  for (std::size_t i = 1; i < small.size(); ++i) everyByte.push_back(i);
  ASSERT_TRUE(peer_.SendSplit(small, everyByte, 5));
  ASSERT_TRUE(socket_.WaitPayloads(4));
  EXPECT_EQ(socket_.Payloads(), (std::vector<Bytes>{a, b, c, d}));
  for (DWORD thread : socket_.Threads()) EXPECT_NE(thread, GetCurrentThreadId());
}

TEST_F(SimpleSocket, AnOversizeHeadSkipsExactlyItsFrame) {
  ASSERT_NO_FATAL_FAILURE(Connect(peer_));
  // The log is shared by the whole process, so the search starts at its present end and earlier
  // entries can't match.
  const std::size_t logStart = ErrorLogSize();
  const Bytes after = Pattern(40, 5);
  // One frame announcing 8188 bytes in the same write as a good one, then a 20000-byte
  // one spread over several reads, then another good one.
  ASSERT_TRUE(peer_.Send(Concat({MakeFrame(0, Bytes(8188, 0xEE)), MakeFrame(0, after)})));
  // The cut at 2 splits the length field and the other two fall in the body of the 20005-byte
  // frame. The skip has to carry on across reads and stop exactly at the good frame's head, or the
  // bytes after it would be taken for a head.
  ASSERT_TRUE(peer_.SendSplit(Concat({MakeFrame(0, Bytes(20000, 0xDD)), MakeFrame(0, after)}),
                              {2, 9000, 19000}));
  ASSERT_TRUE(socket_.WaitPayloads(2));
  EXPECT_EQ(socket_.Payloads(), (std::vector<Bytes>{after, after}));
  // An oversize frame costs the sender that frame and not the connection.
  EXPECT_EQ(socket_.GetState(), 2);
  const std::string log = ErrorLogFrom(logStart);
  EXPECT_NE(log.find("模块: _RcvDataThread::OnParsing(...)     用户值1: 8188     用户值2: 0     "
                     "描述: 收到的数据包长度过大 丢弃此包"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("用户值1: 20000"), std::string::npos);
}

TEST_F(SimpleSocket, EveryHandshakeFailureGivesMinusSix) {
  struct Case {
    const char* what;
    Hello mode;
    DWORD delay;
  };
  const Case cases[] = {
      {"no answer", Hello::Never, 0},
      {"wrong sub-type", Hello::WrongSubType, 0},
      {"answer after the 5 s wait", Hello::Late, 5600},
  };
  std::size_t closes = 0;
  for (const Case& c : cases) {
    // The same socket and peer run through the cases in turn, so a failed handshake must also
    // leave the socket fit for the next connect.
    peer_.SetHello(c.mode, c.delay);
    EXPECT_EQ(socket_.Connect(peer_), -6) << c.what;
    EXPECT_EQ(socket_.GetState(), 1) << c.what;
    // The close is reported from another thread, so it is awaited before Closes() is read and
    // before the next case begins.
    ASSERT_TRUE(socket_.WaitCloses(++closes)) << c.what;
    EXPECT_EQ(socket_.Closes().back(), CECloseMode_Program) << c.what;
  }
  // The peer may still be asleep in the previous case: it answers at 5600 ms, about 600 ms after
  // the client gave up. The new connection waits in the listen queue meanwhile, and 600 + 300 ms
  // still fits in the 5 s wait. The address is a host name here, so name lookup is covered as
  // well.
  peer_.SetHello(Hello::Late, 300);
  EXPECT_EQ(socket_.ConnectToServer(reinterpret_cast<const unsigned char*>("localhost"), peer_.Port(),
                                    RecordingSocket::kNoLocalPort),
            0);
}

TEST(SimpleSocketHandshake, ConcurrentConnectionsWaitForTheirOwnAnswers) {
  TestPeer slow, fast;
  slow.SetHello(Hello::Late, 1500);
  RecordingSocket first, second;
  ASSERT_EQ(first.Init(1), 0);
  ASSERT_EQ(second.Init(1), 0);
  // 99 matches none of the expected results, so a thread that stored nothing would show.
  std::atomic<int> firstResult{99};
  std::atomic<bool> answeredBeforeReturn{false};
  std::thread connecting([&] {
    firstResult = first.Connect(slow);
    // Read straight after Connect returns. Had the first socket taken the fast peer's answer, it
    // would return before the slow peer had answered and this would be false.
    answeredBeforeReturn = slow.Answered();
  });
  ASSERT_TRUE(slow.WaitFrames(1, 5000));  // its hello is out; its answer is 1.5 s away
  // Runs while the first handshake is still open, so the two overlap.
  EXPECT_EQ(second.Connect(fast), 0);
  connecting.join();
  EXPECT_EQ(firstResult.load(), 0);
  EXPECT_TRUE(answeredBeforeReturn.load());
}

TEST(SimpleSocketHandshake, APeerThatLeavesDuringTheHandshakeFailsOnlyThatAttempt) {
  // The first connect's peer closes before it answers; the receive thread gives the
  // connect lock back, and a second connect from another thread handshakes while the
  // first may still be waiting. The first must not take the second's answer, nor close
  // the second's connection when it gives up.
  TestPeer leaving, next;
  leaving.SetHello(Hello::Never);
  RecordingSocket socket;
  ASSERT_EQ(socket.Init(1), 0);
  std::atomic<int> firstResult{99};
  std::thread connecting([&] { firstResult = socket.Connect(leaving); });
  ASSERT_TRUE(leaving.WaitFrames(1, 5000));  // the hello is out
  leaving.CloseFin();
  // Once this close is reported the receive thread has ended the first connection, though the
  // first Connect may still be waiting for its answer.
  ASSERT_TRUE(socket.WaitCloses(1));
  const int secondResult = socket.Connect(next);
  connecting.join();
  EXPECT_EQ(firstResult.load(), -6);
  EXPECT_EQ(secondResult, 0);
  EXPECT_EQ(socket.GetState(), 2);
  // A false result is the wanted one: for 300 ms after the first attempt gave up, the second
  // connection stays open.
  EXPECT_FALSE(next.WaitDisconnected(300));
  // One entry, from the peer's FIN. The first attempt's failure must not add a Program close of
  // its own.
  EXPECT_EQ(socket.Closes(), std::vector<CECloseMode>{CECloseMode_Peer});
}

TEST_F(SimpleSocket, ASecondAnswerIsIgnored) {
  peer_.SetAnswer(1, 4242);
  // The second answer carries the seed plus one, 4243, so the seed check below tells which of the
  // two was used.
  peer_.SetHello(Hello::Twice);
  ASSERT_NO_FATAL_FAILURE(Connect(peer_));
  Sleep(100);  // the second answer follows 50 ms after the first
  const Bytes marker = Pattern(5, 1);
  // Sent after the pause so that it lies behind the second answer in the stream; its arrival
  // proves that answer was already handled.
  ASSERT_TRUE(peer_.Send(MakeFrame(0, marker)));
  ASSERT_TRUE(socket_.WaitPayloads(1));  // the stream is in order: the second answer was read
  EXPECT_EQ(LayerTables::GetInstance().GetSeed(), 4242u);
  EXPECT_EQ(socket_.Payloads(), std::vector<Bytes>{marker});
}

TEST_F(SimpleSocket, ClosesAreReportedOnceWithTheirCloser) {
  // A Close while nothing is connected must not colour the next connection's end.
  EXPECT_EQ(socket_.Close(CECloseMode_Program), 0);

  ASSERT_NO_FATAL_FAILURE(Connect(peer_));
  peer_.CloseFin();
  ASSERT_TRUE(socket_.WaitCloses(1));
  EXPECT_EQ(socket_.GetState(), 1);

  ASSERT_NO_FATAL_FAILURE(Connect(peer_));
  // A reset counts as the peer's close just as a FIN does; the closer is reported, not the manner
  // of closing.
  peer_.CloseRst();
  ASSERT_TRUE(socket_.WaitCloses(2));

  ASSERT_NO_FATAL_FAILURE(Connect(peer_));
  EXPECT_EQ(socket_.Close(CECloseMode_Program), 0);
  EXPECT_EQ(socket_.GetState(), 1);
  ASSERT_TRUE(socket_.WaitCloses(3));
  // The peer has to see the end as well, so the close reached the network and not just the
  // socket's own state.
  EXPECT_TRUE(peer_.WaitDisconnected(5000));

  ASSERT_NO_FATAL_FAILURE(Connect(peer_));  // the lock came back with the close
  // Gives a duplicate or late report time to turn up before the list is compared.
  Sleep(200);
  EXPECT_EQ(socket_.Closes(), (std::vector<CECloseMode>{CECloseMode_Peer, CECloseMode_Peer,
                                                        CECloseMode_Program}));
  // The state is already back to 1 when OnClose runs, so a handler sees an unconnected socket.
  EXPECT_EQ(socket_.StatesAtClose(), (std::vector<int>{1, 1, 1}));
}

TEST_F(SimpleSocket, ConnectWhileConnectedAndConnectFailures) {
  ASSERT_NO_FATAL_FAILURE(Connect(peer_));
  EXPECT_EQ(socket_.Connect(peer_), -2);  // waits 3000 ms for the connect lock
  EXPECT_EQ(socket_.GetState(), 2);
  EXPECT_EQ(socket_.Close(CECloseMode_Program), 0);
  ASSERT_TRUE(socket_.WaitCloses(1));

  // Has to stay alive until the connect has failed, as it holds the port that refuses.
  RefusingPort refusing;
  const USHORT closedPort = refusing.Port();
  EXPECT_EQ(socket_.ConnectToServer(reinterpret_cast<const unsigned char*>("127.0.0.1"), closedPort,
                                    RecordingSocket::kNoLocalPort),
            -5);
  EXPECT_EQ(socket_.GetState(), 1);
  ASSERT_NO_FATAL_FAILURE(Connect(peer_));
  // The one close is from the Close above; a connect refused before any connection exists reports
  // none.
  EXPECT_EQ(socket_.Closes().size(), 1u);
}

// A socket that goes through a relay.
class RelayedSocket : public RecordingSocket {
 public:
  using CSimpleSocket::SetRelayAddress;
};

TEST(SimpleSocketRelay, ConnectsToTheRelayAndAsksItForTheTarget) {
  TestPeer relay;
  RelayedSocket socket;
  ASSERT_EQ(socket.Init(1), 0);
  socket.SetRelayAddress(inet_addr("127.0.0.1"), relay.Port());
  ASSERT_EQ(socket.ConnectToServer(reinterpret_cast<const unsigned char*>("10.1.2.3"), 2000, 3000), 0);
  ASSERT_TRUE(relay.WaitFrames(2, 5000));  // the hello, then the request
  const Frame request = relay.Frames()[1];
  EXPECT_EQ(request.headerCount, 1);
  // After the header 16, 0, 11 (11 being the size of the whole body) come the target port 2000 =
  // 0x07D0 as D0 07, the four address bytes, and the local port 3000 = 0x0BB8 as B8 0B.
  EXPECT_EQ(request.body, (Bytes{16, 0, 11, 0xD0, 0x07, 10, 1, 2, 3, 0xB8, 0x0B}));

  // A relay that cannot be reached fails the connect.
  EXPECT_EQ(socket.Close(CECloseMode_Program), 0);
  ASSERT_TRUE(socket.WaitCloses(1));
  RefusingPort refusing;
  const USHORT closedPort = refusing.Port();
  socket.SetRelayAddress(inet_addr("127.0.0.1"), closedPort);
  EXPECT_EQ(socket.ConnectToServer(reinterpret_cast<const unsigned char*>("10.1.2.3"), 2000, 3000), -5);
  EXPECT_EQ(socket.GetState(), 1);
}

TEST(SimpleSocketSending, ASlowReaderBlocksSendsWithoutMixingFrames) {
  // The small receive buffer, together with the pause below, makes the sends block soon: the three
  // senders offer 144 frames of 7005 bytes, about 1 MB.
  TestPeer peer(4096);
  RecordingSocket socket;
  ASSERT_EQ(socket.Init(1), 0);
  ASSERT_EQ(socket.Connect(peer), 0);
  ASSERT_TRUE(peer.WaitFrames(1, 5000));  // the hello
  // Drops the hello, so the counts and the loop below deal with payload frames alone.
  peer.ClearFrames();
  peer.PauseReading(true);

  constexpr int kFrames = 48;
  std::atomic<int> wrongResults{0};
  auto sender = [&](std::uint8_t tag, bool queued) {
    for (int i = 0; i < kFrames; ++i) {
      Bytes payload = Pattern(7000, static_cast<std::uint8_t>(i));
      // The first two bytes are overwritten with sender and index. The rest is a pattern seeded by
      // the index, so the expected body can be rebuilt from those two bytes.
      payload[0] = tag;
      payload[1] = static_cast<std::uint8_t>(i);
      if (queued) {
        // The queued path returns 7000 and the direct one 7005, the head included; a short count
        // would mean a frame sent in part.
        if (socket.ThreadSend(payload.data(), 7000) != 7000) ++wrongResults;
      } else if (socket.Send(payload) != 7005) {
        ++wrongResults;
      }
    }
  };
  std::thread direct(sender, 1, false), viaQueue(sender, 2, true), another(sender, 3, false);
  Sleep(300);  // the senders fill both buffers and block part-way through a frame
  peer.PauseReading(false);
  direct.join();
  viaQueue.join();
  another.join();
  ASSERT_TRUE(peer.WaitFrames(3 * kFrames, 20000));
  EXPECT_EQ(wrongResults.load(), 0);
  // Next index expected from each tag; tags run from 1 to 3, so entry 0 stays unused. Frames of
  // different senders may alternate freely, but each sender's own must stay in order.
  int next[4] = {0, 0, 0, 0};
  for (const Frame& frame : peer.Frames()) {
    ASSERT_EQ(frame.body.size(), 7000u);
    const std::uint8_t tag = frame.body[0];
    ASSERT_TRUE(tag >= 1 && tag <= 3);
    const int i = frame.body[1];
    EXPECT_EQ(i, next[tag]++);
    Bytes expected = Pattern(7000, static_cast<std::uint8_t>(i));
    expected[0] = tag;
    expected[1] = static_cast<std::uint8_t>(i);
    // A frame with another sender's bytes mixed in would fail here even if its head were intact.
    ASSERT_EQ(frame.body, expected);
  }
}

TEST_F(SimpleSocket, LayerHeadersFromThePeer) {
  const std::uint32_t seed = 0xBADC0DE;
  peer_.SetAnswer(1, seed);
  ASSERT_NO_FATAL_FAILURE(Connect(peer_));
  ASSERT_TRUE(peer_.WaitFrames(1, 5000));
  // Removes the hello, so that the echo of the probe is frame 0 below.
  peer_.ClearFrames();
  const PeerTables tables(seed);

  const Bytes first = Pattern(30, 1), second = Pattern(31, 2), secret = Pattern(200, 3),
              marker = Pattern(4, 4);
  Bytes big = Pattern(2000, 5);
  // The remaining count includes the chunk itself: 2000, 1200, 400 for the three chunks. Flag 1
  // marks the first chunk, 2 the last and 0 one in between.
  auto chunk = [&](std::uint8_t flags, std::size_t from, std::size_t n) {
    return MakeFrame(1, Concat({BigDataHeaderBytes(77, static_cast<std::uint32_t>(big.size() - from), flags,
                                                   static_cast<std::uint16_t>(n)),
                                Bytes(big.begin() + static_cast<long>(from),
                                      big.begin() + static_cast<long>(from + n))}));
  };
  Bytes scrambled = secret;
  // Scrambles its argument in place, so it has to run before the bytes are joined into inner. The
  // key starts at byte 100 of the table.
  const Bytes scramble = ScrambleHeaderFor(tables, scrambled, 100);
  const Bytes inner = Concat({scramble, scrambled});
  // Computed last because it covers the scrambling header and the scrambled bytes: 12 + 200 = 212.
  // Position 9 counts back from the end and picks index 202. The receiver has to check this header
  // before it unscrambles.
  Bytes badValidity = ValidityHeaderFor(tables, inner, 9);
  // Byte 7 is the first of the check value, after 3 fixed bytes and the 4-byte position, so the
  // position stays right and the value is off by one bit.
  badValidity[7] ^= 1;

  ASSERT_TRUE(peer_.Send(Concat({
      MakeFrame(1, Concat({TimePassThrough3(), first})),
      MakeFrame(1, TimeAnswerHeader(1.0, 2.0)),  // consumed
      MakeFrame(1, Concat({BridgeProbeHeader(3, 0x01020304), second})),
      chunk(1, 0, 800),
      chunk(0, 800, 800),
      chunk(2, 1600, 400),
      MakeFrame(2, Concat({ValidityHeaderFor(tables, inner, 9), inner})),
      MakeFrame(2, Concat({badValidity, inner})),  // dropped
      MakeFrame(0, marker),
  })));
  ASSERT_TRUE(socket_.WaitPayloads(4));
  // The large message is reported separately, and the marker's arrival shows that the dropped
  // frame did not end the connection.
  EXPECT_EQ(socket_.Payloads(), (std::vector<Bytes>{first, second, secret, marker}));
  ASSERT_TRUE(socket_.WaitBig(1));
  EXPECT_EQ(socket_.BigMessages(), std::vector<Bytes>{big});
  ASSERT_TRUE(peer_.WaitFrames(1, 5000));  // the echo of the probe
  const Frame echo = peer_.Frames()[0];
  EXPECT_EQ(echo.headerCount, 1);
  // The probe comes back with second byte 2 in place of 1; the tag 3 and the value 0x01020304, low
  // byte first, are unchanged.
  EXPECT_EQ(echo.body, (Bytes{16, 2, 8, 3, 4, 3, 2, 1}));
}

TEST_F(SimpleSocket, AHalfReceivedLargeMessageEndsWithItsConnection) {
  const Bytes big = Pattern(1600, 6);
  auto chunk = [&](std::uint8_t flags, std::size_t from) {
    return MakeFrame(1, Concat({BigDataHeaderBytes(77, static_cast<std::uint32_t>(big.size() - from), flags, 800),
                                Bytes(big.begin() + static_cast<long>(from),
                                      big.begin() + static_cast<long>(from + 800))}));
  };
  const Bytes marker = Pattern(3, 1);
  ASSERT_NO_FATAL_FAILURE(Connect(peer_));
  // The marker follows the first chunk, so once it arrives the half message is known to have been
  // received before the connection ends.
  ASSERT_TRUE(peer_.Send(Concat({chunk(1, 0), MakeFrame(0, marker)})));
  ASSERT_TRUE(socket_.WaitPayloads(1));
  peer_.CloseFin();
  ASSERT_TRUE(socket_.WaitCloses(1));

  // The next server's last chunk of the same number completes nothing.
  ASSERT_NO_FATAL_FAILURE(Connect(peer_));
  // Number 77, the length and the remaining count all fit the chunk from the old connection. Parts
  // kept across the reconnect would complete the message here.
  ASSERT_TRUE(peer_.Send(Concat({chunk(2, 800), MakeFrame(0, marker)})));
  ASSERT_TRUE(socket_.WaitPayloads(2));
  EXPECT_TRUE(socket_.BigMessages().empty());
}

TEST_F(SimpleSocket, LargeMessagesGoOutInChunksOf800) {
  ASSERT_NO_FATAL_FAILURE(Connect(peer_));
  ASSERT_TRUE(peer_.WaitFrames(1, 5000));
  peer_.ClearFrames();
  struct Case {
    int total;
    std::vector<std::uint8_t> flags;
  };
  // The cases lie around the chunk size: 800 fits one chunk, marked first and last at once (1 + 2
  // = 3), 801 spills one byte into a second, and 2400 fills three exactly with no empty one after
  // them.
  const Case cases[] = {{800, {3}}, {801, {1, 2}}, {2400, {1, 0, 2}}, {10, {3}}};
  // Frames add up over the cases, so this is the index at which the current case's frames begin.
  std::size_t seen = 0;
  for (const Case& c : cases) {
    const Bytes message = Pattern(static_cast<std::size_t>(c.total), 9);
    EXPECT_GT(socket_.SendBigData(message.data(), c.total, 0), 0);
    ASSERT_TRUE(peer_.WaitFrames(seen + c.flags.size(), 5000));
    const auto frames = peer_.Frames();
    Bytes rebuilt;
    std::uint32_t number = 0;
    for (std::size_t i = 0; i < c.flags.size(); ++i) {
      const Frame& f = frames[seen + i];
      ASSERT_EQ(f.headerCount, 1);
      ASSERT_GE(f.body.size(), 16u);
      EXPECT_EQ(f.body[0], 128);
      EXPECT_EQ(f.body[2], 16);
      std::uint32_t n, remaining;
      std::uint16_t chunkLength, offset;
      // The fields are read at fixed offsets: number at 3, remaining at 7, flags at 11, chunk
      // length at 12, data offset at 14. The plain copy relies on a little-endian host.
      std::memcpy(&n, &f.body[3], 4);
      std::memcpy(&remaining, &f.body[7], 4);
      std::memcpy(&chunkLength, &f.body[12], 2);
      std::memcpy(&offset, &f.body[14], 2);
      if (i == 0) number = n;
      EXPECT_EQ(n, number);
      EXPECT_EQ(f.body[11], c.flags[i]) << c.total << " chunk " << i;
      // What is left before this chunk is counted, so 2400 bytes give 2400, 1600, 800.
      EXPECT_EQ(remaining, static_cast<std::uint32_t>(c.total) - rebuilt.size());
      EXPECT_EQ(offset, 16);
      ASSERT_EQ(f.body.size(), 16u + chunkLength);
      rebuilt.insert(rebuilt.end(), f.body.begin() + 16, f.body.end());
    }
    EXPECT_EQ(rebuilt, message);
    seen += c.flags.size();
  }
}

TEST_F(SimpleSocket, SendingIntoAResetConnectionEndsItOnce) {
  ASSERT_NO_FATAL_FAILURE(Connect(peer_));
  peer_.CloseRst();
  const Bytes payload = Pattern(1000, 1);
  int result = 1;
  // The first sends may still succeed, as they only fill a local buffer until the reset is
  // noticed. The loop ends at the first failure, or after 200 tries with a positive result, which
  // fails the check below.
  for (int i = 0; i < 200 && result > 0; ++i) {
    result = socket_.Send(payload);
    Sleep(1);
  }
  EXPECT_TRUE(result == -1 || result == -3) << result;
  ASSERT_TRUE(socket_.WaitCloses(1));
  // Both a failing send and the receive thread can notice the reset; the pause lets a second
  // report show up before the count is checked.
  Sleep(100);
  EXPECT_EQ(socket_.Closes().size(), 1u);
  EXPECT_EQ(socket_.GetState(), 1);
}

// A derived socket whose own parts are used by OnParsing: its destructor stops the
// threads first, so destroying it during a flood of frames touches nothing destroyed.
class CountingSocket : public sock::CSimpleSocket {
 public:
  ~CountingSocket() override { StopThreads(); }
  int OnParsing(const unsigned char* data, int length, unsigned int) override {
    // Needs a payload of at least one byte; the flood sends 64. Without a lock, this relies on
    // OnParsing being the sole user of the vector.
    seen_->push_back(data[0]);
    return length;
  }
  int Connect(const TestPeer& peer) {
    return ConnectToServer(reinterpret_cast<const unsigned char*>("127.0.0.1"), peer.Port(),
                           kNoLocalPort);
  }

 private:
  std::unique_ptr<std::vector<std::uint8_t>> seen_ = std::make_unique<std::vector<std::uint8_t>>();
};

// Records its closes where the test can read them after the socket is gone.
class CloseCountingSocket : public sock::CSimpleSocket {
 public:
  // The vector is borrowed and has to outlive the socket, which the test ensures by declaring it
  // outside the inner block.
  explicit CloseCountingSocket(std::vector<CECloseMode>* closes) : closes_(closes) {}
  ~CloseCountingSocket() override { StopThreads(); }
  int OnClose(CECloseMode mode) override {
    closes_->push_back(mode);
    return 0;
  }

 private:
  std::vector<CECloseMode>* closes_;
};

TEST(SimpleSocketTeardown, ACloseJustBeforeTheDestructorIsTheProgramsOwn) {
  TestPeer peer;
  // Whether the destructor overtakes the handling of the close depends on timing, so the race is
  // run 20 times.
  for (int round = 0; round < 20; ++round) {
    std::vector<CECloseMode> closes;
    {
      CloseCountingSocket socket(&closes);
      ASSERT_EQ(socket.Init(1), 0);
      ASSERT_EQ(socket.ConnectToServer(reinterpret_cast<const unsigned char*>("127.0.0.1"),
                                       peer.Port(), CloseCountingSocket::kNoLocalPort),
                0);
      ASSERT_TRUE(peer.WaitConnected(5000));
      EXPECT_EQ(socket.Close(CECloseMode_Program), 0);
    }  // destroyed while the receive thread may still be handling the close
    // Read without a lock, as the destructor has stopped the threads that could add to it. Exactly
    // one entry means the close was neither lost nor reported twice.
    EXPECT_EQ(closes, std::vector<CECloseMode>{CECloseMode_Program}) << "round " << round;
    ASSERT_TRUE(peer.WaitDisconnected(5000));
  }
}

TEST(SimpleSocketTeardown, DestroyingDuringTrafficIsSafe) {
  TestPeer peer;
  for (int round = 0; round < 3; ++round) {
    auto socket = std::make_unique<CountingSocket>();
    ASSERT_EQ(socket->Init(1), 0);
    ASSERT_EQ(socket->Connect(peer), 0);
    ASSERT_TRUE(peer.WaitConnected(5000));
    std::atomic<bool> stop{false};
    std::thread flood([&] {
      const Bytes frame = MakeFrame(0, Pattern(64, 1));
      Bytes burst;
      // 64 frames of 69 bytes make a burst of 4416 bytes, so frames are likely to be waiting when
      // the socket is destroyed.
      for (int i = 0; i < 64; ++i) burst.insert(burst.end(), frame.begin(), frame.end());
      while (!stop && peer.Send(burst)) {
      }
    });
    Sleep(50);
    // The flood is stopped after this and not before, so data can still arrive while the
    // destructor runs. The flood may also end by itself when a write to the closed connection
    // fails.
    socket.reset();
    stop = true;
    flood.join();
    ASSERT_TRUE(peer.WaitDisconnected(5000));
  }
}

}  // namespace
}  // namespace testpeer
