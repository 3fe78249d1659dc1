// The lottery page and its wheel: the reels' runs and stops, the winnings of a series, the
// prize list text and its refusals, the hall's replies (fed as the demo hall sends them and
// as a hostile hall might), and a whole series of draws against the demo hall.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "AccountPagesFixture.h"
#include "base/HighResClock.h"
#include "framework/VFTextReader.h"
#include "framework/VFVarBase.h"
#include "lobby/app/CLobbyClientDlg.h"
#include "lobby/core/CGameManager.h"
#include "lobby/core/CSoundManager.h"
#include "lobby/core/GSNPCObject.h"
#include "lobby/core/VFPayload.h"
#include "services/lottery/CUILottery.h"
#include "services/lottery/CUILotteryWnd.h"
#include "support/Text.h"
#include "ui/controls/UIStatic.h"
#include "ui/core/UIMgr.h"

namespace {

using servicetest::Bytes;
using testing_support::Str;

struct Notices : ILotteryNotices {
  void ShowAgain() override { ++again; }
  void ShowTotals(const VFLotteryTotal& t) override { totals.push_back(t); }
  std::atomic<int> again{0};
  std::vector<VFLotteryTotal> totals;
};

VFLotteryInfo Prize(int kind, int value, const char* image = "") {
  VFLotteryInfo p;
  p.kind = kind;
  p.value = value;
  p.image = MTS::_String(image);
  return p;
}

std::vector<VFLotteryInfo> Plain(int n) {
  std::vector<VFLotteryInfo> prizes;
  for (int i = 0; i < n; ++i) prizes.push_back(Prize(PrizeKind::kGold, i));
  return prizes;
}

// The demo hall's prize list text, as it comes in 5/19.
std::string PrizeText(int prizes, const char* type = "VFLotteryInfo") {
  std::string text = "LotteryItems = [VFListType]\n{\n\tCount = " + std::to_string(prizes) + "\n\tObjectType = VFNullType\n\tEnumName = \"\"\n";
  for (int i = 0; i < prizes; ++i)
    text += "\tPrize" + std::to_string(i) + " = [" + type + "]\n\t{\n\t\tID = " + std::to_string(i) +
            "\n\t\tRate = 0\n\t\tImage = \"Res/Lottery/gold100.png\"\n\t\tKind = 0\n\t\tValue = " +
            std::to_string(100 * i) + "\n\t\tReserved = 0\n\t}\n";
  return text + "}\n";
}

Bytes PrizeChunk(std::uint8_t flags, const std::string& text, int length = -1) {
  Bytes b = Bytes::Reply(5, 19);
  b.U8(flags).U16(static_cast<std::uint16_t>(length < 0 ? text.size() : length)).Raw(text.data(), text.size());
  return b;
}

Bytes DrawReply(std::uint8_t result, std::int32_t left) { return Bytes::Reply(5, 17).U8(result).I32(left); }

Bytes Results(std::uint16_t count, const std::vector<VFLotteryOnce>& records) {
  Bytes b = Bytes::Reply(5, 21);
  b.Zeros(sizeof(VFUserInfo)).U8(0).U16(count);
  for (const VFLotteryOnce& r : records) b.Raw(&r, sizeof r);
  return b;
}

class LotteryTest : public servicetest::AccountPagesTest {
 protected:
  void MakeLottery() {
    page_ = dynamic_cast<CUILottery*>(Page("抽奖页"));
    ASSERT_NE(page_, nullptr);
    wheel_ = page_->GetWheel();
    ASSERT_NE(wheel_, nullptr);
    h.Run([&] { page_->SetNotices(&notices_); });
  }
  // A time the tick thread's own passes see as the future, so only the test moves the reels.
  static float Later() { return static_cast<float>(HighResClock::GetInstance().Sample()) + 1000.0f; }
  // The wheel of a script entry of its own.
  CUILotteryWnd* MakeWheel(const std::string& members) {
    return h.Call([&]() -> CUILotteryWnd* {
      const std::string text = "抽奖窗 = [CUILotteryWnd]\n{\n\tName = \"抽奖窗\"\n\tSize = \n\t{\n\t\tx = 360\n\t\ty = 300\n\t}\n" +
                               members + "}\n";
      script_.reset(new VField::VFVarBase());
      VField::VFTextReader reader(MTS::_String(text.c_str(), static_cast<int>(text.size())), "\n");
      if (!script_->ReadText(reader, nullptr, false)) return nullptr;
      CLobbyClientDlg* main = app_->GetMainDlg();
      return dynamic_cast<CUILotteryWnd*>(
          main->GetUIMgr().CreateFromNode(main->GetSafeHwnd(), script_.get(), nullptr, -1));
    });
  }
  void TearDown() override {
    AccountPagesTest::TearDown();
    script_.reset();
  }

  void SendRequest(std::uint8_t sub) {
    const LobbyRequestHead head = h.Call([&] { return CGameManager::GetInstance().MakeRequestHead(LobbyCode::kLobby, sub); });
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&head);
    SendHall(std::vector<std::uint8_t>(bytes, bytes + sizeof head));
  }

  CUILottery* page_ = nullptr;
  CUILotteryWnd* wheel_ = nullptr;
  Notices notices_;
  struct VarDeleter {
    void operator()(VField::VFVarBase* v) const { delete v; }
  };
  std::unique_ptr<VField::VFVarBase, VarDeleter> script_;
};

TEST_F(LotteryTest, TheReelsRunNonDecreasingDistancesAndStopOnTheirTargets) {
  StartProgram();
  MakeLottery();
  h.Run([&] {
    const float t0 = Later();
    wheel_->SetItems(Plain(10));
    wheel_->StartSpin(VFLotteryOnce{{3, 3, 3}}, t0);
    wheel_->Update(t0 + 3.0f);
    ASSERT_FALSE(wheel_->IsSpinning());

    // Shown (3, 3, 3), targets (3, 7, 2), eight turns: rows 80, 86 and 81 + 10, because a reel
    // never runs less than the one on its left.
    const float t1 = Later();
    wheel_->StartSpin(VFLotteryOnce{{3, 7, 2}}, t1);
    auto reels = wheel_->GetReels();
    EXPECT_EQ(reels[0].toRun, 80 * 88);
    EXPECT_EQ(reels[1].toRun, 86 * 88);
    EXPECT_EQ(reels[2].toRun, 91 * 88);
    EXPECT_FLOAT_EQ(wheel_->GetSpeed(), 91 * 88 / 3.0f);
    EXPECT_TRUE(wheel_->IsSpinning());
    EXPECT_FALSE(wheel_->IsStopped());

    EXPECT_TRUE(wheel_->Update(t1 + 2.9f));
    reels = wheel_->GetReels();
    EXPECT_EQ(reels[0].run, reels[0].toRun);  // the first reel has stopped
    EXPECT_EQ(reels[1].run, reels[1].toRun);
    EXPECT_LT(reels[2].run, reels[2].toRun);  // the last stops exactly at the end

    EXPECT_FALSE(wheel_->Update(t1 + 3.0f));
    reels = wheel_->GetReels();
    EXPECT_TRUE(wheel_->IsStopped());
    EXPECT_EQ(reels[0].shown, 3);
    EXPECT_EQ(reels[1].shown, 7);
    EXPECT_EQ(reels[2].shown, 2);

    // Indices the prize list does not hold leave their reels where they stand.
    wheel_->StartSpin(VFLotteryOnce{{-1, 10, 5}}, Later());
    reels = wheel_->GetReels();
    EXPECT_EQ(reels[0].target, 3);
    EXPECT_EQ(reels[1].target, 7);
    EXPECT_EQ(reels[2].target, 5);
    wheel_->Reset();
    EXPECT_FALSE(wheel_->IsSpinning());
    EXPECT_FALSE(wheel_->IsStopped());
  });
}

TEST_F(LotteryTest, AWheelWithoutRowSpacingNeitherDrawsNorTurns) {
  StartProgram();
  // Spacing 0 would never advance the rows; no spin time makes the reels jump.
  const std::string members = "\tCacheBG = True\n\tItemWidth = 96\n\tItemHeight = 80\n\tItemSpaceX = 108\n"
                              "\tItemSpaceY = 0\n\tAniTime = 3.0\n\tMinCircles = 100000000\n";
  CUILotteryWnd* flat = MakeWheel(members);
  ASSERT_NE(flat, nullptr);
  CUILotteryWnd* still = MakeWheel("\tItemWidth = 96\n\tItemHeight = 80\n\tItemSpaceY = 88\n\tAniTime = 2.0\n");
  ASSERT_NE(still, nullptr);
  h.Run([&] {
    Main()->ShowWindow(SW_SHOW);
    std::vector<VFLotteryInfo> prizes = {Prize(0, 1, "Res/Lottery/gold100.png"), Prize(0, 2, "Res/Lottery/gold500.png")};
    flat->SetItems(prizes);
    const float t = Later();
    flat->StartSpin(VFLotteryOnce{{1, 0, 1}}, t);
    for (const auto& reel : flat->GetReels()) EXPECT_EQ(reel.toRun, 0);
    EXPECT_TRUE(flat->Update(t + 1.0f));
    flat->RedrawNow();  // drawing ends
    EXPECT_FALSE(flat->Update(t + 3.0f));

    // Targets on the shown prizes and no whole turns: nothing moves until the time is up.
    still->SetItems(prizes);
    const auto shown = still->GetReels();
    still->StartSpin(VFLotteryOnce{{shown[0].shown, shown[1].shown, shown[2].shown}}, t);
    for (const auto& reel : still->GetReels()) EXPECT_EQ(reel.toRun, 0);
    EXPECT_TRUE(still->Update(t + 1.9f));
    EXPECT_FALSE(still->Update(t + 2.0f));
    EXPECT_TRUE(still->IsStopped());
  });
}

TEST_F(LotteryTest, TheTotalsSumTheDrawsAndDoubleThem) {
  StartProgram();
  MakeLottery();
  // 0: 100 gold, 1: item 7, 2: double, 3: hidden 5, 4: hidden32 9, 5: 4000000000 gold (u32).
  const std::vector<VFLotteryInfo> prizes = {Prize(0, 100), Prize(2, 7),  Prize(4, 0),
                                             Prize(1, 5),   Prize(3, 9),  Prize(0, static_cast<int>(4000000000u))};
  struct Case {
    const char* what;
    std::vector<VFLotteryOnce> draws;
    std::int64_t gold, hidden;
    std::int32_t hidden32;
    std::vector<std::pair<int, int>> items;  // id, count
  } cases[] = {
      {"plain", {{{0, 0, 3}}}, 200, 5, 0, {}},
      {"one double", {{{0, 2, 1}}}, 200, 0, 0, {{7, 2}}},
      {"three doubles", {{{2, 2, 2}}}, 0, 0, 0, {}},
      {"two doubles", {{{2, 4, 2}}}, 0, 0, 36, {}},
      {"items merge across draws", {{{1, 1, 0}}, {{1, 2, 4}}}, 100, 0, 18, {{7, 4}}},
      {"unsigned amounts", {{{5, 5, 2}}}, 16000000000LL, 0, 0, {}},
      {"indices outside add nothing", {{{-1, 6, 0}}}, 100, 0, 0, {}},
  };
  h.Run([&] {
    wheel_->SetItems(prizes);
    for (const Case& c : cases) {
      VFLotteryTotal t;
      wheel_->ComputeTotals(c.draws, t);
      EXPECT_EQ(t.gold, c.gold) << c.what;
      EXPECT_EQ(t.hidden, c.hidden) << c.what;
      EXPECT_EQ(t.hidden32, c.hidden32) << c.what;
      ASSERT_EQ(t.items.size(), c.items.size()) << c.what;
      for (std::size_t i = 0; i < c.items.size(); ++i) {
        // Copies: the pack entries are packed records.
        const int kind = t.items[i].kind, id = t.items[i].itemId;
        const std::int64_t count = t.items[i].count;
        EXPECT_EQ(kind, 7) << c.what;
        EXPECT_EQ(id, c.items[i].first) << c.what;
        EXPECT_EQ(count, c.items[i].second) << c.what;
      }
    }
    wheel_->SetItems({});
    VFLotteryTotal none;
    wheel_->ComputeTotals({VFLotteryOnce{{0, 0, 0}}}, none);
    EXPECT_EQ(none.gold, 0);
  });
}

TEST_F(LotteryTest, ThePrizeListCollectsItsChunksAndRefusesHostileTexts) {
  StartProgram();
  MakeLottery();
  const std::string eight = PrizeText(8);
  h.Run([&] {
    // Flags 0 are dropped; 1 without 4 keeps collecting; 4 reads.
    page_->OnItemListMsg(PrizeChunk(5, PrizeText(3)).View());
    EXPECT_EQ(wheel_->GetPrizeCount(), 3);
    page_->OnItemListMsg(PrizeChunk(1, eight.substr(0, 100)).View());
    page_->OnItemListMsg(PrizeChunk(0, "garbage").View());
    page_->OnItemListMsg(PrizeChunk(2, eight.substr(100, 200)).View());
    page_->OnItemListMsg(PrizeChunk(4, eight.substr(300)).View());
    EXPECT_EQ(wheel_->GetPrizeCount(), 8);

    // Refused: other types than the prize list's (a toolkit class, the file and class-loading
    // types), an unknown type, a length beyond the package (taken as far as the package
    // holds it: half a text).
    const std::string hostile[] = {PrizeText(2, "CUIWnd"), PrizeText(2, "VFFileType"), "LotteryItems = [NoSuchType]\n{\n}\n",
                                   "x = [VFLoadClassType]\n{\n}\n"};
    for (const std::string& text : hostile) {
      page_->OnItemListMsg(PrizeChunk(5, text).View());
      EXPECT_EQ(wheel_->GetPrizeCount(), 8) << text;
    }
    page_->OnItemListMsg(PrizeChunk(5, eight.substr(0, 50), 8000).View());
    EXPECT_EQ(wheel_->GetPrizeCount(), 8);
    page_->OnItemListMsg(Bytes::Reply(5, 19).U8(5).View());  // too short for its head

    // Beyond the bound the series is dropped, and the next series is read again.
    const std::string block(60000, ' ');
    page_->OnItemListMsg(PrizeChunk(1, block).View());
    for (int i = 0; i < 20; ++i) page_->OnItemListMsg(PrizeChunk(2, block).View());
    page_->OnItemListMsg(PrizeChunk(4, PrizeText(2)).View());
    EXPECT_EQ(wheel_->GetPrizeCount(), 8);
    page_->OnItemListMsg(PrizeChunk(5, PrizeText(4)).View());
    EXPECT_EQ(wheel_->GetPrizeCount(), 4);
  });
}

TEST_F(LotteryTest, TheDrawRepliesShowTheirBoxesAndHostileResultsAreClamped) {
  StartProgram();
  MakeLottery();
  const struct {
    std::uint8_t code;
    const char* box;
  } cases[] = {{33, "您的抽奖次数已用完！"}, {34, "您的抽奖次数已用完！"}, {35, "已在游戏中,不能抽奖！"}, {7, "抽奖失败！"}};
  for (const auto& c : cases) {
    EXPECT_EQ(BoxOf([&] { page_->OnDrawReply(DrawReply(c.code, 2).View()); }), c.box) << int(c.code);
    EXPECT_FALSE(h.Call([&] { return page_->IsBusy(); }));
  }
  h.Run([&] {
    EXPECT_EQ(Str(page_->GetLabel()->GetText()), "今天剩余抽奖次数：2");
    page_->OnDrawReply(DrawReply(24, 1).View());
    EXPECT_TRUE(page_->IsBusy());
    // A count beyond the package takes the records it holds; no records end the spin.
    wheel_->SetItems(Plain(8));
    page_->OnDrawResults(Results(60000, {VFLotteryOnce{{1, 2, 3}}}).View());
    EXPECT_TRUE(wheel_->IsSpinning());
    EXPECT_EQ(wheel_->GetReels()[2].target, 3);
    page_->Reset();
    EXPECT_FALSE(page_->IsBusy());
    page_->OnDrawReply(DrawReply(24, 1).View());
    page_->OnDrawResults(Results(0, {}).View());
    EXPECT_FALSE(page_->IsBusy());
    page_->OnDrawResults(Bytes::Reply(5, 21).U8(1).View());  // shorter than its record
    page_->OnDrawReply(Bytes::Reply(5, 17).U8(24).View());
    EXPECT_FALSE(page_->IsBusy());
  });
}

TEST_F(LotteryTest, ASeriesOfDrawsAgainstTheHallStopsOnItsResults) {
  EnterHall("demo", "demo123");
  MakeLottery();
  // The entry's requests brought the prize list and the draws left.
  ASSERT_TRUE(apptest::WaitUntil([&] { return h.Call([&] { return wheel_->GetPrizeCount(); }) == 8; }, 5000));
  ASSERT_TRUE(apptest::WaitUntil(
      [&] { return h.Call([&] { return Str(page_->GetLabel()->GetText()); }) == "今天剩余抽奖次数：3"; }, 5000));
  EXPECT_TRUE(h.Call([] {
    CSoundManager& sounds = CSoundManager::GetInstance();
    return !sounds.HasDevice() || sounds.GetSound(MTS::_String(CUILottery::kStartSound), false) != nullptr;
  }));
  h.Run([&] { page_->Show(); });
  CUIWnd* button = page_->GetDrawButton();
  ASSERT_NE(button, nullptr);
  auto idle = [&](int ms) { return apptest::WaitUntil([&] { return !h.Call([&] { return page_->IsBusy(); }); }, ms); };

  // First series: one draw (0, 4, 6): 100 + 1000 + 0 gold. The button's click is the
  // main window's command 250; the wheel's stop message brings the totals.
  ClickControl(button);
  ASSERT_TRUE(Hall().Logged("5/16"));
  ASSERT_TRUE(apptest::WaitUntil([&] { return h.Call([&] { return wheel_->IsSpinning(); }); }, 5000));
  EXPECT_TRUE(h.Call([&] { return page_->IsBusy() && Main()->IsBusy() && !button->IsEnabled(); }));
  // While the wheel turns every command waits: a second click sends nothing.
  ClickControl(button);
  ASSERT_TRUE(idle(8000));
  EXPECT_EQ(Hall().Count("5/16"), 1u);
  h.Run([&] {
    const auto reels = wheel_->GetReels();
    EXPECT_EQ(reels[0].shown, 0);
    EXPECT_EQ(reels[1].shown, 4);
    EXPECT_EQ(reels[2].shown, 6);
    EXPECT_TRUE(wheel_->IsStopped());
    EXPECT_TRUE(button->IsEnabled());
    EXPECT_EQ(Str(page_->GetLabel()->GetText()), "今天剩余抽奖次数：2");
  });
  ASSERT_EQ(notices_.totals.size(), 1u);
  EXPECT_EQ(notices_.totals[0].gold, 1100);
  EXPECT_EQ(notices_.again, 0);

  // Second series: (2, 3, 1) doubled, then (7, 7, 7); the notice between the two draws.
  ClickControl(button);
  ASSERT_TRUE(apptest::WaitUntil([&] { return notices_.again == 1; }, 8000));
  ASSERT_TRUE(idle(8000));
  h.Run([&] { EXPECT_EQ(wheel_->GetReels()[0].shown, 7); });
  ASSERT_EQ(notices_.totals.size(), 2u);
  EXPECT_EQ(notices_.totals[1].gold, 2 * 500 + 3 * 2000);
  ASSERT_EQ(notices_.totals[1].items.size(), 1u);
  const int id = notices_.totals[1].items[0].itemId;
  const std::int64_t count = notices_.totals[1].items[0].count;
  EXPECT_EQ(id, 1);
  EXPECT_EQ(count, 2);
  // The hall's record of the series reached the user panel.
  EXPECT_EQ(h.Call([] { return CGameManager::GetInstance().ownPlayer->Info().gold; }), 20000 + 1100 + 7000);
  EXPECT_EQ(Hall().Violations(), 0u) << Hall().ViolationLines();
}

TEST_F(LotteryTest, AUserWithoutDrawsIsRefusedByTheHall) {
  EnterHall("back", "back123");
  MakeLottery();
  h.Run([&] { page_->Show(); });
  ClickControl(page_->GetDrawButton());
  CMessageBox* box = nullptr;
  ASSERT_TRUE(apptest::WaitUntil([&] { return (box = OpenBox()) != nullptr; }, 5000));
  EXPECT_EQ(BoxText(box), "您的抽奖次数已用完！");
  ClickOk(box);
  EXPECT_TRUE(h.Call([&] { return !page_->IsBusy() && !page_->GetDrawButton()->IsEnabled(); }));
}

// The tick thread turns the reels and draws them while the UI thread hands the wheel new
// prize lists and starts and resets spins (run under ThreadSanitizer).
TEST_F(LotteryTest, TheReelsRaceANewPrizeList) {
  StartProgram();
  MakeLottery();
  h.Run([&] {
    Main()->ShowWindow(SW_SHOW);
    page_->Show();
  });
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  int round = 0;
  while (std::chrono::steady_clock::now() < until) {
    h.Run([&] {
      wheel_->SetItems(Plain(3 + round % 7));
      if (round % 5 == 0)
        wheel_->StartSpin(VFLotteryOnce{{round % 3, 1, 2}}, static_cast<float>(HighResClock::GetInstance().Sample()));
      if (round % 17 == 16) wheel_->Reset();
      VFLotteryTotal t;
      wheel_->ComputeTotals({VFLotteryOnce{{0, 1, 2}}}, t);
    });
    ++round;
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  }
  h.Run([&] { page_->Reset(); });
  EXPECT_GT(round, 10);
}

}  // namespace
