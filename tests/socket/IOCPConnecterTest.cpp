// The outgoing completion-port connection against the test peer over loopback.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "TestPeer.h"
#include "platform/kernel/Thread.h"
#include "socket/IOCPConnecter.h"

namespace testpeer {
namespace {

// Collects what the callbacks deliver so that a test thread can wait for it. The lists are shared
// between threads, so lock_ guards every access, and each callback notifies after letting the lock
// go.
class RecordingConnecter : public sock::IOCPConnecter {
 public:
  // The workers must stop here, while the lists and the lock still exist. The base destructor runs
  // only after these members are gone, and a late callback would use them.
  ~RecordingConnecter() override { StopWorkers(); }
  int OnParsing(const unsigned char* data, int length, unsigned int) override {
    {
      std::lock_guard<std::mutex> guard(lock_);
      payloads_.emplace_back(data, data + length);
    }
    changed_.notify_all();
    return length;
  }
  int OnClose(CECloseMode mode) override {
    {
      std::lock_guard<std::mutex> guard(lock_);
      closes_.push_back(mode);
    }
    changed_.notify_all();
    return 0;
  }
  int Connect(const TestPeer& peer) {
    return ConnectToServer(reinterpret_cast<const unsigned char*>("127.0.0.1"), peer.Port());
  }
  bool WaitPayloads(std::size_t n) { return Wait([&] { return payloads_.size() >= n; }); }
  bool WaitCloses(std::size_t n) { return Wait([&] { return closes_.size() >= n; }); }
  std::vector<Bytes> Payloads() { std::lock_guard<std::mutex> g(lock_); return payloads_; }
  std::vector<CECloseMode> Closes() { std::lock_guard<std::mutex> g(lock_); return closes_; }

 private:
  // The predicate runs with lock_ held, so it reads the lists directly. Calling Payloads() or
  // Closes() inside it would lock the same mutex twice.
  template <class Pred>
  bool Wait(Pred pred) {
    std::unique_lock<std::mutex> guard(lock_);
    return changed_.wait_for(guard, std::chrono::seconds(5), pred);
  }
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<Bytes> payloads_;
  std::vector<CECloseMode> closes_;
};

TEST(IOCPConnecter, NeverInitialisedOrNullHost) {
  TestPeer peer;
  RecordingConnecter connecter;
  // -2 tells a connecter without Init from the null host below, which gives -1. Close is allowed
  // in this state, and a second Init returns 0 again.
  EXPECT_EQ(connecter.Connect(peer), -2);
  EXPECT_EQ(connecter.Close(CECloseMode_Program), 0);
  ASSERT_EQ(connecter.Init(), 0);
  EXPECT_EQ(connecter.Init(), 0);
  EXPECT_EQ(connecter.ConnectToServer(nullptr, 1), -1);
  const Bytes payload(10, 1);
  EXPECT_EQ(connecter.SendData(payload.data(), 10, 0), -1);  // not connected
  EXPECT_EQ(connecter.GetMaxSendSize(), 7163);
}

TEST(IOCPConnecter, HandshakesAndCarriesFramesBothWaysInOrder) {
  TestPeer peer;
  peer.SetAnswer(1, 0xC0FFEE);
  RecordingConnecter connecter;
  ASSERT_EQ(connecter.Init(), 0);
  ASSERT_EQ(connecter.Connect(peer), 0);
  EXPECT_EQ(connecter.GetConnectionState(), 2);
  ASSERT_TRUE(peer.WaitFrames(1, 5000));
  EXPECT_EQ(peer.Frames()[0].body, HelloHeader());
  // The hello is removed from the record so that frame i below is payload i.
  peer.ClearFrames();

  // Payloads whose first byte carries a layer's bit travel in frames without headers and
  // are delivered whole.
  std::vector<Bytes> out, in;
  // Sizes run from 1 to 1 + 39 * 150 = 5851 bytes. The first bytes run through 0 to 31, which
  // includes the header ids 1, 2, 4, 8 and 16, so reading headers despite a count of 0 would
  // damage a payload.
  for (int i = 0; i < 40; ++i) {
    Bytes payload(1 + i * 150, static_cast<std::uint8_t>(i));
    payload[0] = static_cast<std::uint8_t>(i % 32);
    out.push_back(payload);
    in.push_back(Bytes(payload.rbegin(), payload.rend()));
    ASSERT_EQ(connecter.SendData(payload.data(), static_cast<int>(payload.size()), 0),
              static_cast<int>(payload.size()));
  }
  Bytes stream;
  for (const Bytes& b : in) stream = Concat({stream, MakeFrame(0, b)});
  // The first cut, after 3 bytes, falls inside the 4-byte length of the first frame, so the
  // receiver has to keep a partial head until more arrives.
  ASSERT_TRUE(peer.SendSplit(stream, {3, 1000, 1001, 5000}, 5));
  ASSERT_TRUE(peer.WaitFrames(out.size(), 5000));
  for (std::size_t i = 0; i < out.size(); ++i) {
    EXPECT_EQ(peer.Frames()[i].headerCount, 0);
    EXPECT_EQ(peer.Frames()[i].body, out[i]);
  }
  ASSERT_TRUE(connecter.WaitPayloads(in.size()));
  EXPECT_EQ(connecter.Payloads(), in);

  // Without layers every payload up to 8187 bytes fits.
  peer.ClearFrames();
  const Bytes largest(8187, 5);
  ASSERT_EQ(connecter.SendData(largest.data(), 8187, 0), 8187);
  ASSERT_TRUE(peer.WaitFrames(1, 5000));
  EXPECT_EQ(peer.Frames()[0].body, largest);

  // A head announcing too much: exactly its frame is skipped, over several reads.
  const Bytes marker = {9, 9};
  // 12000 bytes can't fit a frame of at most 8192. The marker is delivered only if the skip ends
  // exactly after the announced bytes; one byte more or less would lose the frame boundary.
  ASSERT_TRUE(peer.SendSplit(Concat({MakeFrame(0, Bytes(12000, 3)), MakeFrame(0, marker)}), {100, 8000}, 20));
  ASSERT_TRUE(connecter.WaitPayloads(in.size() + 1));
  EXPECT_EQ(connecter.Payloads().back(), marker);
  EXPECT_EQ(connecter.GetConnectionState(), 2);
}

TEST(IOCPConnecter, TheAnswersLayersAreItsOwn) {
  TestPeer peer;
  const std::uint32_t seed = 0x5151;
  peer.SetAnswer(1 | 2 | 8, seed);
  RecordingConnecter connecter;
  ASSERT_EQ(connecter.Init(), 0);
  ASSERT_EQ(connecter.Connect(peer), 0);
  // Hello, then the time layer's first request.
  ASSERT_TRUE(peer.WaitFrames(2, 5000));
  EXPECT_EQ(peer.Frames()[1].body[0], 8);
  EXPECT_EQ(peer.Frames()[1].body[1], 0);
  peer.ClearFrames();
  const Bytes payload = {0xAB, 0xCD, 0xEF};
  ASSERT_EQ(connecter.SendData(payload.data(), 3, 0), 3);
  ASSERT_TRUE(peer.WaitFrames(1, 5000));
  const Frame frame = peer.Frames()[0];
  EXPECT_EQ(frame.headerCount, 2);
  ASSERT_EQ(frame.body.size(), 11u + 11u + 3u);
  EXPECT_EQ(frame.body[0], 2);   // validity outermost
  EXPECT_EQ(frame.body[11], 8);  // then the time header
  EXPECT_EQ(Bytes(frame.body.end() - 3, frame.body.end()), payload);

  // The room for headers is this chain's: 22 bytes here.
  const Bytes largest(8192 - 5 - 22, 1), over(8192 - 5 - 21, 1);
  EXPECT_EQ(connecter.SendData(over.data(), static_cast<int>(over.size()), 0), 0);
  ASSERT_EQ(connecter.SendData(largest.data(), static_cast<int>(largest.size()), 0),
            static_cast<int>(largest.size()));
  ASSERT_TRUE(peer.WaitFrames(2, 5000));
  // The small frame from before is still at index 0, so the large one is at 1, with a body of 8165
  // + 22 = 8187 bytes.
  EXPECT_EQ(peer.Frames()[1].body.size(), 8187u);
  peer.ClearFrames();

  // A frame the peer checks with the shared tables is delivered; one it got wrong is not.
  const PeerTables tables(seed);
  const Bytes good = {7, 7, 7}, bad = {6, 6, 6};
  Bytes wrong = ValidityHeaderFor(tables, bad, 1);
  wrong[7] ^= 1;
  // The bad frame goes first, so by the time the good one is delivered the bad one has been
  // handled. That delivery also shows that a failed check does not end the connection.
  ASSERT_TRUE(peer.Send(Concat({MakeFrame(1, Concat({wrong, bad})),
                                MakeFrame(1, Concat({ValidityHeaderFor(tables, good, 1), good}))})));
  ASSERT_TRUE(connecter.WaitPayloads(1));
  Sleep(50);
  EXPECT_EQ(connecter.Payloads(), std::vector<Bytes>{good});
  EXPECT_NE(connecter.GetServerTime(), 0.0f);  // the answer's flags gave it a time layer
}

TEST(IOCPConnecter, ClosesAreReportedOnceAndItConnectsAgain) {
  TestPeer peer;
  RecordingConnecter connecter;
  ASSERT_EQ(connecter.Init(), 0);

  ASSERT_EQ(connecter.Connect(peer), 0);
  ASSERT_TRUE(peer.WaitConnected(5000));
  peer.CloseFin();
  ASSERT_TRUE(connecter.WaitCloses(1));
  for (int i = 0; i < 100 && connecter.GetConnectionState() != 1; ++i) Sleep(10);  // set after OnClose
  EXPECT_EQ(connecter.GetConnectionState(), 1);

  ASSERT_EQ(connecter.Connect(peer), 0);
  ASSERT_TRUE(peer.WaitConnected(5000));
  EXPECT_EQ(connecter.Close(CECloseMode_Program), 0);
  EXPECT_TRUE(peer.WaitDisconnected(5000));

  // The peer accepts but never answers the hello, so Connect gives up with -6 and the state
  // returns to 1. This adds a program close to the list checked at the end.
  peer.SetHello(Hello::Never);
  EXPECT_EQ(connecter.Connect(peer), -6);
  EXPECT_EQ(connecter.GetConnectionState(), 1);

  // A peer that leaves during the handshake fails it; that close is the peer's alone.
  peer.ClearFrames();
  // Connect blocks until the handshake ends, so the peer has to leave from a second thread, once
  // the hello has reached it.
  std::thread leave([&] {
    if (peer.WaitFrames(1, 5000)) peer.CloseFin();
  });
  EXPECT_EQ(connecter.Connect(peer), -6);
  leave.join();
  EXPECT_EQ(connecter.GetConnectionState(), 1);
  Sleep(100);  // the aborted receives of the earlier connections touch nothing now
  // In order: the peer's FIN, the call to Close, the unanswered handshake and the peer leaving
  // during the handshake. A close reported twice would lengthen the list.
  EXPECT_EQ(connecter.Closes(), (std::vector<CECloseMode>{CECloseMode_Peer, CECloseMode_Program,
                                                          CECloseMode_Program, CECloseMode_Peer}));
}

TEST(IOCPConnecter, SendsDuringAChainRebuildAreSafe) {
  // The handshake answer rebuilds the chain while another thread packs with it.
  TestPeer peer;
  peer.SetAnswer(1 | 2 | 4 | 8 | 16, 99);
  RecordingConnecter connecter;
  ASSERT_EQ(connecter.Init(), 0);
  std::atomic<bool> stop{false};
  std::atomic<int> sent{0};
  std::thread sender([&] {
    const Bytes payload(200, 0x42);
    while (!stop) {
      // Sends fail between connections, which is expected; only those that took all 200 bytes are
      // counted.
      if (connecter.SendData(payload.data(), 200, 0) == 200) ++sent;
    }
  });
  for (int round = 0; round < 10; ++round) {
    // The flags alternate because setting unchanged flags keeps the chain as it is. Even rounds
    // use 1 and 4, odd rounds all five, so each new answer forces a rebuild.
    peer.SetAnswer(round % 2 ? (1 | 2 | 4 | 8 | 16) : (1 | 4), 99);
    ASSERT_EQ(connecter.Connect(peer), 0) << round;
    ASSERT_TRUE(peer.WaitConnected(5000));
    Sleep(10);
    connecter.Close(CECloseMode_Program);
    ASSERT_TRUE(peer.WaitDisconnected(5000));
  }
  stop = true;
  sender.join();
  // At least one send must have succeeded, otherwise the rounds would have passed without any
  // packing beside the rebuilds.
  EXPECT_GT(sent.load(), 0);
}

}  // namespace
}  // namespace testpeer
