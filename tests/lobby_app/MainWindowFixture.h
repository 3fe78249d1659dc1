#pragma once
// The fixture of the main window's tests: the program run against the demo hall in the
// test process, taken into the hall the way the log-in does, and the lobby's message box
// found on the screen and answered.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AppTestSupport.h"
#include "HallEntry.h"
#include "HallFixture.h"
#include "lobby/app/CLobbyClientDlg.h"
#include "lobby/core/CMessageBox.h"
#include "lobby/core/VFCliConnector.h"
#include "lobby/core/VFCliManager.h"

namespace apptest {

class MainWindowTest : public ProgramTest<> {
 protected:
  void TearDown() override {
    if (!ended_) {
      Post([] { PostQuitMessage(0); });
      WaitEnded();
    }
    // The connection manager lives on for the next test's run: its connections go with
    // this run, before the hall they lead to, and nothing of theirs stays queued.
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

  // The built-in scenario, or the JSON given.
  halltest::Hall& StartHall(const std::string& scenarioJson = "") {
    hall_ = std::make_unique<halltest::Hall>(scenarioJson);
    return *hall_;
  }

  CLobbyClientDlg* Main() { return h.Call([&] { return app_->GetMainDlg(); }); }
  bool MainVisible() {
    return h.Call([&] { return app_->GetMainDlg() && app_->GetMainDlg()->IsWindowVisible() != FALSE; });
  }

  // Starts the program and takes it into the hall with the account.
  void Enter(halltest::Hall& hall, const char* account, const char* password) {
    Start();
    ASSERT_TRUE(apptest::WaitUntil([&] { return LoginWindow() != nullptr; }, 10000));
    entry_ = std::make_unique<apptest::HallEntry>(account, password, hall.LoginPort(), Main());
    h.Run([&] { entry_->Begin(); });
    ASSERT_TRUE(apptest::WaitUntil([&] { return entry_->Entered() || entry_->Failed(); }, 10000));
    ASSERT_FALSE(entry_->Failed());
  }

  // The box of the main window that is open now, or null.
  CMessageBox* OpenBox() {
    return h.Call([&]() -> CMessageBox* {
      HWND box = nullptr;
      EnumWindows(
          [](HWND hwnd, LPARAM found) -> BOOL {
            if (IsWindowVisible(hwnd) && dynamic_cast<CMessageBox*>(CWnd::FromHandlePermanent(hwnd))) {
              *reinterpret_cast<HWND*>(found) = hwnd;
              return FALSE;
            }
            return TRUE;
          },
          reinterpret_cast<LPARAM>(&box));
      return box ? static_cast<CMessageBox*>(CWnd::FromHandlePermanent(box)) : nullptr;
    });
  }
  void ClickOk(CMessageBox* box) {
    const POINT at = h.Call([&] {
      const RECT r = box->GetOkButton()->GetAbsRect();
      return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    });
    h.Click(box->GetSafeHwnd(), at);
  }

  std::unique_ptr<halltest::Hall> hall_;
  std::unique_ptr<apptest::HallEntry> entry_;
};

}  // namespace apptest
