// The user information pages against the demo hall: the profile and the figures, the
// region boxes, the change request and its answers, and the avatar picker's lists, pages
// and choice.

#include <gtest/gtest.h>

#include <string>

#include "AccountPagesFixture.h"
#include "lobby/app/CLobbyClientDlg.h"
#include "lobby/core/CGameManager.h"
#include "lobby/core/GSNPCObject.h"
#include "services/ResultNotices.h"
#include "services/avatar/CShowDlg.h"
#include "services/avatar/CUIShowPage.h"
#include "services/userinfo/CUIUserInfo.h"
#include "services/userinfo/CUIUserInfoChange.h"
#include "services/userinfo/UserInfoModule.h"
#include "support/Text.h"
#include "ui/controls/UIBtn.h"
#include "ui/controls/UIStatic.h"

namespace {

using servicetest::Bytes;
using testing_support::Str;

class UserInfoTest : public servicetest::AccountPagesTest {
 protected:
  void SetUp() override {
    AccountPagesTest::SetUp();
    EnterHall("demo", "demo123");
    module_ = h.Call([&] { return Main()->GetUserInfoModule(); });
    ASSERT_NE(module_, nullptr);
    info_ = module_->GetInfoPage();
    change_ = module_->GetChangePage();
    picker_ = module_->GetPicker();
    ASSERT_NE(info_, nullptr);
    ASSERT_NE(change_, nullptr);
    ASSERT_NE(picker_, nullptr);
  }
  std::string Label(const char* name) {
    return h.Call([&] {
      auto* label = dynamic_cast<CUIStatic*>(info_->GetPanel()->FindByName(MTS::_String(name)));
      return label ? Str(label->GetText()) : std::string("(none)");
    });
  }
  bool Shown(const char* name) {
    return h.Call([&] {
      CUIWnd* control = info_->GetPanel()->FindByName(MTS::_String(name));
      return control && control->IsVisible();
    });
  }
  std::string BoxChoice(CUIComboBox& box) {
    return h.Call([&] {
      const int at = box.GetCurSel();
      if (at < 0) return std::string();
      char text[64] = {};
      box.SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
      return std::string(text);
    });
  }

  // The result notice on the screen, or null.
  CWnd* VisibleNotice() {
    return h.Call([&]() -> CWnd* {
      HWND found = nullptr;
      EnumWindows(
          [](HWND hwnd, LPARAM out) -> BOOL {
            if (IsWindowVisible(hwnd) && dynamic_cast<CResultNotice*>(CWnd::FromHandlePermanent(hwnd))) {
              *reinterpret_cast<HWND*>(out) = hwnd;
              return FALSE;
            }
            return TRUE;
          },
          reinterpret_cast<LPARAM>(&found));
      return found ? CWnd::FromHandlePermanent(found) : nullptr;
    });
  }

  services::UserInfoModule* module_ = nullptr;
  CUIUserInfo* info_ = nullptr;
  CUIUserInfoChange* change_ = nullptr;
  CShowDlg* picker_ = nullptr;
};

TEST_F(UserInfoTest, TheInformationPageShowsTheRecordOfTheHall) {
  // The hall's 15/5 after the entry filled the page.
  ASSERT_TRUE(apptest::WaitUntil([&] { return Label("昵称") == "昵    称： 演示玩家"; }, 5000));
  EXPECT_EQ(Label("性别"), "性    别： 男");
  EXPECT_EQ(Label("手机"), "手    机： 13800000000");
  EXPECT_EQ(Label("邮箱"), "邮    箱： demo@example.com");
  EXPECT_EQ(Label("我的星币"), "我的星币： 20000");
  EXPECT_EQ(Label("我的元宝"), "我的元宝： 88");
  EXPECT_EQ(Label("平台币"), "鹭 川 币： 123.45");
  EXPECT_EQ(Label("城市"), "城    市： 北京北京市东城区");
  EXPECT_GT(Label("称号").size(), std::string("称    号： ").size());
  // Phone state 1: the link to bind; e-mail state 2: verified.
  EXPECT_TRUE(Shown("绑定手机"));
  EXPECT_FALSE(Shown("手机验证"));
  EXPECT_TRUE(Shown("邮箱验证"));
  EXPECT_FALSE(Shown("绑定邮箱"));
  // Coins beyond what a float holds exactly, and a state of neither kind.
  h.Run([&] {
    CGameManager& game = CGameManager::GetInstance();
    game.ownPlayer->Info().platformCoins = 1677721617;
    game.loginInfo.phoneState = 3;
    game.loginInfo.district = 202;
    info_->Refresh(true);
  });
  EXPECT_NE(Label("城市").find("海淀区"), std::string::npos);
  EXPECT_EQ(Label("平台币"), "鹭 川 币： 16777216.17");
  EXPECT_FALSE(Shown("绑定手机"));
  EXPECT_FALSE(Shown("手机验证"));
}

TEST_F(UserInfoTest, TheChangePageSendsTheChoiceAndTheAnswerReachesThePages) {
  // The hall's district, 110101, is in the table: its province, city and district show.
  h.Run([&] { change_->Show(); });
  EXPECT_EQ(h.Call([&] { return change_->GetDistrict(); }), 110101);
  EXPECT_EQ(BoxChoice(change_->DistrictBox()), "东城区");
  EXPECT_TRUE(h.Call([&] { return change_->ProvinceBox().GetCount() > 0 && change_->ProvinceBox().IsWindowVisible(); }));
  // A district the table does not know: its stand-in 110101 is selected.
  h.Run([&] {
    CGameManager::GetInstance().loginInfo.district = 999999;
    change_->Refresh();
  });
  EXPECT_EQ(BoxChoice(change_->ProvinceBox()), "北京");
  EXPECT_EQ(BoxChoice(change_->CityBox()), "北京市");
  EXPECT_EQ(BoxChoice(change_->DistrictBox()), "东城区");
  EXPECT_EQ(h.Call([&] { return change_->GetDistrict(); }), 110101);
  // One it knows selects its province, city and district.
  h.Run([&] {
    CGameManager::GetInstance().loginInfo.district = 202;
    change_->Refresh();
  });
  EXPECT_EQ(BoxChoice(change_->ProvinceBox()), "北京");
  EXPECT_EQ(BoxChoice(change_->CityBox()), "北京市");
  EXPECT_EQ(BoxChoice(change_->DistrictBox()), "海淀区");
  EXPECT_EQ(h.Call([&] { return change_->GetDistrict(); }), 202);

  // No change: nothing goes out.
  h.Run([&] { change_->Submit(); });
  EXPECT_FALSE(h.Call([&] { return change_->HasChanges(); }));

  // Another province empties the city and the district: the submit asks for a city.
  h.Run([&] {
    change_->SetSex(1);
    change_->ProvinceBox().SetCurSel(1);
    change_->OnBoxChanged(CUIUserInfoChange::kProvinceBoxId);
  });
  EXPECT_EQ(h.Call([&] { return change_->CityBox().GetCount(); }), 1);  // 上海市
  EXPECT_EQ(h.Call([&] { return change_->DistrictBox().GetCount(); }), 0);
  EXPECT_EQ(BoxOf([&] { change_->Submit(); }), "请选择市区");
  h.Run([&] { change_->Refresh(); });

  // The female radio button (command 242), then 保存 (244): the hall changes the record.
  ClickControl(h.Call([&] { return change_->FindByName(MTS::_String("女")); }));
  EXPECT_EQ(h.Call([&] { return change_->GetSex(); }), 1);
  EXPECT_TRUE(h.Call([&] {
    auto* female = dynamic_cast<CUIBtn*>(change_->FindByName(MTS::_String("女")));
    auto* male = dynamic_cast<CUIBtn*>(change_->FindByName(MTS::_String("男")));
    return female->IsChecked() && !male->IsChecked();
  }));
  ClickControl(h.Call([&] { return change_->FindByName(MTS::_String("提交")); }));
  ASSERT_TRUE(Hall().Logged("change-info"));
  // The notice of the change over the main window, closed by its button.
  CWnd* notice = nullptr;
  ASSERT_TRUE(apptest::WaitUntil([&] { return (notice = VisibleNotice()) != nullptr; }, 5000));
  EXPECT_EQ(h.Call([] { return CGameManager::GetInstance().ownPlayer->Info().sex; }), 1);
  h.Run([&] { notice->SendMessage(WM_UICOMMAND, CResultNotice::kFirstId, 0); });
  ASSERT_TRUE(apptest::WaitUntil([&] { return VisibleNotice() == nullptr; }, 5000));
  EXPECT_TRUE(apptest::WaitUntil([&] { return Label("性别") == "性    别： 女"; }, 5000));
  EXPECT_FALSE(h.Call([&] { return change_->HasChanges(); }));
  EXPECT_EQ(Hall().Violations(), 0u) << Hall().ViolationLines();
}

TEST_F(UserInfoTest, RefusedChangesShowTheirReasons) {
  const struct {
    std::uint8_t result;
    const char* box;
  } cases[] = {{2, "无效账号"}, {11, "选择城市无效"}, {12, "选择头像无效"}, {13, "无法通过网站服务器验证"},
               {14, "无法修改数据库用户资料"}, {7, "未知错误"}};
  for (const auto& c : cases) {
    Bytes reply = Bytes::Reply(15, 17);
    reply.U8(c.result).Raw("某人", 4).Zeros(29).U16(3).U8(1).I32(110101);
    EXPECT_EQ(DeliverBox(reply.Get()), c.box) << int(c.result);
  }
  EXPECT_EQ(h.Call([] { return CGameManager::GetInstance().ownPlayer->Info().sex; }), 0);
}

TEST_F(UserInfoTest, ThePickerListsTheAvatarsInPagesAndHandsTheChoiceOver) {
  ASSERT_TRUE(apptest::WaitUntil([&] { return h.Call([&] { return picker_->MaleIds().size(); }) == 6u; }, 5000));
  h.Run([&] {
    EXPECT_EQ(picker_->GetPerPage(), 6);
    // Item 16 of the pack grants avatar 16: after the fixed ones of its list.
    const std::vector<std::uint32_t> female = {10, 11, 12, 13, 14, 15, 16};
    EXPECT_EQ(picker_->FemaleIds(), female);
    EXPECT_EQ(picker_->GetPageCount(), 1u);
    EXPECT_FALSE(picker_->GetLeftArrow()->IsVisible());
    EXPECT_FALSE(picker_->GetRightArrow()->IsVisible());
    // Granted ids already listed, or of neither sex, change nothing.
    picker_->AddAvatar(3);
    picker_->AddAvatar(25);
    EXPECT_EQ(picker_->MaleIds().size(), 6u);
  });
  // Command 240 shows the picker; the female tab has two pages.
  h.Run([&] { Main()->OnUICommand(240, nullptr); });
  EXPECT_TRUE(h.Call([&] { return picker_->IsWindowVisible() != FALSE; }));
  h.Run([&] { picker_->OnUICommand(CShowDlg::kFemaleTab, nullptr); });
  h.Run([&] {
    EXPECT_EQ(picker_->GetPageCount(), 2u);
    EXPECT_FALSE(picker_->GetLeftArrow()->IsVisible());
    EXPECT_TRUE(picker_->GetRightArrow()->IsVisible());
    picker_->OnUICommand(CShowDlg::kRight, nullptr);
    EXPECT_EQ(picker_->GetPage(), 1);
    EXPECT_TRUE(picker_->GetLeftArrow()->IsVisible());
    EXPECT_FALSE(picker_->GetRightArrow()->IsVisible());
    // Page 1 holds avatar 16 in its first slot; the others are empty and never hit.
    auto* first = dynamic_cast<CUIShowSlot*>(picker_->GetGrid()->GetChildList().GetAt(0));
    auto* second = dynamic_cast<CUIShowSlot*>(picker_->GetGrid()->GetChildList().GetAt(1));
    EXPECT_EQ(first->GetAvatar(), 16);
    EXPECT_EQ(second->GetAvatar(), -1);
    CUIWnd* hit = nullptr;
    EXPECT_FALSE(second->HitTest(second->GetLeft() + 2, second->GetTop() + 2, &hit));
  });
  // A click on the first slot of page 1 chooses avatar 16 and hides the picker.
  const POINT at = h.Call([&] {
    const RECT r = picker_->GetGrid()->GetChildList().GetAt(0)->GetAbsRect();
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  });
  h.Click(picker_->GetSafeHwnd(), at);
  EXPECT_EQ(h.Call([&] { return change_->GetAvatar(); }), 16);
  EXPECT_FALSE(h.Call([&] { return picker_->IsWindowVisible() != FALSE; }));
}

}  // namespace
