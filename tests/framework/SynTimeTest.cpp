/*
 * Checks both sides of the clock synchronisation with a test clock that stands still. A request
 * carries the sender's time in t1, and the answer returns it with the synchronised time in t2.
 * From a reply, the round trip is now - t1 and the offset is now - t2 - half the round trip; the
 * synchronised time is the raw time minus that offset. The clock is one object shared by the whole
 * process, so the fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "base/HighResClock.h"
#include "framework/VFNCSynTime.h"
#include "framework/VFNetRecords.h"
#include "tests/framework/RuntimeTestSupport.h"

namespace {

using runtime_test::Bytes;
using runtime_test::FakeDevice;
using runtime_test::TestClock;
using VField::VFNCSynTime;
using VField::VFSynTimePacket;

Bytes Packet(std::uint8_t state, double t1, double t2) {
  VFSynTimePacket packet{};
  packet.code = 1;
  packet.state = state;
  // A non-zero pattern in the reserved bytes lets a test see whether a handler changed them.
  std::memset(packet.reserved, 0x5A, sizeof packet.reserved);
  packet.t1 = t1;
  packet.t2 = t2;
  Bytes bytes(sizeof packet);
  std::memcpy(bytes.data(), &packet, sizeof packet);
  return bytes;
}

VFSynTimePacket Read(const Bytes& bytes) {
  VFSynTimePacket packet{};
  std::memcpy(&packet, bytes.data(), sizeof packet);
  return packet;
}

class SynTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_.SetOffsetRef(nullptr);
    // The huge start value lets the first valid reply count as shorter.
    clock_.roundTrip.store(1e99);
    clock_.offset.store(0.0);
  }
  // The same reset runs afterwards, so later tests in this process do not inherit an offset.
  void TearDown() override { SetUp(); }

  HighResClock& clock_ = HighResClock::GetInstance();
};

TEST_F(SynTimeTest, RequestIsAnsweredWithStateOneAndTheSynchronisedTime) {
  TestClock time(250'000'000'000);  // 250 s
  Bytes request = Packet(0, 12.5, 0.0);
  const Bytes original = request;
  ASSERT_TRUE(VFNCSynTime::AnswerRequest(request.data(), static_cast<int>(request.size())));
  const VFSynTimePacket answer = Read(request);
  EXPECT_EQ(+answer.state, 1);
  EXPECT_DOUBLE_EQ(+answer.t1, 12.5);
  EXPECT_DOUBLE_EQ(+answer.t2, 250.0);
  // Everything but the state and t2 comes back as received.
  EXPECT_TRUE(std::equal(original.begin() + 3, original.begin() + 17, request.begin() + 3));

  // The tick thread's command answers through the package's source device.
  FakeDevice device;
  VField::VFRNetBuffer* package = runtime_test::Queue(Packet(0, 1.0, 0.0), &device);
  VFNCSynTime command(nullptr, 0, 0);
  EXPECT_EQ(command.OnReceive(nullptr, package->payload, 25), 2);
  ASSERT_EQ(device.Sent().size(), 1u);
  EXPECT_EQ(device.Sent()[0].size(), 25u);
  EXPECT_EQ(Read(device.Sent()[0]).state, 1);
  VFNetDispatcher::GetInstance().MoveToDone(package);
  // The test queued this package itself, so it also returns it: first to the done list, then back
  // for reuse.
  VFNetDispatcher::GetInstance().RecycleBuffers();
}

TEST_F(SynTimeTest, EachHelperUsesItsOwnSampleWhileOtherThreadsSample) {
  // Another thread keeps setting the clock to a far time; the helpers must use the
  // reading they took (the test clock's 250 s), never the shared fields it overwrites.
  TestClock time(250'000'000'000);
  std::atomic<bool> stop{false};
  std::atomic<long> writes{0};
  std::thread other([&] {
    while (!stop.load()) {
      clock_.SetSeconds(1e6);
      writes.fetch_add(1);
    }
  });
  while (writes.load() == 0) std::this_thread::yield();
  int wrong = 0;
  for (int i = 0; i < 100000; ++i) {
    Bytes request = Packet(0, 12.5, 0.0);
    VFNCSynTime::AnswerRequest(request.data(), 25);
    if (Read(request).t2 != 250.0) ++wrong;

    clock_.SetOffsetRef(nullptr);
    // The clock reads 250 s and t1 is 249, so the round trip must be exactly 1.0.
    const Bytes reply = Packet(1, 249.0, 100.0);
    VFNCSynTime::TakeReply(reply.data(), 25);
    if (clock_.roundTrip.load() != 1.0) ++wrong;

    clock_.SetOffsetRef(nullptr);
    // TakeReply has just stored 1.0, and TakeShorterReply refuses an equal round trip, so the
    // start value is put back.
    clock_.roundTrip.store(1e99);
    double measured = 0.0;
    VFNCSynTime::TakeShorterReply(reply.data(), 25, &measured);
    if (measured != 1.0) ++wrong;
    // The reply left an offset of 250 - 100 - 0.5 = 149.5. If it stayed, the next request would be
    // answered with 100.5 instead of 250.
    clock_.SetOffsetRef(nullptr);
  }
  stop.store(true);
  other.join();
  // Failures are counted in the loop and checked only after the join: leaving the test early would
  // destroy a running thread, which ends the process.
  EXPECT_EQ(wrong, 0);
}

TEST_F(SynTimeTest, ReplySetsOffsetFromHalfTheRoundTrip) {
  TestClock time(100'200'000'000);  // raw clock 100.2 s
  const Bytes reply = Packet(1, 100.0, 500.0);
  ASSERT_TRUE(VFNCSynTime::TakeReply(reply.data(), 25));
  EXPECT_NEAR(clock_.roundTrip.load(), 0.2, 1e-9);
  // 100.2 - 500 - 0.1 = -399.9, and 100.2 + 399.9 gives the 500.1 checked below.
  EXPECT_NEAR(clock_.offset.load(), -399.9, 1e-9);
  clock_.Sample();
  EXPECT_NEAR(clock_.GetSyncTime(), 500.1, 1e-9);
}

TEST_F(SynTimeTest, ConnectorFilterTakesOnlyShorterNonNegativeRoundTrips) {
  TestClock time(10'000'000'000);  // 10 s
  struct Case {
    const char* what;
    double t1;
    int length;
    bool taken;
  };
  // The order matters, because each case is measured against the round trip the earlier ones left.
  // The short packet would win with 0.01 s, so only its length of 24 can refuse it.
  const Case cases[] = {
      {"first reply", 9.9, 25, true},        // 0.1 s below the start value 1e99
      {"longer round trip", 9.8, 25, false},  // 0.2 s
      {"same round trip", 9.9, 25, false},
      {"shorter", 9.95, 25, true},            // 0.05 s
      {"negative round trip", 10.5, 25, false},
      {"zero round trip", 10.0, 25, false},
      {"short packet", 9.99, 24, false},
  };
  for (const Case& c : cases) {
    const Bytes reply = Packet(1, c.t1, 1000.0);
    double roundTrip = -1;
    EXPECT_EQ(VFNCSynTime::TakeShorterReply(reply.data(), c.length, &roundTrip), c.taken) << c.what;
  }
  EXPECT_NEAR(clock_.roundTrip.load(), 0.05, 1e-9);
  EXPECT_NEAR(clock_.offset.load(), 10.0 - 1000.0 - 0.025, 1e-9);
}

}  // namespace
