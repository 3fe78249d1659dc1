// The bank and the bag while the player sits in a room of the demo hall: they work as
// long as no game program runs, refuse with their boxes while the room's game runs (the
// room view's own state of its process, not a start time kept elsewhere), and work again
// once the game has ended.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ServiceFixture.h"
#include "platform/shell/ProcessLauncher.h"
#include "room/CUIRoom.h"
#include "room/VFGameTree.h"
#include "room/VFTreeNode.h"
#include "services/bag/CUIBag.h"
#include "services/bank/CUIBank.h"
#include "support/Text.h"

namespace {

using testing_support::Str;

VFServer* FindServer(VFTreeNode* node, const std::string& name) {
  if (!node) return nullptr;
  auto* server = dynamic_cast<VFServer*>(node);
  if (server && Str(server->GetServerName()) == name) return server;
  for (unsigned i = 0; i < node->GetChildCount(); ++i)
    if (VFServer* found = FindServer(node->GetChild(i), name)) return found;
  return nullptr;
}

class RoomGateTest : public servicetest::ServiceTest {
 protected:
  void TearDown() override {
    platform::SetProcessLauncher(nullptr);
    ServiceTest::TearDown();
  }
  CUIRoom* Room() { return Page<CUIRoom>("房间"); }
  CUIBank* Bank() { return Page<CUIBank>("我的银行页"); }
  CUIBag* Bag() { return Page<CUIBag>("我的背包页"); }
  bool GameRunning() { return h.Call([&] { return Room()->IsGameRunning(); }); }

  void TypeAmount(bool deposit, const char* amount) {
    h.Run([&] {
      CUIBankStorePage* page = Bank()->GetOperatePage()->GetStorePage();
      SetWindowTextA((deposit ? page->Deposit() : page->Withdraw()).Handle(), amount);
    });
  }
  // A deposit or withdrawal of 100, or a use of the bag's first place: refused here with
  // the box `refusal` (nothing sent), or sent to the hall, which logs `sent`.
  void Deposit(const char* refusal, const char* sent = nullptr) { Money(true, refusal, sent); }
  void Withdraw(const char* refusal, const char* sent = nullptr) { Money(false, refusal, sent); }
  void Money(bool deposit, const char* refusal, const char* sent) {
    const char* request = deposit ? " REQ 17/6 bank-deposit amount=100 " : " REQ 17/8 bank-withdraw amount=100 ";
    const std::size_t before = Hall().Count(request);
    TypeAmount(deposit, "100");
    Later([this, deposit] { deposit ? Bank()->SendDeposit() : Bank()->SendWithdraw(); });
    Answered(request, before, refusal, sent);
  }
  void UseFirstPlace(const char* refusal, const char* sent = nullptr) {
    const char* request = " REQ 15/12 use-item place=0 ";
    const std::size_t before = Hall().Count(request);
    Later([this] { Bag()->OnNotify(0, 1, Bag()->GetGrid()->SlotAt(0)); });
    Answered(request, before, refusal, sent);
  }
  void Answered(const char* request, std::size_t before, const char* refusal, const char* sent) {
    if (refusal) {
      EXPECT_EQ(TakeBox(), refusal);
      EXPECT_EQ(Hall().Count(request), before) << request;
    } else {
      EXPECT_TRUE(Hall().Logged(std::string(request) + sent, 1)) << request << sent;
    }
  }
};

TEST_F(RoomGateTest, TheBankAndTheBagRefuseOnlyWhileTheRoomsGameRuns) {
  Enter("demo", "demo123");
  auto launcher = std::make_shared<platform::RecordingProcessLauncher>();
  platform::SetProcessLauncher(launcher);
  VFServer* server = nullptr;
  ASSERT_TRUE(apptest::WaitUntil(
      [&] { return (server = h.Call([&] { return FindServer(Main()->GetGameTree().GetRoot(), "新手房"); })) != nullptr; },
      10000));
  Post([this, server] { Room()->EnterRoom(server); });
  ASSERT_TRUE(apptest::WaitUntil([&] { return h.Call([&] { return Room()->GetState(); }) == CUIRoom::kInRoom; }, 10000));

  // The bank's log-in, as the page asks for it.
  h.Run([&] {
    Bank()->Show();
    SetWindowTextA(Bank()->GetLoginPage()->Password().Handle(), "123456");
    Bank()->SendLogin();
  });
  ASSERT_TRUE(apptest::WaitUntil([&] { return h.Call([&] { return Bank()->GetOperatePage()->IsVisible(); }); }, 5000));

  // In the room, no game yet: both go to the hall.
  EXPECT_FALSE(GameRunning());
  Deposit(nullptr, "result=0");
  EXPECT_EQ(TakeNotice("存入金额"), "100");
  UseFirstPlace(nullptr, "result=6");
  EXPECT_FALSE(TakeNotice("").empty());

  // Seated: the stand-in game runs and the lobby hides; the pages refuse by themselves.
  Post([this] { Room()->SitDown(0, 1, false); });
  ASSERT_TRUE(apptest::WaitUntil([&] { return !launcher->Starts().empty(); }, 10000));
  ASSERT_TRUE(GameRunning());
  Deposit("游戏中无法存钱");
  Withdraw("游戏中无法取钱");
  UseFirstPlace("游戏中无法使用物品");

  // The program has ended: the pages send again. The demo hall still holds the user at
  // the table until its game is over, so its own refusals answer.
  launcher->Starts()[0].process->Exit(0);
  ASSERT_TRUE(apptest::WaitUntil([&] { return !GameRunning(); }, 10000));
  Withdraw(nullptr, "result=13");
  EXPECT_EQ(TakeBox(), "金币已被锁定，无法进行银行操作！");
  UseFirstPlace(nullptr, "result=5");
  EXPECT_EQ(TakeBox(), "您还没有退出游戏，无法使用物品");
  EXPECT_EQ(Hall().Violations(), 0u) << Hall().ViolationLines();
}

}  // namespace
