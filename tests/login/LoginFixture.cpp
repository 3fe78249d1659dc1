#include "LoginFixture.h"

#include <cstdio>
#include <filesystem>

#include "TestPeer.h"
#include "base/MD5.h"
#include "lobby/core/LobbyTemplates.h"
#include "ui/controls/UIBtn.h"

namespace logintest {

unsigned ClosedPort() { return testpeer::HeldRefusingPort(); }

std::string DigestTextOf(const std::string& password) {
  std::uint8_t digest[16];
  MTS::_MD5::GetDigest(digest, password.data(), static_cast<int>(password.size()));
  char text[33];
  login::DigestText(digest, text);
  return text;
}

LoginAccountInfo Record(const std::string& account, const std::string& password, std::uint8_t remember) {
  LoginAccountInfo record;
  login::CopyField(record.account, sizeof record.account, account.c_str(), static_cast<int>(account.size()));
  login::CopyField(record.password, sizeof record.password, password.c_str(), static_cast<int>(password.size()));
  record.remember = remember;
  return record;
}

void Remember(std::initializer_list<LoginAccountInfo> records) {
  login::AccountList list;
  for (const auto& r : records) list.Add(r);
  ASSERT_TRUE(login::WriteAccountFile(login::kAccountFile, login::BuiltInAccountKey(), list));
}

login::AccountList Remembered() {
  login::AccountList list;
  login::ReadAccountFile(login::kAccountFile, login::BuiltInAccountKey(), list);
  return list;
}

void LoginTest::SetUp() {
  ProgramTest::SetUp();
  std::error_code error;
  std::filesystem::remove(login::kAccountFile, error);
}

void LoginTest::TearDown() {
  if (!ended_) {
    h.Run([&] {
      if (CLoginDlg* login = app_->GetLoginDlg(); login && login->GetSafeHwnd()) login->OnCancel();
    });
    WaitEnded(20000);
  }
  ProgramTest::TearDown();
}

void LoginTest::StartWith(const std::vector<unsigned>& ports, int autoLogin) {
  WriteFile("config.ini", LoginServersConfig(ports, autoLogin));
  if (!autoLogin) {
    StartProgram();
    return;
  }
  // An automatic log-in may be through, its dialog hidden again, before the dialog is
  // first seen on the screen: made is enough.
  Start();
  ASSERT_TRUE(apptest::WaitUntil(
      [&] { return h.Call([&] { return app_->GetLoginDlg() && app_->GetLoginDlg()->GetSafeHwnd() != nullptr; }); },
      10000));
}

void LoginTest::StartProgram() {
  Start();
  ASSERT_TRUE(apptest::WaitUntil([&] { return LoginWindow() != nullptr; }, 10000));
}

void LoginTest::Fill(const std::string& account, const std::string& password) {
  h.Run([&] {
    Dlg().GetAccountBox().SetWindowText(account.c_str());
    Dlg().GetPasswordField().SetWindowText(password.c_str());
  });
}

void LoginTest::Choose(int i) {
  h.Run([&] {
    Dlg().GetAccountBox().SetCurSel(i);
    Dlg().SendMessage(WM_COMMAND, MAKEWPARAM(LobbyTemplate::kAccountBox, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(Dlg().GetAccountBox().GetSafeHwnd()));
  });
}

void LoginTest::ClickControl(CUIWnd* control) {
  ASSERT_NE(control, nullptr);
  const POINT at = h.Call([&] {
    const RECT r = control->GetAbsRect();
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  });
  h.Click(Dlg().GetSafeHwnd(), at);
}

bool LoginTest::WaitFor(const std::function<bool()>& condition, int milliseconds) {
  return apptest::WaitUntil([&] { return ended_.load() ? false : h.Call([&] { return condition(); }); },
                            milliseconds);
}

bool LoginTest::DialogVisible() {
  return h.Call([&] { return Dlg().GetSafeHwnd() && IsWindowVisible(Dlg().GetSafeHwnd()) != FALSE; });
}

std::vector<std::string> LoginTest::BoxTexts() const {
  std::vector<std::string> texts;
  for (const auto& box : h.Boxes()) texts.push_back(box.text);
  return texts;
}

}  // namespace logintest
