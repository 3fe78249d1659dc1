#include "ServiceFixture.h"

#include "lobby/app/CLobbyClientDlg.h"
#include "lobby/core/CMessageBox.h"
#include "lobby/core/VFCliConnector.h"
#include "lobby/core/VFCliManager.h"
#include "support/Text.h"
#include "ui/core/UIMgr.h"

namespace servicetest {

void ServiceTest::TearDown() {
  // Boxes left open would hold the program's end.
  while (CMessageBox* box = WaitBox(100)) ClickOk(box);
  if (!ended_) {
    Post([] { PostQuitMessage(0); });
    WaitEnded();
  }
  h.Run([] {
    VFCliManager* manager = VFCliManager::GetInstance();
    for (VFCliConnector* connector : {manager->GetLoginConnector(), manager->GetHallConnector()}) {
      if (!connector) continue;
      connector->SetEventHandle(nullptr);
      manager->RemoveConnector(connector);
      if (connector->GetState() == 2) connector->Close(CECloseMode_Program);
    }
    manager->Run(0);
  });
  hall_.reset();
  ProgramTest::TearDown();
}

CLobbyClientDlg* ServiceTest::Main() { return h.Call([&] { return app_->GetMainDlg(); }); }

void ServiceTest::Enter(const char* account, const char* password, const std::string& scenario) {
  hall_ = std::make_unique<halltest::Hall>(scenario);
  Start();
  ASSERT_TRUE(apptest::WaitUntil([&] { return LoginWindow() != nullptr; }, 10000));
  main_ = Main();
  ASSERT_NE(main_, nullptr);
  entry_ = std::make_unique<apptest::HallEntry>(account, password, hall_->LoginPort(), main_);
  h.Run([&] { entry_->Begin(); });
  ASSERT_TRUE(apptest::WaitUntil([&] { return entry_->Entered() || entry_->Failed(); }, 10000));
  ASSERT_FALSE(entry_->Failed());
  ASSERT_TRUE(apptest::WaitUntil([&] { return h.Call([&] { return main_->IsWindowVisible() != FALSE; }); }, 10000));
}

CMessageBox* ServiceTest::WaitBox(int milliseconds) {
  CMessageBox* found = nullptr;
  apptest::WaitUntil(
      [&] {
        found = h.Call([&]() -> CMessageBox* {
          HWND box = nullptr;
          EnumWindows(
              [](HWND hwnd, LPARAM out) -> BOOL {
                if (IsWindowVisible(hwnd) && dynamic_cast<CMessageBox*>(CWnd::FromHandlePermanent(hwnd))) {
                  *reinterpret_cast<HWND*>(out) = hwnd;
                  return FALSE;
                }
                return TRUE;
              },
              reinterpret_cast<LPARAM>(&box));
          return box ? static_cast<CMessageBox*>(CWnd::FromHandlePermanent(box)) : nullptr;
        });
        return found != nullptr;
      },
      milliseconds);
  return found;
}

std::string ServiceTest::BoxText(CMessageBox* box) {
  return h.Call([&] { return testing_support::Str(box->GetMessageText()); });
}

void ServiceTest::ClickOk(CMessageBox* box) {
  const POINT at = h.Call([&] {
    const RECT r = box->GetOkButton()->GetAbsRect();
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  });
  const HWND hwnd = h.Call([&] { return box->GetSafeHwnd(); });
  h.Click(hwnd, at);
  apptest::WaitUntil([&] { return h.Call([&] { return !IsWindow(hwnd) || !IsWindowVisible(hwnd); }); }, 5000);
}

std::string ServiceTest::TakeBox(int milliseconds) {
  CMessageBox* box = WaitBox(milliseconds);
  if (!box) return std::string();
  const std::string text = BoxText(box);
  ClickOk(box);
  return text;
}

bool ServiceTest::NoBox(int milliseconds) { return WaitBox(milliseconds) == nullptr; }

}  // namespace servicetest
