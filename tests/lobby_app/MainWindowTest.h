#pragma once
// The fixture of the main window's tests: the program run on the harness's UI thread,
// optionally with the demo hall in the test process and the client taken into it; the
// boxes of the lobby that are open; the connections put away after each test.

#include <gtest/gtest.h>

#include <initializer_list>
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
  void TearDown() override;

  halltest::Hall& StartHall(const std::string& scenarioJson = "", std::initializer_list<const char*> faults = {});
  CLobbyClientDlg* Main() { return h.Call([&] { return app_->GetMainDlg(); }); }
  bool MainVisible();
  // Starts the program and takes it into the hall with the account.
  void Enter(halltest::Hall& hall, const char* account, const char* password);
  // Enter, then waits for the window and the game tree.
  void EnterAndWaitForTree(halltest::Hall& hall, const char* account, const char* password);

  // The box of the lobby that is open now, or null; and any open dialog of the class.
  CMessageBox* OpenBox();
  template <class Dialog>
  Dialog* OpenDialog() {
    return dynamic_cast<Dialog*>(h.Call([&] { return FindVisibleDialog([](CWnd* w) { return dynamic_cast<Dialog*>(w) != nullptr; }); }));
  }
  // Waits for a box; null after 10 s.
  CMessageBox* WaitForBox();
  std::string Caption(CWnd* window);
  std::string BoxText(CMessageBox* box);
  void ClickOk(CMessageBox* box);
  void ClickCancel(CMessageBox* box);
  // Sends the main window a control command as a click of that identifier would.
  void Command(int id);
  // Posts it: the test goes on while a box of the command runs.
  void PostCommand(int id);
  // Returns once the client has handled every reply the hall sent so far: the hall answers
  // in order, so the answer to a question asked now (the lottery's draws left) comes last.
  bool WaitForHallReplies();

  std::unique_ptr<halltest::Hall> hall_;
  std::unique_ptr<HallEntry> entry_;

 private:
  CWnd* FindVisibleDialog(bool (*match)(CWnd*));
  void ClickButton(CWnd* dialog, CUIWnd* button);
};

}  // namespace apptest
