/*
 * Supplies the non-template half of the application tests' fixture: it prepares the working
 * folder, waits on conditions and reaches into the running program's windows and connections. The
 * fixture's template methods in the header forward to these functions. Whatever touches windows or
 * connectors goes through the harness's Run or Call, while the file functions and the wait work
 * directly on the caller's thread.
 */
#include "AppTestSupport.h"

#include <chrono>
#include <filesystem>
#include <functional>

#include "lobby/app/CLoginDlg.h"
#include "lobby/core/VFCliConnector.h"
#include "lobby/core/VFCliManager.h"
#include "platform/sound/FakeSoundDevice.h"
#include "support/Eventually.h"
#include "support/Installation.h"

namespace fs = std::filesystem;

namespace apptest {

void PrepareInstallation() {
  // The initializer of a function-local static runs once per process, so later calls skip the full
  // copy and keep the same fake sound device.
  static const bool done = [] {
    testing_support::CopyInstallation(HALL_INSTALL_DIR, fs::current_path());
    platform::sound::UseFakeSoundDevice(std::make_shared<platform::sound::FakeSoundDevice>());
    return true;
  }();
  (void)done;
  // The program writes its recent games back whenever a main window goes, and tests write
  // their own game lists: each test starts from the installation's update files, whatever
  // ran before it in this process.
  std::error_code error;
  // Overwriting restores update files that a test changed or removed; files a test added under
  // other names stay. With the error_code overload a failed copy does not throw.
  fs::copy(fs::path(HALL_INSTALL_DIR) / "Update", "Update", fs::copy_options::recursive | fs::copy_options::overwrite_existing,
           error);
}

// Both paths are relative to the current folder, and the two calls must be paired with the same
// name. A rename throws if its source is missing.
void PutAside(const std::string& file) { fs::rename(file, file + ".aside"); }
void PutBack(const std::string& file) { fs::rename(file + ".aside", file); }

bool WaitUntil(const std::function<bool()>& done, int milliseconds) {
  return testing_support::Eventually(std::cref(done), std::chrono::milliseconds(milliseconds),
                                     std::chrono::milliseconds(2));
}

void DropLobbyConnections(platform::user::Harness& h) {
  h.Run([] {
    VFCliManager* manager = VFCliManager::GetInstance();
    for (VFCliConnector* connector : {manager->GetLoginConnector(), manager->GetHallConnector()}) {
      if (!connector) continue;
      // The handler is detached before the connector is removed and closed, so that closing cannot
      // call back into objects of the run that has ended.
      connector->SetEventHandle(nullptr);
      manager->RemoveConnector(connector);
      if (connector->GetState() == 2) connector->Close(CECloseMode_Program);
    }
    // The manager runs once more after both connectors are out, so what they left queued is dealt
    // with now and not in the next run.
    manager->Run(0);
  });
}

HWND VisibleLoginWindow(platform::user::Harness& h, CLobbyClientApp& app) {
  // The dialog is looked up and its window tested in one call on the UI thread, so the program
  // cannot destroy it in between. No dialog, no window yet and a hidden window all give null.
  return h.Call([&]() -> HWND {
    CLoginDlg* login = app.GetLoginDlg();
    HWND hwnd = login ? login->GetSafeHwnd() : nullptr;
    return hwnd && IsWindowVisible(hwnd) ? hwnd : nullptr;
  });
}

void ClickCloseButton(platform::user::Harness& h, HWND dialog) {
  const POINT at = h.Call([&] {
    auto* frame = dynamic_cast<CBaseDialog*>(CWnd::FromHandlePermanent(dialog));
    CUIBtn* close = frame ? frame->GetTitleButton(CBaseDialog::kClose) : nullptr;
    // The click goes to the middle of the button: edges 300 and 320 give 310. Without a skinned
    // frame or a close button the rectangle is empty and the point is (0, 0).
    const RECT r = close ? close->GetAbsRect() : RECT{};
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  });
  h.Click(dialog, at);
}

}  // namespace apptest
