// Start-up of the program on the installation: the boxes and the early end when a
// configuration file is missing, the log-in frame and the hidden main window with the
// connectors and the tick thread when everything is there, and the clean end when the
// log-in dialog is closed. The real program too: started in an installation folder, it
// shows the log-in frame on the screen and ends by itself in its screenshot mode.

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <fstream>

#include "AppTestSupport.h"
#include "framework/VFFileVarBase.h"
#include "lobby/app/CLobbyClientDlg.h"
#include "lobby/app/CLoginDlg.h"
#include "lobby/core/VFCliConnector.h"
#include "lobby/core/VFCliManager.h"
#include "support/ChildProcess.h"
#include "framework/VFGSManager.h"
#include "platform/kernel/Path.h"
#include "ui/controls/HtmlBrower.h"
#include "ui/core/UiLog.h"

namespace {

using StartupTest = apptest::ProgramTest<>;

TEST_F(StartupTest, WithoutConfigIniOneBoxAndTheProgramEndsWithoutWindows) {
  apptest::PutAside("config.ini");
  Start();
  ASSERT_TRUE(WaitEnded());
  apptest::PutBack("config.ini");
  const auto boxes = h.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "服务器配置文件config.ini不存在或格式错误,请先修复游戏");
  EXPECT_EQ(boxes[0].caption, "文件错误");
  EXPECT_EQ(boxes[0].type, MB_OK);
  EXPECT_EQ(boxes[0].owner, nullptr);
  EXPECT_EQ(app_->GetMainDlg(), nullptr);
  EXPECT_EQ(app_->GetLoginDlg(), nullptr);
  EXPECT_EQ(app_->GetTickThread(), nullptr);
  EXPECT_EQ(CLobbyClientDlg::GetMainDlg(), nullptr);
}

// The connection manager ends with the run: what it read is counted as the run ends.
class CountingServersApp : public CLobbyClientApp {
 public:
  int ExitInstance() override {
    if (VFCliManager* manager = VFCliManager::Existing()) servers = manager->GetLoginServers().GetCount();
    return CLobbyClientApp::ExitInstance();
  }
  unsigned servers = 0;
};

using ServerListTest = apptest::ProgramTest<CountingServersApp>;

TEST_F(ServerListTest, WithoutUIConfigIniTheServerListIsReadThenOneBoxAndTheEnd) {
  apptest::PutAside("UIConfig.ini");
  Start();
  ASSERT_TRUE(WaitEnded());
  apptest::PutBack("UIConfig.ini");
  const auto boxes = h.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "UI资源配置文件UIConfig.ini不存在或格式错误,请检查是否游戏正确安装");
  EXPECT_EQ(boxes[0].caption, "文件错误");
  EXPECT_GT(app_->servers, 0u);
  EXPECT_EQ(app_->GetMainDlg(), nullptr);
  EXPECT_EQ(app_->GetTickThread(), nullptr);
}

TEST_F(StartupTest, AMalformedUIConfigIniGetsTheSameBox) {
  apptest::PutAside("UIConfig.ini");
  std::filesystem::copy_file("city.txt", "UIConfig.ini");
  Start();
  ASSERT_TRUE(WaitEnded());
  std::filesystem::remove("UIConfig.ini");
  apptest::PutBack("UIConfig.ini");
  const auto boxes = h.Boxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, "UI资源配置文件UIConfig.ini不存在或格式错误,请检查是否游戏正确安装");
  EXPECT_EQ(app_->GetMainDlg(), nullptr);
}

TEST_F(StartupTest, ShowsTheLogInFrameAndClosingItEndsTheProgramCleanly) {
  Start();
  ASSERT_TRUE(apptest::WaitUntil([&] { return LoginWindow() != nullptr; }, 10000));
  const HWND login = LoginWindow();
  const HWND main = h.Call([&] { return app_->GetMainDlg()->GetSafeHwnd(); });
  EXPECT_TRUE(h.Boxes().empty());

  // The log-in dialog shows its frame from the script, owned by the hidden main window.
  char caption[64] = {};
  GetWindowTextA(login, caption, sizeof caption);
  EXPECT_STREQ(caption, "用户登录");
  EXPECT_EQ(GetWindow(login, GW_OWNER), main);
  EXPECT_FALSE(IsWindowVisible(main));
  EXPECT_TRUE(h.Call([&] { return AfxGetMainWnd() == app_->GetMainDlg() && CLobbyClientDlg::GetMainDlg() == app_->GetMainDlg(); }));
  EXPECT_TRUE(h.Call([&] { return app_->GetLoginDlg()->GetUIMgr().GetRoot()->FindByName(MTS::_String("登陆按钮")) != nullptr; }));
  // Its advertisement is the page of this copy of the installation, wherever the build
  // assembled it.
  char folder[300] = {};
  GetCurrentDirectoryA(sizeof folder, folder);
  EXPECT_EQ(h.Call([&] { return std::string(app_->GetLoginDlg()->GetWebView()->GetURL().GetString()); }),
            std::string("file://") + folder + "/Web/AdLogin.html");

  // Both connectors report to the main window; the log-in connection's events go to the
  // log-in dialog. The tick thread runs.
  VFCliManager* manager = VFCliManager::GetInstance();
  EXPECT_TRUE(h.Call([&] {
    return manager->GetLoginConnector()->GetNotifyWnd() == main && manager->GetHallConnector()->GetNotifyWnd() == main &&
           manager->GetLoginConnector()->GetEventHandle() == app_->GetLoginDlg();
  }));
  const HANDLE tick = h.Call([&] { return app_->GetTickThread(); });
  ASSERT_NE(tick, nullptr);
  EXPECT_EQ(WaitForSingleObject(tick, 0), static_cast<DWORD>(WAIT_TIMEOUT));

  ClickClose(login);
  ASSERT_TRUE(WaitEnded());
  EXPECT_EQ(code_, 0);
  EXPECT_EQ(app_->GetTickThread(), nullptr);
  EXPECT_EQ(app_->GetLoginDlg(), nullptr);
  EXPECT_EQ(app_->GetMainDlg(), nullptr);
  EXPECT_EQ(app_->GetRootConfig(), nullptr);
  EXPECT_FALSE(IsWindow(login));
  EXPECT_FALSE(IsWindow(main));
  // The connection manager went with the run, its connectors with it.
  EXPECT_EQ(VFCliManager::Existing(), nullptr);
  EXPECT_TRUE(h.Boxes().empty());
}

TEST_F(StartupTest, EscapeInTheLogInDialogEndsTheProgramToo) {
  Start();
  ASSERT_TRUE(apptest::WaitUntil([&] { return LoginWindow() != nullptr; }, 10000));
  h.Key(VK_ESCAPE);
  ASSERT_TRUE(WaitEnded());
  EXPECT_EQ(code_, 0);
}

TEST(Program, RunsInItsInstallationFolderAndShowsTheLogInFrame) {
  apptest::PrepareInstallation();
  std::filesystem::remove("shot.png");
  testing_support::Child hall = testing_support::Child::Start(
      {HALL_INSTALL_DIR "/hall", "--screenshot", "shot.png"}, {"HALL_DISPLAY=headless", "HALL_SOUND=fake"});
  ASSERT_TRUE(hall.Started());
  EXPECT_EQ(hall.Wait(), 0);
  ASSERT_TRUE(std::filesystem::exists("shot.png"));
  EXPECT_GT(std::filesystem::file_size("shot.png"), 1000u);
  // It wrote its log where it runs.
  EXPECT_TRUE(std::filesystem::is_directory("Log"));
}

TEST_F(StartupTest, TheToolkitsTraceLinesGoToTheClientLog) {
  Start();
  ASSERT_TRUE(apptest::WaitUntil([&] { return LoginWindow() != nullptr; }, 10000));
  std::string file;
  h.Run([&] {
    ui::Log("界面脚本 测试行 一行追踪");
    VField::VFLogManager& log = VField::VFGSManager::GetMainLog();
    log.Flush();
    file = platform::NativePath(log.GetFileName().GetString());
  });
  std::ifstream in(file, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_NE(text.find("界面脚本 测试行 一行追踪"), std::string::npos);
  h.Key(VK_ESCAPE);
  ASSERT_TRUE(WaitEnded());
}

}  // namespace
