#pragma once
// The program on its installation with config.ini naming a log-in server of the test's
// choice (the demo hall on free ports, a scripted peer, or a port nobody listens on), and
// the moves of a player in the log-in dialog: fill in the fields, click the log-in button,
// tick the boxes. The test clock can be set before the program starts: the dialog's
// timer and its click throttle then go by it, the network by real time.

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "lobby/app/CLoginDlg.h"
#include "lobby/app/LoginAccounts.h"
#include "support/Files.h"
#include "support/Installation.h"

namespace logintest {

using testing_support::LoginServersConfig;
using testing_support::ReadFile;
using testing_support::WriteFile;

// A port of 127.0.0.1 on which nothing listens.
unsigned ClosedPort();

// The 32 hexadecimal digits of a password's digest, as a remembered record keeps them.
std::string DigestTextOf(const std::string& password);
LoginAccountInfo Record(const std::string& account, const std::string& password, std::uint8_t remember);
// Dynamic/Account.cfg under the built-in key: written with the records, read back.
void Remember(std::initializer_list<LoginAccountInfo> records);
login::AccountList Remembered();

class LoginTest : public apptest::ProgramTest<> {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes config.ini for the ports, starts the program and waits for the log-in dialog
  // (on the screen; with the automatic log-in, made).
  void StartWith(const std::vector<unsigned>& ports, int autoLogin = 0);
  void StartProgram();
  CLoginDlg& Dlg() { return *app_->GetLoginDlg(); }
  // The texts of the account box and the password field (UI thread).
  void Fill(const std::string& account, const std::string& password);
  // A click in the middle of a skinned control of the dialog.
  void ClickControl(CUIWnd* control);
  void ClickLogin() { ClickControl(Dlg().GetLoginButton()); }
  // The player picks entry i of the account box's list.
  void Choose(int i);
  // Waits (real time) until the condition, asked on the UI thread, holds.
  bool WaitFor(const std::function<bool()>& condition, int milliseconds = 10000);
  // Waits until an attempt has ended: not connecting.
  bool WaitIdle(int milliseconds = 10000) { return WaitFor([&] { return !Dlg().IsConnecting(); }, milliseconds); }
  bool DialogVisible();
  std::vector<std::string> BoxTexts() const;
};

}  // namespace logintest
