// The lobby connector against the socket library's test peer: connect attempts on their
// own thread and their results, abandoned attempts, closes, requests sent as one frame,
// and the client's half of time synchronisation on the receive thread.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "TestPeer.h"
#include "base/HighResClock.h"
#include "lobby/core/CGameManager.h"
#include "lobby/core/LobbyWire.h"
#include "lobby/core/VFCliConnector.h"
#include "lobby/core/VFCliManager.h"
#include "platform/net/WinSock.h"
#include "support/Eventually.h"
#include "tests/lobby_core/LobbyTestSupport.h"

namespace {

using lobby_test::Bytes;
using lobby_test::TickUntil;
using testing_support::Eventually;

std::uint32_t Loopback() { return inet_addr("127.0.0.1"); }

class ConnectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lobby_test::RegisteredManager();
    HighResClock& clock = HighResClock::GetInstance();
    clock.SetOffsetRef(nullptr);
    clock.roundTrip.store(1e99);
    clock.offset.store(0.0);
    connector_->SetNotifyWnd(window_.Handle());
    connector_->SetEventHandle(&handler_);
  }
  void TearDown() override {
    connector_.reset();
    VFCliManager::GetInstance()->Run(0);
  }

  // Connects to the peer and takes the connect result.
  void Connect() {
    ASSERT_TRUE(connector_->ConnectAsync(Loopback(), peer_.Port()));
    ASSERT_TRUE(TickUntil([&] { return handler_.Count() == 1; }));
    ASSERT_EQ(handler_.Seen()[0].payload, (Bytes{8, 0, 2, 1}));
    ASSERT_TRUE(peer_.WaitConnected(5000));
    handler_.Clear();
    peer_.ClearFrames();
  }
  // The bodies of the frames the peer has received (the hello left out).
  std::vector<Bytes> Bodies() {
    std::vector<Bytes> bodies;
    for (const testpeer::Frame& frame : peer_.Frames())
      if (frame.body != testpeer::HelloHeader()) bodies.push_back(frame.body);
    return bodies;
  }
  static Bytes TimePacket(std::uint8_t state, double t1, double t2) {
    VFRTimeSyncPacket packet{};
    packet.code = LobbyCode::kTime;
    packet.state = state;
    packet.t1 = t1;
    packet.t2 = t2;
    return lobby_test::BytesOf(packet);
  }

  platform::user::Harness harness_;
  lobby_test::NotifyWindow window_{harness_};
  lobby_test::RecordingHandler handler_;
  testpeer::TestPeer peer_;
  std::unique_ptr<VFCliConnector> connector_ = std::make_unique<VFCliConnector>();
};

TEST_F(ConnectorTest, ConnectResultsArriveAsEventsAndASecondAttemptIsRefused) {
  Connect();
  EXPECT_EQ(connector_->GetState(), 2);
  EXPECT_FALSE(connector_->ConnectAsync(Loopback(), peer_.Port()));  // connected
  EXPECT_FALSE(connector_->IsConnectThreadRunning());

  // A close of the program's own raises no event.
  connector_->Close(CECloseMode_Program);
  ASSERT_TRUE(peer_.WaitDisconnected(5000));
  for (int i = 0; i < 20; ++i) VFCliManager::GetInstance()->Run(0);
  EXPECT_EQ(handler_.Count(), 0u);

  // A port nobody listens on: the result says the attempt failed.
  testpeer::RefusingPort refusing;
  const USHORT closedPort = refusing.Port();
  ASSERT_TRUE(connector_->ConnectAsync(Loopback(), closedPort));
  ASSERT_TRUE(TickUntil([&] { return handler_.Count() == 1; }));
  EXPECT_EQ(handler_.Seen()[0].payload, (Bytes{8, 0, 2, 0}));
  EXPECT_EQ(connector_->GetAddress(), Loopback());
  EXPECT_EQ(connector_->GetPort(), closedPort);
}

TEST_F(ConnectorTest, APeerCloseRaisesTheClosedEventWithItsCloser) {
  Connect();
  peer_.CloseFin();
  ASSERT_TRUE(TickUntil([&] { return handler_.Count() == 1; }));
  const Bytes event = handler_.Seen()[0].payload;
  ASSERT_EQ(event.size(), 19u);
  EXPECT_EQ(event[0], 8);
  EXPECT_EQ(event[2], 0);
  EXPECT_EQ(event[17], 1);
}

TEST_F(ConnectorTest, AnAbandonedAttemptReportsNothingAndTheNextOneConnects) {
  peer_.SetHello(testpeer::Hello::Never);  // the attempt hangs in its handshake
  ASSERT_TRUE(connector_->ConnectAsync(Loopback(), peer_.Port()));
  ASSERT_TRUE(peer_.WaitConnected(5000));
  EXPECT_TRUE(connector_->IsConnectThreadRunning());
  EXPECT_FALSE(connector_->ConnectAsync(Loopback(), peer_.Port()));  // one attempt at a time
  connector_->KillConnectThread();
  EXPECT_FALSE(connector_->IsConnectThreadRunning());

  peer_.SetHello(testpeer::Hello::Normal);
  ASSERT_TRUE(Eventually([&] { return connector_->ConnectAsync(Loopback(), peer_.Port()); }));
  ASSERT_TRUE(TickUntil([&] { return handler_.Count() >= 1; }));
  for (int i = 0; i < 20; ++i) VFCliManager::GetInstance()->Run(0);
  const std::vector<lobby_test::SeenEvent> seen = handler_.Seen();
  ASSERT_EQ(seen.size(), 1u);  // the abandoned attempt said nothing
  EXPECT_EQ(seen[0].payload, (Bytes{8, 0, 2, 1}));
}

TEST_F(ConnectorTest, ARequestIsBuiltBehindItsHeadAndSentAsOneFrame) {
  Connect();
  CGameManager& game = CGameManager::GetInstance();
  game.userKey = VField::GSGlobalID{6, 0x0102, 0x1122334455667788LL};
  for (int i = 0; i < 16; ++i) game.loginBlock[i] = static_cast<std::uint8_t>(i + 1);

#pragma pack(push, 1)
  struct EnterHall {
    LobbyRequestHead head;
    std::uint8_t block[16];
    std::uint8_t zeros[8] = {};
  };
#pragma pack(pop)
  static_assert(sizeof(EnterHall) == 38, "the enter-hall request is 38 bytes");
  EnterHall request{game.MakeRequestHead(LobbyCode::kLobby, 0), {}, {}};
  std::memcpy(request.block, game.loginBlock, sizeof request.block);
  ASSERT_EQ(connector_->SendData(reinterpret_cast<const unsigned char*>(&request), sizeof request, 0),
            static_cast<int>(sizeof request) + 5);
  ASSERT_TRUE(peer_.WaitFrames(1, 5000));
  const std::vector<testpeer::Frame> frames = peer_.Frames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].headerCount, 0);
  const Bytes expected = {5,    0,    0,    6,    0x02, 0x01, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22,
                          0x11, 1,    2,    3,    4,    5,    6,    7,    8,    9,    10,   11,   12,
                          13,   14,   15,   16,   0,    0,    0,    0,    0,    0,    0,    0};
  EXPECT_EQ(frames[0].body, expected);
}

TEST_F(ConnectorTest, ServerTimeRequestsAreAnsweredOnTheReceiveThread) {
  Connect();
  const Bytes request = TimePacket(0, 42.0, 0.0);
  ASSERT_TRUE(peer_.Send(testpeer::MakeFrame(0, request)));
  ASSERT_TRUE(peer_.WaitFrames(1, 5000));
  const Bytes answer = Bodies().at(0);
  ASSERT_EQ(answer.size(), 25u);
  VFRTimeSyncPacket packet;
  std::memcpy(&packet, answer.data(), sizeof packet);
  EXPECT_EQ(+packet.code, 1);
  EXPECT_EQ(+packet.state, 1);
  EXPECT_EQ(+packet.t1, 42.0);
  EXPECT_GT(+packet.t2, 0.0);
  for (int i = 0; i < 20; ++i) VFCliManager::GetInstance()->Run(0);
  EXPECT_EQ(handler_.Count(), 0u);  // no window sees it
}

TEST_F(ConnectorTest, OnlyAShorterPositiveRoundTripSetsTheClock) {
  Connect();
  lobby_test::TestClock testClock;
  HighResClock& clock = HighResClock::GetInstance();
  const double now = testClock.Seconds();
  // Each answer goes through the receive thread; a request from the server after it shows
  // that it has been taken (frames are handled in order).
  auto deliver = [&](const Bytes& answer) {
    peer_.ClearFrames();
    ASSERT_TRUE(peer_.Send(testpeer::Concat({testpeer::MakeFrame(0, answer),
                                             testpeer::MakeFrame(0, TimePacket(0, 1.0, 0.0))})));
    ASSERT_TRUE(peer_.WaitFrames(1, 5000));
  };
  const struct {
    double roundTrip;
    double serverTime;
    bool taken;
  } answers[] = {
      {0.2, 1000.0, true},    // the first answer always counts
      {0.5, 2000.0, false},   // longer
      {0.2, 3000.0, false},   // the same
      {0.0, 4000.0, false},   // zero: a t1 never sent
      {-1.0, 5000.0, false},  // below zero
      {0.1, 6000.0, true},
  };
  double expectedOffset = 0.0;
  for (const auto& a : answers) {
    const double t1 = now - a.roundTrip;
    deliver(TimePacket(1, t1, a.serverTime));
    if (a.taken) expectedOffset = (now - a.serverTime) - (now - t1) / 2;
    EXPECT_DOUBLE_EQ(clock.offset.load(), expectedOffset) << a.roundTrip;
  }
  EXPECT_NEAR(clock.roundTrip.load(), 0.1, 1e-9);
  // A time package shorter than its record is not read.
  Bytes shortAnswer = TimePacket(1, now - 0.05, 7000.0);
  shortAnswer.resize(24);
  deliver(shortAnswer);
  EXPECT_NEAR(clock.roundTrip.load(), 0.1, 1e-9);
  // From now on synchronised time is the server's.
  clock.Sample();
  EXPECT_DOUBLE_EQ(clock.GetSyncTime(), now - expectedOffset);
  for (int i = 0; i < 20; ++i) VFCliManager::GetInstance()->Run(0);
  EXPECT_EQ(handler_.Count(), 0u);
}

}  // namespace
