// The lobby's command classes and the road of a received package: from a connector's
// receive step through the dispatcher and the tick to the handler of the connection's
// window on the UI thread.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "framework/VFNCBase.h"
#include "lobby/core/LobbyWire.h"
#include "lobby/core/VFCliManager.h"
#include "lobby/core/VFNCLobbyCommands.h"
#include "lobby/core/VFPayload.h"
#include "tests/lobby_core/LobbyTestSupport.h"

namespace {

using lobby_test::Bytes;
using lobby_test::BytesOf;

const std::uint16_t kLobbyCodes[] = {4, 5, 8, 11, 15, 17, 18, 19, 20, 21, 22, 23};

TEST(LobbyCommands, RegisteredAtTheirCodesUnderTheirNames) {
  VFCliManager& manager = lobby_test::RegisteredManager();
  const struct {
    std::uint16_t code;
    const char* className;
    const char* registered;
  } table[] = {{4, "VFNCLoginCmd", "VFNCLoginCmd"},
               {5, "VFNCLobbyCmd", "VFNCLobbyCmd"},
               {8, "VFNCSocketEvent", "VFNCSocketEvent"},
               {11, "VFNCHallNodeInfo", "VFNCHallNodeInfo"},
               {15, "VFNCUserInfo", "VFNCUserInfo"},
               {17, "VFNCMoneyInfo", "VFNCMoneyInfo"},
               {18, "VFNCPlayerGameInfo", "VFNCPlayerGameInfo"},
               {19, "VFNCGameRoomCnt", "VFNCGameRoomCnt"},
               {20, "VFNCGameRoomCntClose", "VFNCGameRoomCntClose"},
               {21, "VFNCGameTableCnt", "VFNCGameTableCnd"},
               {22, "VFNCGameTableCntClose", "VFNCGameTableCntClose"},
               {23, "VFNCChat", "VFNCChat"}};
  for (const auto& row : table) {
    VField::VFNCBase* prototype = VField::VFNCBase::FindPrototype(row.code);
    ASSERT_NE(prototype, nullptr) << row.code;
    EXPECT_EQ(prototype->GetCode(), row.code);
    EXPECT_STREQ(prototype->GetClassName(), row.className);
    auto* node = manager.GetCommandTree().Find(MTS::_String(row.registered));
    ASSERT_NE(node, nullptr) << row.registered;
    EXPECT_EQ(node->value, prototype);
    EXPECT_STREQ(LobbyCommandRegistrationName(row.code), row.registered);
    // A packet of the class starts with its code behind a prepared head.
    std::uint8_t* packet = prototype->CreatePacket(nullptr);
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(packet[0] | (packet[1] << 8), row.code);
    VField::FreePlainPacket(packet);
  }
  EXPECT_EQ(manager.GetCommandTree().Find(MTS::_String("VFNCGameTableCnt")), nullptr);
  for (std::uint16_t code : {6, 7, 9, 10, 12, 13, 14, 16}) EXPECT_EQ(VField::VFNCBase::FindPrototype(code), nullptr);
  // The framework's own commands stay where they are.
  EXPECT_NE(VField::VFNCBase::FindPrototype(1), nullptr);
  EXPECT_NE(VField::VFNCBase::FindPrototype(3), nullptr);
  // CreateCommand 1 is the prototype itself.
  auto* login = static_cast<VFNCLoginCmd*>(VField::VFNCBase::FindPrototype(4));
  EXPECT_EQ(login->CreateCommand(1), login);
}

class DeliveryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lobby_test::RegisteredManager();
    connector_->SetNotifyWnd(window_.Handle());
    connector_->SetEventHandle(&handler_);
  }
  void TearDown() override {
    VFCliManager::GetInstance()->SetTextCommandHandler(VField::VFOnNetEvt{});
    connector_.reset();
    VFCliManager::GetInstance()->Run(0);  // nothing is left for the next test
  }

  platform::user::Harness harness_;
  lobby_test::NotifyWindow window_{harness_};
  lobby_test::RecordingHandler handler_;
  std::unique_ptr<lobby_test::OfflineConnector> connector_ = std::make_unique<lobby_test::OfflineConnector>();
};

TEST_F(DeliveryTest, EveryLobbyCodeReachesTheConnectionsHandlerOnTheUiThread) {
  std::vector<Bytes> sent;
  for (std::uint16_t code : kLobbyCodes) {
    if (code == LobbyCode::kSocketEvent) continue;  // not from the wire
    Bytes payload = {static_cast<std::uint8_t>(code), 0, 1, 'x', static_cast<std::uint8_t>(code)};
    connector_->Receive(payload);
    sent.push_back(payload);
  }
  for (std::uint16_t code : {6, 7, 9, 10, 12, 13, 14, 16, 0x7FFF, 0xFFFF})
    connector_->Receive({static_cast<std::uint8_t>(code & 0xFF), static_cast<std::uint8_t>(code >> 8), 1, 2});
  connector_->Receive(BytesOf(VFRConnectionClosed{}));  // a forged connection event
  connector_->Receive({1, 0, 1, 0, 0});                  // a short time package
  connector_->Receive({5});                              // no whole code

  VFCliManager::GetInstance()->Run(0);
  const std::vector<lobby_test::SeenEvent> seen = handler_.Seen();
  ASSERT_EQ(seen.size(), sent.size());
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].code, sent[i][0]);
    EXPECT_EQ(seen[i].payload, sent[i]);  // exactly the received bytes, in arrival order
    EXPECT_EQ(seen[i].thread, harness_.UiThreadId());
  }
  EXPECT_EQ(VFNetDispatcher::GetInstance().CountPackages(VFNetDispatcher::ListId::kIncoming), 0u);
  EXPECT_EQ(VFNetDispatcher::GetInstance().CountPackages(VFNetDispatcher::ListId::kKept), 0u);
}

TEST_F(DeliveryTest, TheConnectorsOwnEventsTravelLikePackages) {
  connector_->PeerClosed();
  VFCliManager::GetInstance()->Run(0);
  const std::vector<lobby_test::SeenEvent> seen = handler_.Seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].code, LobbyCode::kSocketEvent);
  ASSERT_EQ(seen[0].payload.size(), 19u);
  EXPECT_EQ(seen[0].payload[2], LobbyCode::kEventClosed);
  EXPECT_EQ(seen[0].payload[17], 1);
}

// Records the text commands the manager's handler gets, in the order of all packages.
std::vector<Bytes> g_order;
int RecordText(void*, std::uint8_t* payload, int length) {
  g_order.emplace_back(payload, payload + length);
  return 0;
}

class OrderingHandler : public VFSocketEventHandle {
 public:
  int OnSocketEvent(std::uint16_t, std::uint8_t* payload) override {
    const VFPayload received = VFPayload::OfPackage(payload);
    g_order.emplace_back(received.Bytes(), received.Bytes() + received.Length());
    return 0;
  }
};

TEST_F(DeliveryTest, ATextCommandAndTheRepliesAfterItRunInOneTickInArrivalOrder) {
  g_order.clear();
  OrderingHandler ordering;
  connector_->SetEventHandle(&ordering);
  VFCliManager::GetInstance()->SetTextCommandHandler(VField::VFOnNetEvt{nullptr, &RecordText});
  const Bytes text = {2, 0, 0, 'h', 'i'};
  const Bytes ignored = {2, 0, 1, 'n', 'o'};  // sub-command 1 is eaten by its own handler
  const Bytes first = {5, 0, 1, 24};
  const Bytes second = {15, 0, 17, 0};
  for (const Bytes& b : {text, ignored, first, second}) connector_->Receive(b);
  VFCliManager::GetInstance()->Run(0);
  ASSERT_EQ(g_order.size(), 3u);
  EXPECT_EQ(g_order[0], text);
  EXPECT_EQ(g_order[1], first);
  EXPECT_EQ(g_order[2], second);
}

TEST_F(DeliveryTest, APackageWhoseConnectorIsGoneOrHasNoWindowGoesNowhere) {
  connector_->Receive({5, 0, 1, 24});
  connector_.reset();  // destroyed while its package waits in the queue
  auto windowless = std::make_unique<lobby_test::OfflineConnector>();
  windowless->SetEventHandle(&handler_);
  windowless->Receive({5, 0, 1, 24});
  const int before = window_.NetEvents();
  VFCliManager::GetInstance()->Run(0);
  EXPECT_EQ(window_.NetEvents(), before);
  EXPECT_EQ(handler_.Count(), 0u);
  EXPECT_EQ(VFNetDispatcher::GetInstance().CountPackages(VFNetDispatcher::ListId::kWork), 0u);
  // Once it names a window its packages arrive.
  windowless->SetNotifyWnd(window_.Handle());
  windowless->Receive({5, 0, 1, 24});
  VFCliManager::GetInstance()->Run(0);
  EXPECT_EQ(handler_.Count(), 1u);
}

TEST_F(DeliveryTest, APackageOfAGoneConnectorNeverReachesTheOneMadeWhereItWas) {
  // A room's connection goes while its package waits, and the next one is made at the
  // same address, with the same window and handler.
  alignas(lobby_test::OfflineConnector) unsigned char place[sizeof(lobby_test::OfflineConnector)];
  auto make = [&] {
    auto* connector = new (place) lobby_test::OfflineConnector();
    connector->SetNotifyWnd(window_.Handle());
    connector->SetEventHandle(&handler_);
    return connector;
  };
  lobby_test::OfflineConnector* gone = make();
  gone->Receive({5, 0, 1, 24});
  gone->~OfflineConnector();
  lobby_test::OfflineConnector* next = make();
  next->Receive({15, 0, 17, 0});
  VFCliManager::GetInstance()->Run(0);
  const std::vector<lobby_test::SeenEvent> seen = handler_.Seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].payload, (Bytes{15, 0, 17, 0}));
  EXPECT_NE(next->GetSerial(), 0u);
  next->~OfflineConnector();
}

}  // namespace
