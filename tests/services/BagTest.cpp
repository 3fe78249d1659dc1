// The bag page against the demo hall: the demo account's items page by page, using an
// item with its reply and notice, the lock of a place whose use is under way, avatar
// items that are never sent, the refusals of every result code and of short replies, and
// the tooltip that a resting mouse brings up and a leaving one takes away.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ServiceFixture.h"
#include "lobby/core/CGameManager.h"
#include "lobby/core/GSNPCObject.h"
#include "lobby/core/VFCliConnector.h"
#include "lobby/core/VFCliManager.h"
#include "lobby/core/VFPayload.h"
#include "platform/controls/Control.h"
#include "services/ResultNotices.h"
#include "services/bag/CUIBag.h"
#include "services/items/CTipDlg.h"
#include "support/Text.h"
#include "ui/res/ResMgr.h"
#include "ui/util/DcState.h"

namespace {

using testing_support::Str;

class BagTest : public servicetest::ServiceTest {
 protected:
  CUIBag* Bag() {
    if (!bag_) bag_ = Page<CUIBag>("我的背包页");
    return bag_;
  }
  CUIItemSlot* Slot(int id) { return h.Call([&] { return Bag()->GetGrid()->SlotAt(id); }); }
  VFPlayerPack EntryOf(int id) { return h.Call([&] { return Slot(id)->GetEntry(); }); }
  POINT SlotCentre(int id) {
    return h.Call([&] {
      const RECT r = Slot(id)->GetAbsRect();
      return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    });
  }
  HWND MainHwnd() { return h.Call([&] { return Main()->GetSafeHwnd(); }); }
  void OpenBag() {
    h.Run([&] { Main()->OnUICommand(20, nullptr); });
    ASSERT_TRUE(h.Call([&] { return Bag()->IsVisible(); }));
  }
  std::int64_t Gold() { return h.Call([] { return CGameManager::GetInstance().ownPlayer->Info().gold; }); }

  CUIBag* bag_ = nullptr;
};

std::vector<std::uint8_t> UseReply(std::uint8_t place, std::uint8_t code) {
  std::vector<std::uint8_t> bytes(651, 0);
  bytes[0] = 15;
  bytes[2] = 13;
  bytes[15] = place;
  bytes[16] = 1;
  bytes[18] = code;
  return bytes;
}

TEST_F(BagTest, TheDemoItemsShowPageByPageAndAUseComesBackWithTheNewRecord) {
  Enter("demo", "demo123");
  OpenBag();
  EXPECT_EQ(h.Call([&] { return Bag()->GetGrid()->GetPlacesPerPage(); }), 18);
  EXPECT_EQ(h.Call([&] { return Bag()->GetPageCount(); }), 4);  // 72 places
  // The demo pack: 小喇叭 x3, 双倍积分卡 (7 days), 金币礼包 x2, 仙女头像.
  const struct {
    int id;
    std::uint16_t item;
    std::int64_t count;
  } shown[] = {{0, 1, 3}, {1, 2, 1}, {2, 6, 2}, {3, 16, 1}};
  for (const auto& s : shown) {
    EXPECT_EQ(+EntryOf(s.id).itemId, s.item) << s.id;
    EXPECT_EQ(+EntryOf(s.id).count, s.count) << s.id;
    EXPECT_NE(h.Call([&] { return Slot(s.id)->GetIcon(); }), nullptr) << s.id;
  }
  EXPECT_TRUE(h.Call([&] { return Slot(4)->IsEmptySlot(); }));
  EXPECT_EQ(h.Call([&] { return Str(static_cast<CUIStatic*>(Bag()->FindByName(MTS::_String("当前页")))->GetText()); }), "1");
  EXPECT_FALSE(h.Call([&] { return Bag()->FindByName(MTS::_String("上页按钮"))->IsEnabled(); }));
  // The next page is empty; the buttons follow the page count.
  ClickControl("下页按钮");
  EXPECT_EQ(h.Call([&] { return Bag()->GetPage(); }), 1);
  EXPECT_TRUE(h.Call([&] { return Slot(0)->IsEmptySlot(); }));
  EXPECT_TRUE(h.Call([&] { return Bag()->FindByName(MTS::_String("上页按钮"))->IsEnabled(); }));
  ClickControl("上页按钮");
  EXPECT_EQ(+EntryOf(0).itemId, 1);

  // A left click uses nothing; a right click uses the gold bag, which gives 1000 gold.
  h.Click(MainHwnd(), SlotCentre(2));
  h.Click(MainHwnd(), SlotCentre(2), VK_RBUTTON);
  ASSERT_TRUE(Hall().Logged(" REQ 15/12 use-item place=2 result=6"));
  EXPECT_EQ(Hall().Count(" REQ 15/12 "), 1u);
  EXPECT_EQ(TakeNotice("(none)"), "(no label)");
  EXPECT_EQ(Gold(), 21000);
  EXPECT_EQ(+EntryOf(2).count, 1);
  EXPECT_FALSE(h.Call([&] { return Bag()->IsLocked(2); }));

  // The bag now: 小喇叭 x3, 双倍积分卡, 金币礼包 x1, 仙女头像.
  // The avatar item is never sent: its warning first, and Cancel does nothing.
  h.DoubleClick(MainHwnd(), SlotCentre(3));
  CHeadPropTipDlg* warning = nullptr;
  ASSERT_TRUE(apptest::WaitUntil([&] {
    warning = h.Call([&] { return dynamic_cast<CHeadPropTipDlg*>(CWnd::FromHandlePermanent(GetForegroundWindow())); });
    return warning != nullptr;
  }, 5000));
  h.Run([&] { warning->EndDialog(IDCANCEL); });
  // A place past the pack, and one of another page than the pack reaches.
  Later([&] { Bag()->OnNotify(5, 1, Slot(5)); });
  EXPECT_EQ(TakeBox(), "无效物品");
  EXPECT_EQ(Hall().Count(" REQ 15/12 "), 1u);
  EXPECT_EQ(Hall().Violations(), 0u) << Hall().ViolationLines();
}

// Takes the hall connection's events while it lives, dropping them.
class Dropping : public VFSocketEventHandle {
 public:
  int OnSocketEvent(std::uint16_t, std::uint8_t*) override { return 0; }
};

TEST_F(BagTest, APlaceStaysLockedUntilItsReplyComes) {
  Enter("demo", "demo123");
  OpenBag();
  Dropping dropping;
  VFCliConnector* hall = VFCliManager::GetInstance()->GetHallConnector();
  h.Run([&] { hall->SetEventHandle(&dropping); });
  h.Run([&] { Bag()->OnNotify(0, 1, Slot(0)); });
  ASSERT_TRUE(Hall().Logged(" REQ 15/12 use-item place=0 result=6"));
  // The reply is lost: the place stays locked, and nothing more is sent.
  for (int attempt = 0; attempt < 2; ++attempt) {
    Later([&] { Bag()->OnNotify(0, 1, Slot(0)); });
    EXPECT_EQ(TakeBox(), "物品正在使用中, 已被锁定");
  }
  h.Run([&] { hall->SetEventHandle(Main()); });
  EXPECT_EQ(Hall().Count(" REQ 15/12 "), 1u);
  // Its reply unlocks it.
  const std::vector<std::uint8_t> refused = UseReply(0, 9);
  Later([this, refused] { Bag()->OnUseItemReply(VFPayload(refused.data(), static_cast<int>(refused.size()))); });
  EXPECT_EQ(TakeBox(), "物品数量不够");
  EXPECT_FALSE(h.Call([&] { return Bag()->IsLocked(0); }));
}

TEST_F(BagTest, EveryRefusalShowsItsBoxAndShortRepliesAreDropped) {
  Enter("demo", "demo123");
  OpenBag();
  const struct {
    std::uint8_t code;
    const char* box;
  } cases[] = {{8, "没有该物品"}, {9, "物品数量不够"}, {10, "位置错误"}, {5, "您还没有退出游戏，无法使用物品"}, {7, "未知错误"}};
  const std::int64_t gold = Gold();
  for (const auto& c : cases) {
    const std::vector<std::uint8_t> reply = UseReply(0, c.code);
    Later([this, reply] { Bag()->OnUseItemReply(VFPayload(reply.data(), static_cast<int>(reply.size()))); });
    EXPECT_EQ(TakeBox(), c.box) << int(c.code);
  }
  // A success too short for the record it carries changes nothing.
  std::vector<std::uint8_t> cut = UseReply(0, 6);
  cut.resize(200);
  EXPECT_FALSE(h.Call([&] { return Bag()->OnUseItemReply(VFPayload(cut.data(), static_cast<int>(cut.size()))); }));
  EXPECT_TRUE(NoBox());
  EXPECT_EQ(Gold(), gold);
  EXPECT_EQ(+EntryOf(0).count, 3);
}

// The page keeps the picture of its places between paints: after each change the window
// shows what the places draw over what is under the page (the page hidden) now.
TEST_F(BagTest, EveryChangeShowsOverThePicturesThePageKeeps) {
  Enter("demo", "demo123");
  OpenBag();
  auto grid = [&](bool shown) {
    h.Run([&] {
      Bag()->GetGrid()->SetVisibleFlag(shown);
      InvalidateRect(MainHwnd(), nullptr, FALSE);
      UpdateWindow(MainHwnd());
    });
    return h.Call([&] {
      const RECT r = Bag()->GetGrid()->GetAbsRect();
      platform::controls::ClientDC window(MainHwnd());
      ui::PixelBitmap pixels(window.dc(), r.right - r.left, r.bottom - r.top);
      BitBlt(pixels.dc(), 0, 0, pixels.Width(), pixels.Height(), window.dc(), r.left, r.top, SRCCOPY);
      if (!shown) {
        // The places drawn one by one over what is under the page.
        for (unsigned i = 0; i < Bag()->GetGrid()->GetChildList().GetCount(); ++i)
          Bag()->GetGrid()->GetChildList().GetAt(i)->PaintTree(pixels.dc(), 0, 0);
      }
      std::vector<std::uint32_t> all;
      for (int y = 0; y < pixels.Height(); ++y) all.insert(all.end(), pixels.Row(y), pixels.Row(y) + pixels.Width());
      return all;
    });
  };
  CTImage* other = h.Call([] { return CResMgr::GetInstance().GetImage(MTS::_String("Res/UI/Button/Switch.png")); });
  ASSERT_NE(other, nullptr);
  const struct {
    const char* change;
    std::function<void()> apply;
  } changes[] = {
      {"first paint", [] {}},
      {"hover", [&] { Slot(2)->OnMouseEnter(0, 1, 1); }},
      {"press", [&] { Slot(0)->OnRButtonDown(0, 1, 1); }},
      {"leave", [&] { Slot(2)->OnMouseLeave(); }},
      {"entry", [&] { Slot(1)->SetEntry(nullptr); }},
      {"next page", [&] { Bag()->NextPage(); }},
      {"page back", [&] { Bag()->PrevPage(); }},
      {"colour", [&] { Slot(0)->SetColor(RGB(255, 0, 0)); }},
      {"skin", [&] { Slot(3)->SetImage(other); }},
      {"hidden place", [&] { Slot(4)->SetVisibleFlag(false); }},
      {"places swapped", [&] {
         const RECT a = Slot(0)->GetRect(), b = Slot(2)->GetRect();
         Slot(0)->SetPos(b.left, b.top);
         Slot(2)->SetPos(a.left, a.top);
       }},
      {"background", [&] { Bag()->FindByName(MTS::_String("背包底"))->SetVisibleFlag(false); }},
      {"moved", [&] { Bag()->GetGrid()->SetPos(Bag()->GetGrid()->GetLeft() + 3, Bag()->GetGrid()->GetTop() + 1); }},
      {"moved back", [&] { Bag()->GetGrid()->SetPos(Bag()->GetGrid()->GetLeft() - 3, Bag()->GetGrid()->GetTop() - 1); }},
  };
  for (const auto& c : changes) {
    h.Run([&] { c.apply(); });
    const std::vector<std::uint32_t> kept = grid(true), drawn = grid(false);
    ASSERT_EQ(kept.size(), drawn.size());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < kept.size(); ++i) differ += kept[i] != drawn[i];
    EXPECT_EQ(differ, 0u) << c.change;
  }
  h.Run([&] { Bag()->GetGrid()->SetVisibleFlag(true); });
}

TEST_F(BagTest, TheTooltipComesAfterTheMouseRestsAndGoesWhenItLeaves) {
  Enter("demo", "demo123");
  OpenBag();
  CTipDlg* tip = h.Call([&] { return Bag()->GetTip(); });
  ASSERT_NE(tip, nullptr);
  EXPECT_FALSE(h.Call([&] { return tip->IsShown(); }));
  const POINT at = SlotCentre(1);
  h.MoveTo(MainHwnd(), at);
  CUpdateManager& updaters = CResMgr::GetInstance().GetUpdateManager();
  EXPECT_TRUE(updaters.IsRegistered(Slot(1)));
  ASSERT_TRUE(apptest::WaitUntil([&] { return h.Call([&] { return tip->IsShown(); }); }, 5000));
  EXPECT_EQ(h.Call([&] { return +tip->GetEntry().itemId; }), 2);
  // At the mouse, 20 pixels right and down.
  POINT screen = at;
  h.Run([&] { ClientToScreen(Main()->GetSafeHwnd(), &screen); });
  const RECT placed = h.Call([&] {
    RECT r;
    tip->GetWindowRect(&r);
    return r;
  });
  EXPECT_EQ(placed.left, screen.x + 20);
  EXPECT_EQ(placed.top, screen.y + 20);
  // Once per entering: the place has left the updater list.
  EXPECT_TRUE(apptest::WaitUntil([&] { return !updaters.IsRegistered(Slot(1)); }, 2000));
  // Leaving: off the list at once, the tooltip hides half a second later.
  h.MoveTo(MainHwnd(), POINT{at.x, at.y + 200});
  EXPECT_FALSE(updaters.IsRegistered(Slot(1)));
  ASSERT_TRUE(apptest::WaitUntil([&] { return !h.Call([&] { return tip->IsShown(); }); }, 5000));
  // An empty place is no target: nothing registers.
  h.MoveTo(MainHwnd(), SlotCentre(5));
  EXPECT_FALSE(updaters.IsRegistered(Slot(5)));
}

}  // namespace
