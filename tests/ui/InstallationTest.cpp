// The installation folder and the demonstration: the assembled UI scripts read back and
// name only images the skin has and fonts the table has; the demonstration's dialog
// builds every control of its script and answers clicks; its screenshots on the headless
// and the sdl display are the same.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "DemoFixture.h"
#include "framework/DataFile.h"
#include "framework/VFFileVarBase.h"
#include "platform/gdi/CImage.h"
#include "platform/kernel/Charset.h"
#include "platform/kernel/Path.h"
#include "support/ChildProcess.h"
#include "support/Pixels.h"
#include "ui/res/ResMgr.h"

namespace uitest {
namespace {

namespace fs = std::filesystem;

std::string InstalledText(const char* file) {
  std::ifstream in(fs::path(HALL_INSTALL_DIR) / file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return platform::GbkToUtf8(text.str());
}

TEST(Installation, TheScriptsNameOnlyImagesAndFontsTheInstallationHas) {
  const std::string scripts = InstalledText("UIConfig.ini");
  ASSERT_FALSE(scripts.empty());
  const std::regex image(R"((\w*Image)\s*=\s*"([^"]+)\")");
  int images = 0;
  for (auto it = std::sregex_iterator(scripts.begin(), scripts.end(), image); it != std::sregex_iterator(); ++it) {
    ++images;
    EXPECT_TRUE(fs::exists(fs::path(HALL_INSTALL_DIR) / (*it)[2].str())) << (*it)[1] << " names " << (*it)[2];
  }
  EXPECT_GT(images, 20);
  // Every font index the scripts give lies inside the font table.
  const std::string fonts = InstalledText("UIFont.ini");
  const std::regex count(R"(Count = (\d+))");
  std::smatch match;
  ASSERT_TRUE(std::regex_search(fonts, match, count));
  const int table = std::stoi(match[1]);
  const std::regex index(R"((\w*FontIndex)\s*=\s*(\d+))");
  for (auto it = std::sregex_iterator(scripts.begin(), scripts.end(), index); it != std::sregex_iterator(); ++it)
    EXPECT_LT(std::stoi((*it)[2]), table) << (*it)[0];
}

class Demonstration : public DemoTest<uidemo::DemoDialog, uidemo::kTemplateId, uidemo::RegisterTemplate> {
 protected:
  CUIWnd* Named(const char* name) {
    return h.Call([&] { return dialog->GetUIMgr().GetRoot()->FindByName(MTS::_String(name)); });
  }
  void ClickOn(CUIWnd* control) {
    const RECT r = control->GetAbsRect();
    h.Click(dialog->GetSafeHwnd(), POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
};

TEST_F(Demonstration, EveryNodeOfTheScriptBecomesAControl) {
  for (const std::string& line : LogLines()) ADD_FAILURE() << "the toolkit logged: " << platform::GbkToUtf8(line);
  // Groups, buttons of the seven kinds, statics, links, the picture with its labels,
  // digits, the bar, the scrolling text, the page strip, the status line.
  int controls = 0;
  h.Run([&] {
    std::function<void(CUIWnd*)> count = [&](CUIWnd* c) {
      for (unsigned i = 0; i < c->GetChildList().GetCount(); ++i) {
        ++controls;
        count(c->GetChildList().GetAt(i));
      }
    };
    count(dialog->GetUIMgr().GetRoot());
  });
  EXPECT_EQ(controls, 4 + 4 + 10 + 9 + 6) << "the four title buttons and the script's nodes";
  RECT window;
  GetWindowRect(dialog->GetSafeHwnd(), &window);
  EXPECT_EQ(window.right - window.left, 660);
  EXPECT_FALSE(h.WindowRegion(dialog->GetSafeHwnd()).empty()) << "cut to its rounded frame";
}

TEST_F(Demonstration, ClicksReachTheDialogsCommands) {
  ClickOn(Named("确定"));
  EXPECT_NE(dialog->LastCommand().find("确定"), std::string::npos);
  auto* toggle = static_cast<CUIBtn*>(Named("静音"));
  ClickOn(toggle);
  EXPECT_TRUE(toggle->IsChecked());
  ClickOn(Named("官网"));
  EXPECT_EQ(h.OpenedAddresses(), (std::vector<std::string>{"https://www.example.com/"}));
  ClickOn(Named("显示提示"));
  h.AdvanceClock(600);
  EXPECT_TRUE(IsWindowVisible(dialog->Balloon().GetSafeHwnd()));
  ClickOn(dialog->GetTitleButton(CBaseDialog::kClose));
  EXPECT_FALSE(IsWindow(dialog->GetSafeHwnd()));
}

TEST(DemonstrationProgram, LooksTheSameOnTheHeadlessDisplayAndUnderXvfb) {
  testing_support::TempDir dir;
  testing_support::Child headless = testing_support::Child::Start(
      {HALL_UI_DEMO, "--screenshot", dir.File("headless.png")}, {"HALL_DISPLAY=headless", "HALL_SCREEN=1280x1024"});
  ASSERT_EQ(headless.Wait(), 0);
  CImage a;
  ASSERT_TRUE(SUCCEEDED(a.Load(platform::WindowsPath(dir.File("headless.png")).c_str())));
  // The dialogs' frames and titles where the scripts place them.
  EXPECT_EQ(a.GetPixel(20 + 330, 40 + 18) != a.GetPixel(10, 10), true);
  EXPECT_EQ(a.GetPixel(700 + 280, 20 + 18) != a.GetPixel(10, 10), true);
  if (!testing_support::OnPath("Xvfb") || !testing_support::OnPath("import"))
    GTEST_SKIP() << "Xvfb or ImageMagick's import is not installed";
  std::string error;
  ASSERT_TRUE(testing_support::ScreenshotUnderXvfb({HALL_UI_DEMO}, dir.File("ready"), dir.File("sdl.png"), &error))
      << error;
  CImage b;
  ASSERT_TRUE(SUCCEEDED(b.Load(platform::WindowsPath(dir.File("sdl.png")).c_str())));
  // Inside the dialogs (their rounded corners aside) and the open icon menu both show the
  // same pixels.
  EXPECT_EQ(testing_support::DifferentPixels(a, b, RECT{20 + 10, 40 + 10, 20 + 650, 40 + 490}), 0);
  EXPECT_EQ(testing_support::DifferentPixels(a, b, RECT{700 + 10, 20 + 10, 700 + 550, 20 + 974}), 0);
  EXPECT_EQ(testing_support::DifferentPixels(a, b, RECT{612, 800, 700, 975}), 0);
}

}  // namespace
}  // namespace uitest
