#pragma once
// The fixture of the application's tests: the build's installation copied into the test
// process's folder (its text files; the images linked), a silent sound device, and the
// program's entry (AfxWinMain) run on the harness's UI thread from its message loop, so
// the test thread goes on driving the program while it runs.

#include <atomic>
#include <memory>
#include <string>

#include "lobby/app/CLobbyClientApp.h"
#include "tests/platform_app/AppFixture.h"

namespace apptest {

// Copies the installation into the current folder, once per process, and puts back its
// update files (the game lists) as the installation has them.
void PrepareInstallation();
// A file of the installation put aside (renamed) and back.
void PutAside(const std::string& file);
void PutBack(const std::string& file);

template <class App = CLobbyClientApp>
class ProgramTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    PrepareInstallation();
    app_ = std::make_unique<App>();
  }
  void TearDown() override {
    if (ended_) app_.reset();
    AppTest::TearDown();
  }

  // Runs the program; it may end at once (start-up failed) or run until it is closed.
  void Start() {
    Post([this] {
      code_ = AfxWinMain(nullptr, nullptr, const_cast<char*>(""), SW_SHOWDEFAULT);
      ended_ = true;
    });
  }
  bool WaitEnded(int milliseconds = 10000);
  // The log-in dialog's window when it is on the screen, else null.
  HWND LoginWindow();
  // Clicks the close button of a skinned dialog.
  void ClickClose(HWND dialog);

  std::unique_ptr<App> app_;
  std::atomic<bool> ended_{false};
  std::atomic<int> code_{-1};
};

bool WaitUntil(const std::function<bool()>& done, int milliseconds);

template <class App>
bool ProgramTest<App>::WaitEnded(int milliseconds) {
  return WaitUntil([this] { return ended_.load(); }, milliseconds);
}

HWND VisibleLoginWindow(platform::user::Harness& h, CLobbyClientApp& app);
// The log-in and hall connections of the run that ended go, before the hall they lead to,
// and nothing of theirs stays queued for the next run in this process (on the UI thread).
void DropLobbyConnections(platform::user::Harness& h);
void ClickCloseButton(platform::user::Harness& h, HWND dialog);

template <class App>
HWND ProgramTest<App>::LoginWindow() {
  return VisibleLoginWindow(h, *app_);
}

template <class App>
void ProgramTest<App>::ClickClose(HWND dialog) {
  ClickCloseButton(h, dialog);
}

}  // namespace apptest
