// The item shop against the demo hall: the catalogue's items for sale by tab and page,
// the page jump, a purchase through the buy dialog with the balances it leaves, every
// refusal of the hall with its box, and the shop's tooltip.

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "ServiceFixture.h"
#include "framework/VFRNetBuffer.h"
#include "framework/VFTextReader.h"
#include "framework/VFVarBase.h"
#include "lobby/core/CGameManager.h"
#include "lobby/core/GSNPCObject.h"
#include "services/items/CItemCatalogue.h"
#include "services/shop/CItemStoreDlg.h"
#include "support/Text.h"
#include "ui/core/UIMgr.h"

namespace {

using testing_support::Str;

class ShopTest : public servicetest::ServiceTest {
 protected:
  CItemStoreDlg* Shop() { return h.Call([] { return CItemStoreDlg::GetShop(); }); }
  void OpenShop() {
    h.Run([&] { Main()->OnUICommand(13, nullptr); });
    ASSERT_TRUE(h.Call([&] { return Shop() && Shop()->IsWindowVisible() != FALSE; }));
  }
  std::string Text(CFixedDialog* dialog, const char* name) {
    return h.Call([&] {
      auto* label = dynamic_cast<CUIStatic*>(dialog->GetUIMgr().GetRoot()->FindByName(MTS::_String(name)));
      return label ? Str(label->GetText()) : std::string("(none)");
    });
  }
  // The IDs shown on the current page, in cell order.
  std::string Shown() {
    return h.Call([&] {
      std::string ids;
      auto& cells = Shop()->GetGrid()->GetChildList();
      for (unsigned i = 0; i < cells.GetCount(); ++i) {
        auto* cell = dynamic_cast<CUIStoreItem*>(cells.GetAt(i));
        if (cell && cell->IsVisible()) ids += std::to_string(cell->GetItem()->ID) + " ";
      }
      return ids;
    });
  }
  void Command(int id) { h.Run([&] { Shop()->OnUICommand(id, nullptr); }); }
  // Buys count of the item through the buy dialog and returns the hall's box.
  std::string Buy(const VFPropInfo* item, int count) {
    Later([this, item, count] {
      CBuyDlg buy(Shop());
      buy.SetItem(item);
      buyDlg_ = &buy;
      buy.DoModal();
      buyDlg_ = nullptr;
    });
    EXPECT_TRUE(apptest::WaitUntil([&] { return h.Call([&] { return buyDlg_ && buyDlg_->GetSafeHwnd() != nullptr; }); }, 5000));
    for (int i = 1; i < count; ++i) h.Run([&] { buyDlg_->OnUICommand(5, nullptr); });
    lastPrice_ = Text(buyDlg_, "价格1");
    h.Run([&] { buyDlg_->OnUICommand(9, nullptr); });
    return TakeBox();
  }
  std::int64_t Coins() { return h.Call([] { return CGameManager::GetInstance().ownPlayer->Info().platformCoins; }); }

  CBuyDlg* buyDlg_ = nullptr;
  std::string lastPrice_;
};

TEST_F(ShopTest, TabsPagesAndTheJumpListTheItemsForSale) {
  Enter("demo", "demo123");
  OpenShop();
  EXPECT_EQ(h.Call([&] { return Shop()->GetCellsPerPage(); }), 8);
  // Tab 0 (bit 1), then 功能道具 (bit 8): the catalogue's order, never the item not for sale.
  EXPECT_EQ(Shown(), "1 6 ");
  EXPECT_EQ(Text(Shop(), "当前页2"), "1/1");
  Command(7);
  EXPECT_EQ(Shown(), "1 2 3 4 ");
  EXPECT_EQ(Shown().find("50 "), std::string::npos);
  // A tab without items: one empty page.
  Command(9);
  EXPECT_EQ(Shown(), "");
  EXPECT_EQ(Text(Shop(), "当前页2"), "1/1");
  // The page jump: out of range or beyond 64 bits does nothing.
  for (const char* typed : {"0", "2", "99999999999999999999999999999999", "1"}) {
    h.Run([&] { Shop()->GetJumpField().SetWindowText(typed); });
    Command(15);
    EXPECT_EQ(h.Call([&] { return Shop()->GetPage(); }), 0) << typed;
  }
  // The balances.
  EXPECT_EQ(Text(Shop(), "金币2"), "20000");
  EXPECT_EQ(Text(Shop(), "平台币2"), "123.45");
  // A cell: its big picture, name and prices.
  Command(7);
  h.Run([&] {
    CUIStoreItem* cell = Shop()->CellById(5);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(Str(static_cast<CUIStatic*>(cell->FindByName(MTS::_String("价格1")))->GetText()), "鹭川币：5.00");
    EXPECT_EQ(Str(static_cast<CUIStatic*>(cell->FindByName(MTS::_String("价格2")))->GetText()), "元  宝：10");
    EXPECT_NE(static_cast<CUIStatic*>(cell->FindByName(MTS::_String("图片")))->GetImage(), nullptr);
  });
}

TEST_F(ShopTest, APurchaseLowersTheCoinsAndEveryRefusalHasItsBox) {
  Enter("demo", "demo123");
  OpenShop();
  CItemCatalogue& catalogue = CItemCatalogue::GetInstance();
  const VFPropInfo* horn = h.Call([&] { return catalogue.FindItem(1); });
  ASSERT_NE(horn, nullptr);
  EXPECT_EQ(Buy(horn, 3), "购买成功!");
  EXPECT_EQ(lastPrice_, "鹭川币：6.00");
  EXPECT_TRUE(Hall().Logged(" REQ 5/10 buy item=1 count=3 result=24"));
  EXPECT_EQ(Coins(), 11745);
  ASSERT_TRUE(apptest::WaitUntil([&] { return Text(Shop(), "平台币2") == "117.45"; }, 5000));

  // An item the hall does not sell.
  static VFPropInfo unknown;
  unknown.ID = 99;
  unknown.Price = 1;
  EXPECT_EQ(Buy(&unknown, 1), "该道具不存在，购买失败！");
  EXPECT_TRUE(Hall().Logged(" REQ 5/10 buy item=99 count=1 result=29"));
  EXPECT_EQ(Coins(), 11745);
  EXPECT_EQ(Hall().Violations(), 0u) << Hall().ViolationLines();
}

// A purchase reply 5/11 as the hall's connection would hand it to the main window.
void DeliverPurchaseReply(CLobbyClientDlg* main, float coins, std::int64_t ingots, std::uint8_t result) {
  auto package = std::make_unique<VField::VFRNetBuffer>();
  package->PrepareHead();
  std::uint8_t* p = package->payload;
  std::memset(p, 0, 31);
  p[0] = 5;
  p[2] = 11;
  std::memcpy(p + 18, &coins, 4);
  std::memcpy(p + 22, &ingots, 8);
  p[30] = result;
  package->length = 31;
  main->OnSocketEvent(5, p);
}

TEST_F(ShopTest, ARepliedBalanceWithoutA64BitValueIsKeptAndAnUnknownCodeFails) {
  Enter("demo", "demo123");
  OpenShop();
  const std::int64_t coins = Coins();
  const struct {
    float coins;
    std::uint8_t result;
    const char* box;
  } cases[] = {{std::numeric_limits<float>::quiet_NaN(), 24, "购买成功!"},
               {std::numeric_limits<float>::infinity(), 24, "购买成功!"},
               {1e30f, 24, "购买成功!"},
               {500.0f, 0, "购买失败!"},
               {500.0f, 77, "购买失败!"}};
  for (const auto& c : cases) {
    Later([this, c] { DeliverPurchaseReply(Main(), c.coins, 88, c.result); });
    EXPECT_EQ(TakeBox(), c.box) << int(c.result);
    EXPECT_EQ(Coins(), coins) << c.coins;
  }
}

TEST_F(ShopTest, AGuestIsShortOfCoinsAndIngots) {
  Enter("guest", "guest123");
  OpenShop();
  CItemCatalogue& catalogue = CItemCatalogue::GetInstance();
  const std::int64_t coins = Coins();
  EXPECT_EQ(Buy(h.Call([&] { return catalogue.FindItem(6); }), 50), "鹭川币不足，购买失败！");
  EXPECT_TRUE(Hall().Logged(" REQ 5/10 buy item=6 count=50 result=30"));
  EXPECT_EQ(Buy(h.Call([&] { return catalogue.FindItem(4); }), 50), "元宝不足，购买失败！");
  EXPECT_TRUE(Hall().Logged(" REQ 5/10 buy item=4 count=50 result=31"));
  EXPECT_EQ(Coins(), coins);
}

TEST_F(ShopTest, TheTooltipFollowsThePictureAndTakesTheDescriptionsHeight) {
  Enter("demo", "demo123");
  OpenShop();
  const VFPropInfo* horn = h.Call([] { return CItemCatalogue::GetInstance().FindItem(1); });
  h.Run([&] { Shop()->SendMessage(CUIStoreItem::kTipShow, 4, reinterpret_cast<LPARAM>(horn)); });
  CStoreTipDlg& tip = *h.Call([&] { return &Shop()->GetTip(); });
  EXPECT_TRUE(h.Call([&] { return tip.IsWindowVisible() != FALSE && tip.GetItem() == horn; }));
  const RECT r = h.Call([&] {
    RECT w;
    tip.GetWindowRect(&w);
    return w;
  });
  EXPECT_EQ(r.right - r.left, 220);
  EXPECT_GT(r.bottom - r.top, 50);  // the description's height + 50
  EXPECT_LT(r.bottom - r.top, 120);  // one line: shorter than the picture
  // Another item's leaving hides nothing; this one's does.
  const VFPropInfo* other = h.Call([] { return CItemCatalogue::GetInstance().FindItem(2); });
  h.Run([&] { Shop()->SendMessage(CUIStoreItem::kTipHide, 4, reinterpret_cast<LPARAM>(other)); });
  EXPECT_TRUE(h.Call([&] { return tip.IsWindowVisible() != FALSE; }));
  h.Run([&] { Shop()->SendMessage(CUIStoreItem::kTipHide, 4, reinterpret_cast<LPARAM>(horn)); });
  EXPECT_FALSE(h.Call([&] { return tip.IsWindowVisible() != FALSE; }));
  // A picture lower than its bands (the 24-pixel icon) is drawn at its own size.
  VField::VFVarBase* small = new VField::VFVarBase();
  const std::string text = "x = [CPictureDlg]\n{\nImage = \"Res/UI/Icon.png\"\n}\n";
  VField::VFTextReader reader(MTS::_String(text.c_str(), static_cast<int>(text.size())), "\n");
  ASSERT_TRUE(h.Call([&] { return small->ReadText(reader, nullptr, false); }));
  const RECT shrunk = h.Call([&] {
    tip.Load(tip.GetSafeHwnd(), small, nullptr);
    tip.SetItem(other);
    RECT w;
    tip.GetWindowRect(&w);
    return w;
  });
  EXPECT_EQ(shrunk.right - shrunk.left, 24);
  EXPECT_EQ(shrunk.bottom - shrunk.top, 24);
  h.Run([&] { delete small; });
}

}  // namespace
