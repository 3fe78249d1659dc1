// What the demo hall never sends on its own: a scripted log-in server answers the log-in
// request with the reply a test wants, so that the hall's refusals of the entry (26, 27,
// 28), replies cut short and a key without a player can be shown; the same peer reads the
// log-in request byte by byte.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "HallFixture.h"
#include "LoginFixture.h"
#include "TestPeer.h"
#include "base/MD5.h"
#include "lobby/core/CGameManager.h"
#include "lobby/core/VFCliConnector.h"
#include "lobby/core/VFCliManager.h"
#include "socket/MacAddr.h"

namespace logintest {
namespace {

using testpeer::Bytes;

void PutU16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// The log-in reply 4/2 of success, 345 bytes, naming the hall at 127.0.0.1:port.
Bytes LoginReply(std::uint8_t kind, std::uint16_t index, std::int64_t id, const std::array<std::uint8_t, 16>& block,
                 unsigned hallPort) {
  Bytes b(345, 0);
  PutU16(b, 0, 4);
  b[2] = 2;
  b[3] = 7;
  b[37] = kind;
  PutU16(b, 38, index);
  for (int i = 0; i < 8; ++i) b[40 + i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(id) >> (8 * i));
  std::memcpy(b.data() + 48, block.data(), 16);
  const std::uint8_t loopback[4] = {127, 0, 0, 1};
  std::memcpy(b.data() + 64, loopback, 4);
  PutU16(b, 68, static_cast<std::uint16_t>(hallPort));
  std::memcpy(b.data() + 70, "someone@example.com", 19);
  return b;
}

class HallEntryTest : public LoginTest {
 protected:
  // Clicks log-in and answers the log-in request with the reply.
  void LogInAnswering(const Bytes& reply) {
    Fill("demo", "demo123");
    ClickLogin();
    ASSERT_TRUE(peer.WaitFrames(2, 5000));  // the hello and the log-in request
    ASSERT_TRUE(peer.Send(testpeer::MakeFrame(0, reply)));
  }
  testpeer::TestPeer peer;
};

TEST_F(HallEntryTest, TheHallsRefusalsShowTheirTextsAndCountAsFailures) {
  halltest::Hall hall;
  // Another session of the demo player is in the hall with its key and block.
  auto visit = hall.Enter("demo", "demo123");
  const hallprobe::Key demo = visit->UserKey();
  h.SetClock(5'000'000'000);
  StartWith({peer.Port()});
  const struct {
    hallprobe::Key key;
    std::array<std::uint8_t, 16> block;
    const char* text;
    const char* logged;
  } cases[] = {
      {{6, 0, 99999}, {}, "无效账号.", "REQ 5/0 enter-hall result=26"},
      {{6, demo.index, demo.id}, {1, 2, 3}, "无效密钥.", "account=demo result=27"},
      {{6, demo.index, demo.id}, visit->Block(), "重复登录.", "account=demo result=28"},
  };
  int failures = 0;
  for (const auto& c : cases) {
    peer.ClearFrames();
    LogInAnswering(LoginReply(c.key.kind, c.key.index, c.key.id, c.block, hall.HallPort()));
    ASSERT_TRUE(hall.Logged(c.logged)) << c.text;
    ASSERT_TRUE(WaitFor([&] { return h.Boxes().size() == static_cast<std::size_t>(failures + 1); })) << c.text;
    ASSERT_TRUE(WaitIdle());
    ++failures;
    EXPECT_EQ(h.Boxes().back().text, c.text);
    EXPECT_EQ(h.Boxes().back().caption, "提示");
    h.Run([&] {
      EXPECT_EQ(Dlg().GetFailedAttempts(), failures);
      EXPECT_EQ(CGameManager::GetInstance().connectionStage, 0);
      EXPECT_NE(VFCliManager::GetInstance()->GetHallConnector()->GetState(), 2);
      EXPECT_FALSE(VFCliManager::GetInstance()->IsLive(VFCliManager::GetInstance()->GetHallConnector()));
    });
    EXPECT_TRUE(DialogVisible());
    h.AdvanceClock(3000);
  }
  EXPECT_EQ(hall.Violations(), 0u) << hall.ViolationLines();
}

TEST_F(HallEntryTest, ALogInReplyCutShortIsARefusal) {
  halltest::Hall hall;
  h.SetClock(5'000'000'000);
  StartWith({peer.Port()});
  Bytes reply = LoginReply(6, 0, 10001, {}, hall.HallPort());
  reply.resize(344);  // the lock byte is missing
  LogInAnswering(reply);
  ASSERT_TRUE(WaitFor([&] { return h.Boxes().size() == 1; }));
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(h.Boxes()[0].text, "登录失败.");
  h.Run([&] {
    const CGameManager& game = CGameManager::GetInstance();
    EXPECT_EQ(game.loggedIn, 0);
    EXPECT_EQ(game.connectionStage, 0);
    EXPECT_EQ(Dlg().GetFailedAttempts(), 1);
  });
  // Nothing went to the hall.
  EXPECT_EQ(hall.Log().Count("5/0"), 0u);
}

TEST_F(HallEntryTest, AnAcceptanceCutShortIsNoneAndAKeyWithoutItsPlayerEndsTheProgram) {
  testpeer::TestPeer hallPeer;
  h.SetClock(5'000'000'000);
  StartWith({peer.Port()});
  // The account record's texts fill their fields without a terminator.
  Bytes reply = LoginReply(6, 3, 42, {9}, hallPeer.Port());
  std::memset(reply.data() + 70, 'a', 256);
  std::memset(reply.data() + 70 + 256, '1', 12);
  LogInAnswering(reply);
  ASSERT_TRUE(hallPeer.WaitFrames(2, 5000));  // the hello and 5/0
  h.Run([&] {
    const VFLoginInfo& info = CGameManager::GetInstance().loginInfo;
    EXPECT_EQ(std::strlen(info.email), 255u);
    EXPECT_EQ(std::strlen(info.phone), 11u);
  });
  const Bytes enter = hallPeer.Frames()[1].body;
  ASSERT_EQ(enter.size(), 38u);
  EXPECT_EQ(enter[0], 5);
  EXPECT_EQ(enter[2], 0);
  EXPECT_EQ(enter[3], 6);  // the key of 4/2
  EXPECT_EQ(enter[4], 3);
  EXPECT_EQ(enter[6], 42);
  EXPECT_EQ(enter[14], 9);  // its block
  // Result 24 without the key it confirms.
  ASSERT_TRUE(hallPeer.Send(testpeer::MakeFrame(0, Bytes{5, 0, 1, 24})));
  ASSERT_TRUE(WaitFor([&] { return h.Boxes().size() == 1; }));
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(h.Boxes()[0].text, "未知错误.");
  EXPECT_TRUE(DialogVisible());

  // Again, and this time the hall confirms a key whose player this client never made.
  h.AdvanceClock(3000);
  peer.ClearFrames();
  hallPeer.ClearFrames();
  LogInAnswering(LoginReply(6, 3, 42, {9}, hallPeer.Port()));
  ASSERT_TRUE(hallPeer.WaitFrames(2, 5000));
  Bytes accepted{5, 0, 1, 24, 6, 7, 0, 42, 0, 0, 0, 0, 0, 0, 0};
  ASSERT_TRUE(hallPeer.Send(testpeer::MakeFrame(0, accepted)));
  ASSERT_TRUE(WaitEnded());
  EXPECT_EQ(code_, -1);
  EXPECT_EQ(h.Boxes().size(), 1u);
}

TEST_F(HallEntryTest, TheDialogClosedWhileTheHallsAnswerIsOnItsWayHandlesNothingMore) {
  testpeer::TestPeer hallPeer;
  h.SetClock(5'000'000'000);
  StartWith({peer.Port()});
  LogInAnswering(LoginReply(6, 3, 42, {9}, hallPeer.Port()));
  ASSERT_TRUE(hallPeer.WaitFrames(2, 5000));
  h.Run([&] {
    // The acceptance reaches the UI thread as a message sent by the tick thread; the
    // dialog goes before it is served.
    ASSERT_TRUE(hallPeer.Send(testpeer::MakeFrame(0, Bytes{5, 0, 1, 24, 6, 3, 0, 42, 0, 0, 0, 0, 0, 0, 0})));
    ASSERT_TRUE(apptest::WaitUntil([] { return (GetQueueStatus(QS_SENDMESSAGE) & QS_SENDMESSAGE) != 0; }, 5000));
    Dlg().DestroyWindow();
  });
  h.WaitIdle();
  h.Run([&] {
    VFCliManager* manager = VFCliManager::GetInstance();
    EXPECT_EQ(manager->GetHallConnector()->GetEventHandle(), nullptr);
    EXPECT_EQ(manager->GetLoginConnector()->GetEventHandle(), nullptr);
    EXPECT_FALSE(manager->IsLive(manager->GetHallConnector()));
  });
  EXPECT_FALSE(std::filesystem::exists(login::kAccountFile));
  h.Run([] { ::PostQuitMessage(0); });
  ASSERT_TRUE(WaitEnded());
}

TEST_F(HallEntryTest, WhatIsRememberedIsWhatTheAttemptSentWhateverTheFieldsHoldSince) {
  Remember({Record("other", DigestTextOf("other123"), 1)});
  testpeer::TestPeer hallPeer;
  h.SetClock(5'000'000'000);
  StartWith({peer.Port()});
  LogInAnswering(LoginReply(6, 3, 42, {9}, hallPeer.Port()));
  ASSERT_TRUE(hallPeer.WaitFrames(2, 5000));  // the hello and 5/0
  // While the hall answers, the player picks the other remembered account.
  Choose(0);
  ASSERT_TRUE(hallPeer.Send(testpeer::MakeFrame(0, Bytes{5, 0, 1, 24, 6, 3, 0, 42, 0, 0, 0, 0, 0, 0, 0})));
  ASSERT_TRUE(WaitFor([&] { return !Dlg().IsConnecting() && !IsWindowVisible(Dlg().GetSafeHwnd()); }));
  const login::AccountList after = Remembered();
  ASSERT_EQ(after.GetCount(), 2u);
  EXPECT_STREQ(after.GetAt(0).account, "demo");
  EXPECT_EQ(after.GetAt(0).password, DigestTextOf("demo123"));
  EXPECT_STREQ(after.GetAt(1).account, "other");
  EXPECT_EQ(after.GetAt(1).password, DigestTextOf("other123"));
}

TEST_F(HallEntryTest, TheLogInRequestCarriesTheAccountTheDigestAndTheAdapter) {
  h.SetClock(5'000'000'000);
  StartWith({peer.Port()});
  const std::string digestText = "00112233445566778899AABBCCDDEEFF";
  const struct {
    std::string password;
    hallprobe::Digest digest;
  } cases[] = {
      {digestText, {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}},
      {digestText.substr(0, 31), hallprobe::Md5(digestText.substr(0, 31))},
      {"demo123", hallprobe::Md5("demo123")},
  };
  const std::string adapter = h.Call([] { return std::string(sock::MacAddr::GetInstance().GetAddrText(0).GetString()); });
  for (const auto& c : cases) {
    peer.ClearFrames();
    Fill("张三", c.password);
    ClickLogin();
    ASSERT_TRUE(peer.WaitFrames(2, 5000));
    const Bytes request = peer.Frames()[1].body;
    ASSERT_EQ(request.size(), 133u);
    EXPECT_EQ(request[0], 4);
    EXPECT_EQ(request[1], 0);
    EXPECT_EQ(request[2], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(request.data() + 3)), "张三");
    for (std::size_t i = 3 + 4; i < 36; ++i) EXPECT_EQ(request[i], 0) << i;
    EXPECT_EQ(std::memcmp(request.data() + 36, c.digest.data(), 16), 0) << c.password;
    for (std::size_t i = 52; i < 117; ++i) EXPECT_EQ(request[i], 0) << i;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(request.data() + 117)), adapter);
    for (std::size_t i = 117 + adapter.size(); i < 133; ++i) EXPECT_EQ(request[i], 0) << i;
    // The digest the dialog keeps for the signed links is the one it sent.
    EXPECT_EQ(h.Call([&] { return std::memcmp(Dlg().GetPasswordDigest(), c.digest.data(), 16); }), 0);
    // Refuse it and go on with the next one.
    ASSERT_TRUE(peer.Send(testpeer::MakeFrame(0, Bytes{4, 0, 2, 10})));
    ASSERT_TRUE(WaitIdle());
    h.AdvanceClock(3000);
  }
  EXPECT_EQ(adapter.size(), 12u);
}

}  // namespace
}  // namespace logintest
