// A hostile or broken server can send anything: random payloads of every registered
// command code (and of codes nobody registered) go through the connector's receive step,
// the dispatcher and the window's handler, which reads them the way the lobby's handlers
// do (records by length, texts by width, the own record and its pack text). Nothing may
// crash, a forged connection event never reaches a window, and every package delivered
// is the one received.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "lobby/core/CGameManager.h"
#include "lobby/core/GSNPCObject.h"
#include "lobby/core/LobbyWire.h"
#include "lobby/core/VFPayload.h"
#include "tests/lobby_core/LobbyTestSupport.h"

namespace {

using lobby_test::Bytes;

// Reads every package as the log-in dialog, the main window and the room view will.
class ReadingHandler : public VFSocketEventHandle {
 public:
  int OnSocketEvent(std::uint16_t code, std::uint8_t* payload) override {
    const VFPayload received = VFPayload::OfPackage(payload);
    seen.emplace_back(received.Bytes(), received.Bytes() + received.Length());
    CGameManager& game = CGameManager::GetInstance();
    if (code == LobbyCode::kLogin && received.Sub() == 2) game.OnLoginReply(received);
    if (code == LobbyCode::kLobby && received.Sub() == 1) game.OnEnterHallReply(received);
    if (const VFUserInfo* info = received.Record<VFUserInfo>(14)) game.SetSelfInfo(*info);
    // A length and a text as a reply carries them: the length clamped, the text in its width.
    std::uint16_t length = 0;
    if (received.Read(15, length)) {
      const int fit = received.Clamp(length, 1, 17);
      text += received.Text(17, fit).GetLength();
    }
    char nick[VFUserInfo::kNickWidth];
    received.CopyText(nick, sizeof nick, 15, VFUserInfo::kNickWidth);
    if (nick[sizeof nick - 1] != '\0') terminated = false;
    return 0;
  }

  std::vector<Bytes> seen;
  long long text = 0;
  bool terminated = true;
};

TEST(RandomInput, EveryRegisteredCodeSurvivesRandomBytes) {
  lobby_test::RegisteredManager();
  platform::user::Harness harness;
  lobby_test::NotifyWindow window(harness);
  ReadingHandler handler;
  lobby_test::OfflineConnector connector;
  connector.SetNotifyWnd(window.Handle());
  connector.SetEventHandle(&handler);

  std::mt19937 random(20240611u);
  const std::uint16_t codes[] = {1, 2, 3, 4, 5, 8, 11, 15, 17, 18, 19, 20, 21, 22, 23, 0, 6, 9, 255, 256, 0xFFFF};
  std::vector<Bytes> delivered;  // what the handler must see, in order
  for (int round = 0; round < 150; ++round) {
    for (std::uint16_t code : codes) {
      // Mostly short packages around the records' fixed parts, now and then a long one.
      const int length = round % 25 == 0 ? 2 + static_cast<int>(random() % 8186)
                                         : static_cast<int>(random() % 700);
      Bytes payload(static_cast<std::size_t>(length));
      for (auto& byte : payload) byte = static_cast<std::uint8_t>(random());
      if (length >= 1) payload[0] = static_cast<std::uint8_t>(code);
      if (length >= 2) payload[1] = static_cast<std::uint8_t>(code >> 8);
      if (length >= 3 && round % 3 == 0) payload[2] = static_cast<std::uint8_t>(round % 4);
      connector.Receive(payload);
      const bool lobbyCode = code >= 4 && code != 8 && code != 6 && code != 9 && code <= 23;
      if (lobbyCode && length >= 2) delivered.push_back(payload);
    }
    lobby_test::RegisteredManager().Run(0);
  }
  ASSERT_EQ(handler.seen.size(), delivered.size());
  for (std::size_t i = 0; i < delivered.size(); ++i) ASSERT_EQ(handler.seen[i], delivered[i]) << i;
  EXPECT_TRUE(handler.terminated);
  CGameManager::GetInstance().ownPlayer = nullptr;
  VFPlayerObject::ReleaseAll();
}

}  // namespace
