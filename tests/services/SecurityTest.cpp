// The account security page: the lock request's bytes, the page's two states, locking and
// releasing against the demo hall, and a refused change that leaves the page as it was.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "AccountPagesFixture.h"
#include "lobby/core/CGameManager.h"
#include "services/security/CUISecurityPage.h"
#include "support/Text.h"

namespace {

using servicetest::Bytes;

class SecurityTest : public servicetest::AccountPagesTest {
 protected:
  // The visible flags of 锁定状态, 未锁定, 未锁定状态, 锁定.
  std::string State() {
    return h.Call([&] {
      std::string out;
      for (const char* name : {"锁定状态", "未锁定", "未锁定状态", "锁定"}) {
        CUIWnd* control = page_->FindByName(MTS::_String(name));
        out += control && control->IsVisible() ? '1' : '0';
      }
      return out;
    });
  }
  void ClickNamed(const char* name) { ClickControl(h.Call([&] { return page_->FindByName(MTS::_String(name)); })); }

  CUISecurityPage* page_ = nullptr;
};

TEST(SecurityRequest, TheLockRequestCarriesTheAdapterTextInItsField) {
  LobbyRequestHead head;
  head.code = 5;
  head.sub = 22;
  const VFAccountLockReq lock = CUISecurityPage::MakeLockRequest(head, true, MTS::_String(" A1B2C3D4E5F"));
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&lock);
  EXPECT_EQ(bytes[2], 22);
  EXPECT_EQ(bytes[14], 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 15)), " A1B2C3D4E5F");
  for (int i = 27; i < 31; ++i) EXPECT_EQ(bytes[i], 0) << i;
  // A text beyond the field is cut and still terminated; no adapter sends an empty text.
  const VFAccountLockReq longer = CUISecurityPage::MakeLockRequest(head, false, MTS::_String("0123456789ABCDEFGHIJ"));
  EXPECT_EQ(longer.lock, 0);
  EXPECT_EQ(std::string(longer.address, strnlen(longer.address, sizeof longer.address)), "0123456789ABCDE");
  EXPECT_EQ(CUISecurityPage::MakeLockRequest(head, true, MTS::_String()).address[0], 0);
}

TEST_F(SecurityTest, LockingAndReleasingTurnThePageAndAFailureLeavesIt) {
  EnterHall("demo", "demo123");
  page_ = dynamic_cast<CUISecurityPage*>(Page("账号安全页"));
  ASSERT_NE(page_, nullptr);
  h.Run([&] { page_->Show(); });
  EXPECT_EQ(State(), "0011");  // not locked: its state and the lock control

  ClickNamed("锁定");
  CMessageBox* box = nullptr;
  ASSERT_TRUE(apptest::WaitUntil([&] { return (box = OpenBox()) != nullptr; }, 5000));
  EXPECT_EQ(BoxText(box), "防盗号设置成功！");
  EXPECT_EQ(State(), "1100");  // turned before the box
  ClickOk(box);
  ASSERT_TRUE(Hall().Logged("lock=1 result=0"));
  EXPECT_EQ(h.Call([] { return CGameManager::GetInstance().accountLocked; }), 1);

  // A refused release keeps the lock and the page.
  EXPECT_EQ(DeliverBox(Bytes::Reply(5, 23).U8(0).U8(1).Get()), "解除防盗号设置失败！");
  EXPECT_EQ(State(), "1100");
  EXPECT_EQ(DeliverBox(Bytes::Reply(5, 23).U8(0).Get()), "");  // short: dropped

  ClickNamed("未锁定");
  ASSERT_TRUE(apptest::WaitUntil([&] { return (box = OpenBox()) != nullptr; }, 5000));
  EXPECT_EQ(BoxText(box), "解除防盗号设置成功！");
  ClickOk(box);
  EXPECT_EQ(State(), "0011");
  EXPECT_EQ(Hall().Violations(), 0u) << Hall().ViolationLines();
}

}  // namespace
