/*
 * Drives the running program from the test: window reads and commands go to the UI thread through
 * h, and their effects are awaited by polling. Enter starts the program and lets a HallEntry take
 * it into the hall; the dialog helpers then find a box among the top-level windows, read it and
 * click its buttons. TearDown ends the program before it takes the connections and the hall away.
 */
#include "MainWindowTest.h"

#include "lobby/core/CGameManager.h"
#include "services/lottery/LotteryWire.h"
#include "lobby/core/VFCliConnector.h"
#include "lobby/core/VFCliManager.h"
#include "room/VFGameTree.h"
#include "support/Text.h"
#include "ui/core/UiMessages.h"

namespace apptest {

void MainWindowTest::TearDown() {
  // A test that already saw the program end skips the quit. The client's connections are dropped
  // while hall_ still exists, and only then is the hall destroyed.
  if (!ended_) {
    Post([] { PostQuitMessage(0); });
    WaitEnded();
  }
  apptest::DropLobbyConnections(h);
  hall_.reset();
  ProgramTest::TearDown();
}

halltest::Hall& MainWindowTest::StartHall(const std::string& scenarioJson, std::initializer_list<const char*> faults) {
  hall_ = std::make_unique<halltest::Hall>(scenarioJson, faults);
  return *hall_;
}

bool MainWindowTest::MainVisible() {
  return h.Call([&] { return app_->GetMainDlg() && app_->GetMainDlg()->IsWindowVisible() != FALSE; });
}

void MainWindowTest::Enter(halltest::Hall& hall, const char* account, const char* password) {
  Start();
  ASSERT_TRUE(WaitUntil([&] { return LoginWindow() != nullptr; }, 10000));
  entry_ = std::make_unique<HallEntry>(account, password, hall.LoginPort(), Main());
  h.Run([&] { entry_->Begin(); });
  // Either outcome ends the wait, so a refused log-in fails the test at once and not after 10 s.
  ASSERT_TRUE(WaitUntil([&] { return entry_->Entered() || entry_->Failed(); }, 10000));
  ASSERT_FALSE(entry_->Failed());
}

void MainWindowTest::EnterAndWaitForTree(halltest::Hall& hall, const char* account, const char* password) {
  // An ASSERT inside Enter returns only from Enter; the wrapper makes this method stop too.
  ASSERT_NO_FATAL_FAILURE(Enter(hall, account, password));
  ASSERT_TRUE(WaitUntil([&] { return MainVisible(); }, 10000));
  ASSERT_TRUE(hall.Logged(" REQ 5/7"));
  ASSERT_TRUE(WaitUntil([&] { return h.Call([&] { return Main()->GetGameTree().GetRoot() != nullptr; }); }, 5000));
}

CWnd* MainWindowTest::FindVisibleDialog(bool (*match)(CWnd*)) {
  struct Search {
    bool (*match)(CWnd*);
    CWnd* found;
  } search{match, nullptr};
  EnumWindows(
      [](HWND hwnd, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        // EnumWindows also lists windows of other programs; these have no CWnd here, so the null
        // check below passes over them.
        CWnd* window = CWnd::FromHandlePermanent(hwnd);
        if (IsWindowVisible(hwnd) && window && s->match(window)) {
          s->found = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

CMessageBox* MainWindowTest::OpenBox() { return OpenDialog<CMessageBox>(); }

CMessageBox* MainWindowTest::WaitForBox() {
  CMessageBox* box = nullptr;
  WaitUntil([&] { return (box = OpenBox()) != nullptr; }, 10000);
  return box;
}

std::string MainWindowTest::Caption(CWnd* window) {
  return h.Call([&] {
    char caption[128] = {};
    window->GetWindowText(caption, sizeof caption);
    return std::string(caption);
  });
}

std::string MainWindowTest::BoxText(CMessageBox* box) {
  return h.Call([&] { return testing_support::Str(box->GetMessageText()); });
}

void MainWindowTest::ClickButton(CWnd* dialog, CUIWnd* button) {
  // The click lands on the middle of the button: edges at 100 and 180 give x = 140.
  const POINT at = h.Call([&] {
    const RECT r = button->GetAbsRect();
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  });
  h.Click(dialog->GetSafeHwnd(), at);
}

void MainWindowTest::ClickOk(CMessageBox* box) { ClickButton(box, box->GetOkButton()); }
void MainWindowTest::ClickCancel(CMessageBox* box) { ClickButton(box, box->GetCancelButton()); }

void MainWindowTest::Command(int id) {
  // SendMessage returns only when the handler does, so a command that runs a modal box would hold
  // the test here; PostCommand avoids that.
  h.Run([&] { Main()->SendMessage(WM_UICOMMAND, static_cast<WPARAM>(id), 0); });
}

bool MainWindowTest::WaitForHallReplies() {
  const LobbyRequestHead ask = h.Call([] {
    CGameManager& game = CGameManager::GetInstance();
    // -1 marks the answer as outstanding. It is set before the question is sent, since setting it
    // later could overwrite the reply; an answer of 0 draws also ends the wait.
    game.lotteryDrawsLeft = -1;
    return game.MakeRequestHead(LobbyCode::kLobby, LotterySub::kAskDrawsLeft);
  });
  h.Run([&] {
    VFCliManager::GetInstance()->GetHallConnector()->SendData(reinterpret_cast<const unsigned char*>(&ask), sizeof ask, 0);
  });
  return WaitUntil([&] { return h.Call([] { return CGameManager::GetInstance().lotteryDrawsLeft >= 0; }); }, 10000);
}

void MainWindowTest::PostCommand(int id) {
  CLobbyClientDlg* main = Main();
  h.Run([main, id] { main->PostMessage(WM_UICOMMAND, static_cast<WPARAM>(id), 0); });
}

}  // namespace apptest
