// The connector, the dispatcher and the per-tick step end to end over loopback, with a
// connector and a manager that play the lobby's part.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "TestPeer.h"
#include "base/HighResClock.h"
#include "framework/VFClientConnector.h"
#include "framework/VFNCBase.h"
#include "framework/VFNCSynTime.h"
#include "framework/VFNetRecords.h"
#include "platform/kernel/Thread.h"
#include "tests/framework/RuntimeTestSupport.h"

namespace {

using runtime_test::TestManager;
using testpeer::Bytes;
using testpeer::MakeFrame;

// The lobby's receive step: time synchronisation never reaches the dispatcher, and a
// connection that the peer ends is reported as a code-8 package.
class LobbyConnector : public VField::VFClientConnector {
 public:
  ~LobbyConnector() override { StopThreads(); }

  int OnParsing(const unsigned char* data, int length, unsigned int user) override {
    if (length >= 2 && data[0] == 1 && data[1] == 0) {
      if (length >= 3 && data[2] == 0) {
        Bytes answer(data, data + length);
        if (VField::VFNCSynTime::AnswerRequest(answer.data(), length)) SendData(answer.data(), length, 0);
      } else if (length >= 3 && data[2] == 1) {
        double roundTrip = 0;
        if (VField::VFNCSynTime::TakeShorterReply(data, length, &roundTrip)) ++replies;
      }
      return length;
    }
    QueuePayload(data, length);
    return length;
  }
  int OnClose(CECloseMode mode) override {
    if (mode != CECloseMode_Program) {
      std::uint8_t closed[19] = {8, 0, 0};
      closed[17] = static_cast<std::uint8_t>(mode);
      QueuePayload(closed, sizeof closed);
    }
    return 0;
  }
  int Connect(testpeer::TestPeer& peer) {
    return ConnectToServer(reinterpret_cast<const unsigned char*>("127.0.0.1"), peer.Port(), 0xFFFF);
  }

  std::atomic<int> replies{0};
};

struct Seen {
  std::uint16_t code;
  Bytes payload;
  VField::VFPureDevice* source;
};
std::vector<Seen> g_seen;

// Plays one of the lobby's command classes: it records its packages and lets them go.
class HallCommand : public VField::VFNCBase {
 public:
  static constexpr std::uint16_t kCode = 8;
  using VFNCBase::VFNCBase;
  int OnReceive(VFNetDispatcher*, std::uint8_t* payload, int length) override {
    g_seen.push_back({static_cast<std::uint16_t>(payload[0] | (payload[1] << 8)), Bytes(payload, payload + length),
                      VField::VFRNetBuffer::FromPayload(payload)->source});
    return 2;
  }
};

int RecordTextCommand(void*, std::uint8_t* payload, int length) {
  g_seen.push_back({2, Bytes(payload, payload + length), nullptr});
  return 0;
}

class LoopbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen.clear();
    HighResClock::GetInstance().SetOffsetRef(nullptr);
    HighResClock::GetInstance().roundTrip.store(1e99);
    for (std::uint16_t code : {4, 8}) VField::VFNCBase::AllocAt<HallCommand>(code);
    VFNetDispatcher::GetInstance().SetEventHandler(2, 0, VField::VFOnNetEvt{nullptr, &RecordTextCommand});
    connector_ = std::make_unique<LobbyConnector>();
    ASSERT_EQ(connector_->Init(1), 0);
    ASSERT_EQ(connector_->Connect(peer_), 0);
    ASSERT_TRUE(peer_.WaitConnected(5000));
  }
  // The connector goes first (its threads stop and it closes as the program), then
  // whatever it queued is drained, so nothing reaches the next test.
  void TearDown() override {
    connector_.reset();
    manager_.LobbyRun(0);
    for (std::uint16_t code : {4, 8}) delete VField::VFNCBase::FindPrototype(code);
    VFNetDispatcher::GetInstance().SetEventHandler(2, 0, VField::VFOnNetEvt{});
    g_seen.clear();
  }
  // Ticks until count packages were executed (bounded, as a tick thread would run).
  bool TickUntil(std::size_t count) {
    for (int i = 0; i < 2000 && g_seen.size() < count; ++i) {
      manager_.LobbyRun(0);
      Sleep(5);
    }
    return g_seen.size() >= count;
  }

  TestManager manager_;
  testpeer::TestPeer peer_;
  std::unique_ptr<LobbyConnector> connector_;
};

TEST_F(LoopbackTest, ReceivedPackagesReachTheTickInOrderWithTheirSource) {
  const Bytes hall = {4, 0, 3, 'h', 'i'};
  const Bytes text = {2, 0, 0, 'c', 'm', 'd'};
  const Bytes unknown = {9, 0, 1};  // no prototype: dropped
  ASSERT_TRUE(peer_.Send(testpeer::Concat({MakeFrame(0, hall), MakeFrame(0, unknown), MakeFrame(0, text)})));
  ASSERT_TRUE(TickUntil(2));
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[0].code, 4);
  EXPECT_EQ(g_seen[0].payload, hall);
  EXPECT_EQ(g_seen[0].source, connector_.get());
  EXPECT_EQ(g_seen[1].payload, text);  // by the text-command handler
  EXPECT_EQ(VFNetDispatcher::GetInstance().CountPackages(VFNetDispatcher::ListId::kDone), 0u);
}

TEST_F(LoopbackTest, TimeRequestsAreAnsweredOnTheReceiveThread) {
  VField::VFSynTimePacket request{};
  request.code = 1;
  request.t1 = 42.0;
  Bytes bytes(sizeof request);
  std::memcpy(bytes.data(), &request, sizeof request);
  peer_.ClearFrames();
  ASSERT_TRUE(peer_.Send(MakeFrame(0, bytes)));
  ASSERT_TRUE(peer_.WaitFrames(1, 5000));
  const testpeer::Frame answer = peer_.Frames()[0];
  ASSERT_EQ(answer.body.size(), 25u);
  VField::VFSynTimePacket reply{};
  std::memcpy(&reply, answer.body.data(), sizeof reply);
  EXPECT_EQ(+reply.state, 1);
  EXPECT_DOUBLE_EQ(+reply.t1, 42.0);

  // The server's answer to our request sets the clock and is never queued.
  HighResClock& clock = HighResClock::GetInstance();
  clock.Sample();
  VField::VFSynTimePacket serverAnswer{};
  serverAnswer.code = 1;
  serverAnswer.state = 1;
  serverAnswer.t1 = clock.GetSeconds();
  serverAnswer.t2 = 5000.0;
  std::memcpy(bytes.data(), &serverAnswer, sizeof serverAnswer);
  ASSERT_TRUE(peer_.Send(MakeFrame(0, bytes)));
  const Bytes marker = {4, 0, 0};
  ASSERT_TRUE(peer_.Send(MakeFrame(0, marker)));
  ASSERT_TRUE(TickUntil(1));
  EXPECT_EQ(connector_->replies.load(), 1);
  EXPECT_EQ(g_seen.size(), 1u);  // only the marker reached the tick
  clock.Sample();
  EXPECT_NEAR(clock.GetSyncTime(), 5000.0, 5.0);
}

TEST_F(LoopbackTest, PeerCloseArrivesAsAConnectionEvent) {
  peer_.CloseFin();
  ASSERT_TRUE(TickUntil(1));
  EXPECT_EQ(g_seen[0].code, 8);
  ASSERT_EQ(g_seen[0].payload.size(), 19u);
  EXPECT_EQ(g_seen[0].payload[17], 1);
  EXPECT_EQ(g_seen[0].source, connector_.get());
}

}  // namespace

namespace {

// The framework's own connector under the framework's own frame step.
TEST(FrameworkLoopback, ConnectorQueuesRepliesForTheTickAndRunExecutesThem) {
  g_seen.clear();
  HighResClock::GetInstance().SetOffsetRef(nullptr);
  TestManager manager;
  VField::VFNCBase::AllocAt<HallCommand>(4);
  testpeer::TestPeer peer;
  VField::VFClientConnector connector;
  ASSERT_EQ(connector.Init(1), 0);
  ASSERT_EQ(connector.ConnectToServer(reinterpret_cast<const unsigned char*>("127.0.0.1"), peer.Port(), 0xFFFF), 0);
  ASSERT_TRUE(peer.WaitConnected(5000));

  HighResClock& clock = HighResClock::GetInstance();
  clock.Sample();
  VField::VFSynTimePacket answer{};
  answer.code = 1;
  answer.state = 1;
  answer.t1 = clock.GetSeconds();
  answer.t2 = 9000.0;
  Bytes bytes(sizeof answer);
  std::memcpy(bytes.data(), &answer, sizeof answer);
  const Bytes hall = {4, 0, 1, 'x'};
  ASSERT_TRUE(peer.Send(testpeer::Concat({MakeFrame(0, bytes), MakeFrame(0, hall)})));

  for (int i = 0; i < 2000 && g_seen.empty(); ++i) {
    manager.Run(0);
    Sleep(5);
  }
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].payload, hall);
  EXPECT_EQ(g_seen[0].source, &connector);
  // The reply was taken on the receive thread and again by the code-1 command on the tick.
  // The tick reads its time before it dispatches, so the tick that ran the commands may have
  // read it just before the receive thread took the reply: the next tick reads the new time.
  manager.Run(0);
  EXPECT_EQ(g_seen.size(), 1u);
  EXPECT_NEAR(manager.GetCurrentTime(), 9000.0f, 5.0f);
  EXPECT_EQ(VFNetDispatcher::GetInstance().CountPackages(VFNetDispatcher::ListId::kDone), 0u);

  connector.Close(CECloseMode_Program);
  delete VField::VFNCBase::FindPrototype(4);
  HighResClock::GetInstance().SetOffsetRef(nullptr);
}

}  // namespace
