// The connection manager: the live connections and their time requests every 30 s on a
// test clock, the restart of that rhythm by a quick answer, connectors that go away,
// the log-in server list of config.ini and the item hook of the object factory.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

#include "TestPeer.h"
#include "base/HighResClock.h"
#include "framework/DataFile.h"
#include "framework/VFFileVarBase.h"
#include "lobby/core/LobbyWire.h"
#include "lobby/core/VFCliConnector.h"
#include "lobby/core/VFCliManager.h"
#include "platform/net/WinSock.h"
#include "support/Eventually.h"
#include "tests/lobby_core/LobbyTestSupport.h"

namespace {

using lobby_test::Bytes;
using testing_support::Eventually;

// A connector connected to a peer of its own.
struct Connection {
  testpeer::TestPeer peer;
  std::unique_ptr<VFCliConnector> connector = std::make_unique<VFCliConnector>();

  void Open() {
    ASSERT_EQ(connector->Init(1), 0);
    ASSERT_EQ(connector->ConnectToServer(reinterpret_cast<const unsigned char*>("127.0.0.1"), peer.Port(), 0xFFFF), 0);
    ASSERT_TRUE(peer.WaitConnected(5000));
    peer.ClearFrames();
  }
  // The time requests the peer has received, once everything sent before now has arrived:
  // a marker frame sent now comes after them.
  std::vector<VFRTimeSyncPacket> TimeRequests() {
    const Bytes marker = {99, 0, 9};
    connector->SendData(marker.data(), static_cast<int>(marker.size()), 0);
    std::vector<VFRTimeSyncPacket> requests;
    EXPECT_TRUE(Eventually([&] {
      const std::vector<testpeer::Frame> frames = peer.Frames();
      return !frames.empty() && frames.back().body == marker;
    }));
    for (const testpeer::Frame& frame : peer.Frames()) {
      if (frame.body.size() != sizeof(VFRTimeSyncPacket) || frame.body[0] != 1) continue;
      VFRTimeSyncPacket packet;
      std::memcpy(&packet, frame.body.data(), sizeof packet);
      requests.push_back(packet);
    }
    peer.ClearFrames();
    return requests;
  }
};

class ManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HighResClock& clock = HighResClock::GetInstance();
    clock.SetOffsetRef(nullptr);
    clock.roundTrip.store(1e99);
    hall_.Open();
    login_.Open();
    manager_.RestartTimeSyncTimer();  // the 30 s rhythm starts now on the test clock
  }
  void TearDown() override {
    manager_.RemoveConnector(hall_.connector.get());
    manager_.RemoveConnector(login_.connector.get());
  }

  // A time answer from the hall with that round trip, taken by the receive thread before
  // this returns (the request after it is answered only once the answer was read).
  void Answer(double roundTrip) {
    VFRTimeSyncPacket answer{};
    answer.code = LobbyCode::kTime;
    answer.state = 1;
    answer.t1 = clock_.Seconds() - roundTrip;
    answer.t2 = 500.0;
    VFRTimeSyncPacket request{};
    request.code = LobbyCode::kTime;
    ASSERT_TRUE(hall_.peer.Send(testpeer::Concat({testpeer::MakeFrame(0, lobby_test::BytesOf(answer)),
                                                  testpeer::MakeFrame(0, lobby_test::BytesOf(request))})));
    ASSERT_TRUE(hall_.peer.WaitFrames(1, 5000));
    hall_.peer.ClearFrames();
  }

  lobby_test::TestClock clock_;
  VFCliManager& manager_ = lobby_test::RegisteredManager();
  Connection hall_;
  Connection login_;
};

TEST_F(ManagerTest, LiveConnectionsGetATimeRequestEvery30Seconds) {
  clock_.AdvanceMs(30000);
  EXPECT_TRUE(hall_.TimeRequests().empty());  // nothing is live yet

  manager_.AddConnector(hall_.connector.get());
  manager_.AddConnector(hall_.connector.get());  // listed once
  EXPECT_TRUE(manager_.IsLive(hall_.connector.get()));
  EXPECT_FALSE(manager_.IsLive(login_.connector.get()));
  clock_.AdvanceMs(29999);
  EXPECT_TRUE(hall_.TimeRequests().empty());
  clock_.AdvanceMs(1);
  std::vector<VFRTimeSyncPacket> requests = hall_.TimeRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(+requests[0].state, 0);
  EXPECT_EQ(+requests[0].t1, clock_.Seconds());
  EXPECT_EQ(+requests[0].t2, 0.0);
  const std::uint8_t zeros[6] = {};
  EXPECT_EQ(std::memcmp(requests[0].reserved, zeros, sizeof zeros), 0);
  clock_.AdvanceMs(30000);
  EXPECT_EQ(hall_.TimeRequests().size(), 1u);
  EXPECT_TRUE(login_.TimeRequests().empty());  // never live, never asked

  manager_.RemoveConnector(hall_.connector.get());
  EXPECT_FALSE(manager_.IsLive(hall_.connector.get()));
  clock_.AdvanceMs(30000);
  EXPECT_TRUE(hall_.TimeRequests().empty());
}

TEST_F(ManagerTest, AQuickAnswerRestartsTheRhythmAndAFairOneOnlySynchronises) {
  manager_.AddConnector(hall_.connector.get());
  manager_.SetTimeSynchronised(0);
  clock_.AdvanceMs(5000);
  Answer(0.05);  // below 0.1 s: synchronised, the timer keeps its rhythm
  EXPECT_EQ(manager_.GetTimeSynchronised(), 1);
  clock_.AdvanceMs(25000);
  EXPECT_EQ(hall_.TimeRequests().size(), 1u);  // at 30 s

  clock_.AdvanceMs(10000);
  Answer(0.005);  // below 0.01 s, at 40 s: the next request follows 30 s later
  clock_.AdvanceMs(20000);
  EXPECT_TRUE(hall_.TimeRequests().empty());  // 60 s: the old rhythm is gone
  clock_.AdvanceMs(10000);
  EXPECT_EQ(hall_.TimeRequests().size(), 1u);  // 70 s
}

TEST_F(ManagerTest, RestartsFromTheReceiveThreadWhileTheTimerSendsNeverDeadlock) {
  manager_.AddConnector(hall_.connector.get());
  for (int i = 0; i < 40; ++i) {
    // A quicker answer each time, so each may restart the timer, sent while the timer's
    // walk sends on the same connection.
    VFRTimeSyncPacket answer{};
    answer.code = LobbyCode::kTime;
    answer.state = 1;
    answer.t1 = clock_.Seconds() - 0.005 / (i + 1);
    ASSERT_TRUE(hall_.peer.Send(testpeer::MakeFrame(0, lobby_test::BytesOf(answer))));
    clock_.AdvanceMs(30000);
  }
  EXPECT_FALSE(hall_.TimeRequests().empty());  // the connection still works
  EXPECT_TRUE(manager_.IsLive(hall_.connector.get()));
}

TEST_F(ManagerTest, AConnectorLeavesTheLiveListWhenItClosesOrGoes) {
  manager_.AddConnector(hall_.connector.get());
  manager_.AddConnector(login_.connector.get());
  hall_.peer.CloseFin();
  EXPECT_TRUE(Eventually([&] { return !manager_.IsLive(hall_.connector.get()); }));
  VFCliConnector* gone = login_.connector.get();
  login_.connector.reset();  // destroyed while live
  EXPECT_FALSE(manager_.IsLive(gone));
  clock_.AdvanceMs(30000);  // the timer's walk meets neither
  for (int i = 0; i < 10; ++i) manager_.Run(0);
}

TEST(ManagerConfig, TheLogInServersComeFromConfigIni) {
  VFCliManager& manager = lobby_test::RegisteredManager();
  VField::VFFileVarBase* config = nullptr;
  ASSERT_TRUE(VField::LoadDataFile(MTS::_String(HALL_DATA_DIR "/config.ini"), &config));
  manager.ReadLoginServerList();
  ASSERT_EQ(manager.GetLoginServers().GetCount(), 1u);
  EXPECT_EQ(manager.GetLoginServers().GetAt(0).address, inet_addr("127.0.0.1"));
  EXPECT_EQ(manager.GetLoginServers().GetAt(0).port, 17000);
  delete config;

  // Elements without an address or a port are skipped; an address that is no dotted text
  // stays as inet_addr reads it.
  const char kTypes[] = "class Server { VFStringType IP; VFWORDType Port; VFStringType Name; };\r\n"
                        "class PortOnly { VFWORDType Port; };\r\n";
  const char kConfig[] =
      "#include \"Types.h\"\r\n\r\n"
      "游戏 = [VFListType]\r\n{\r\n\tCount = 1\r\n\tObjectType = VFNullType\r\n\tEnumName = \"\"\r\n"
      "\tLoginServerList = [VFListType]\r\n\t{\r\n\t\tCount = 3\r\n\t\tObjectType = Server\r\n\t\tEnumName = \"\"\r\n"
      "\t\tA = [Server]\r\n\t\t{\r\n\t\t\tIP = \"10.1.2.3\"\r\n\t\t\tPort = 4000\r\n\t\t}\r\n"
      "\t\tB = [PortOnly]\r\n\t\t{\r\n\t\t\tPort = 4001\r\n\t\t}\r\n"
      "\t\tC = [Server]\r\n\t\t{\r\n\t\t\tIP = \"not an address\"\r\n\t\t\tPort = 4002\r\n\t\t}\r\n"
      "\t}\r\n}\r\n";
  std::ofstream("Types.h", std::ios::binary) << kTypes;
  std::ofstream("other.ini", std::ios::binary) << kConfig;
  VField::VFFileVarBase* other = nullptr;
  ASSERT_TRUE(VField::LoadDataFile(MTS::_String("other.ini"), &other));
  manager.ReadLoginServerList();
  ASSERT_EQ(manager.GetLoginServers().GetCount(), 2u);
  EXPECT_EQ(manager.GetLoginServers().GetAt(0).address, inet_addr("10.1.2.3"));
  EXPECT_EQ(manager.GetLoginServers().GetAt(0).port, 4000);
  EXPECT_EQ(manager.GetLoginServers().GetAt(1).address, 0xFFFFFFFFu);
  EXPECT_EQ(manager.GetLoginServers().GetAt(1).port, 4002);
  delete other;
}

TEST(ManagerConfig, APortThatHoldsATextReadsAsTheDefault) {
  VFCliManager& manager = lobby_test::RegisteredManager();
  const char kTypes[] = "class TextPort { VFStringType IP; VFStringType Port; };\r\n";
  const char kConfig[] =
      "#include \"TextTypes.h\"\r\n\r\n"
      "游戏 = [VFListType]\r\n{\r\n\tCount = 1\r\n\tObjectType = VFNullType\r\n\tEnumName = \"\"\r\n"
      "\tLoginServerList = [VFListType]\r\n\t{\r\n\t\tCount = 1\r\n\t\tObjectType = TextPort\r\n\t\tEnumName = \"\"\r\n"
      "\t\tA = [TextPort]\r\n\t\t{\r\n\t\t\tIP = \"10.1.2.3\"\r\n\t\t\tPort = \"4000\"\r\n\t\t}\r\n"
      "\t}\r\n}\r\n";
  std::ofstream("TextTypes.h", std::ios::binary) << kTypes;
  std::ofstream("text.ini", std::ios::binary) << kConfig;
  VField::VFFileVarBase* config = nullptr;
  ASSERT_TRUE(VField::LoadDataFile(MTS::_String("text.ini"), &config));
  manager.ReadLoginServerList();
  ASSERT_EQ(manager.GetLoginServers().GetCount(), 1u);
  EXPECT_EQ(manager.GetLoginServers().GetAt(0).address, inet_addr("10.1.2.3"));
  EXPECT_EQ(manager.GetLoginServers().GetAt(0).port, 0) << "not the bytes of the text's pointer";
  delete config;
}

// A catalogue of one item, standing for the services' item catalogue.
struct OneItemCatalogue : IItemCatalogue {
  VFPropInfo* FindItem(std::uint16_t itemId) override { return itemId == 12 && present ? item : nullptr; }
  void ReleaseItem(std::uint16_t itemId) override {
    if (itemId == 12) present = false;
  }
  VFPropInfo* item = reinterpret_cast<VFPropInfo*>(&storage);
  int storage = 0;
  bool present = true;
};

TEST(ManagerObjects, ItemKeysAreAnsweredByTheCatalogueHook) {
  VFCliManager& manager = *VFCliManager::GetInstance();
  const VField::GSGlobalID item{ObjectKind::kItem, 12, 0};
  EXPECT_EQ(manager.FindItem(item), nullptr);  // no catalogue yet
  OneItemCatalogue catalogue;
  manager.SetItemCatalogue(&catalogue);
  EXPECT_EQ(manager.FindItem(item), catalogue.item);
  EXPECT_EQ(manager.FindItem(VField::GSGlobalID{ObjectKind::kItem, 13, 0}), nullptr);
  EXPECT_EQ(manager.FindItem(VField::GSGlobalID{ObjectKind::kPlayer, 12, 0}), nullptr);
  EXPECT_EQ(manager.FindObject(item), nullptr);   // an item is no server object
  EXPECT_EQ(manager.CreateObject(item), nullptr);  // and is never made by key
  manager.ReleaseObject(item);
  EXPECT_EQ(manager.FindItem(item), nullptr);
  manager.SetItemCatalogue(nullptr);
}

}  // namespace
