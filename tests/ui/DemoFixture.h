#pragma once
// The fixture of the demonstration's in-process tests: the UI thread runs in the
// installation folder with what the program loads at start (the string table, UIFont.ini,
// UIConfig.ini), and one dialog of the demonstration, made by Register and shown; the
// folder and the fonts are put back at the end.

#include <memory>
#include <string>

#include "UiDemo.h"
#include "UiTest.h"
#include "platform/kernel/Path.h"
#include "ui/res/ResMgr.h"

namespace uitest {

template <class Dialog, UINT TemplateId, void (*Register)()>
class DemoTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    h.Run([&] {
      char here[MAX_PATH] = {};
      GetCurrentDirectoryA(sizeof here, here);
      previous_ = here;
      ASSERT_TRUE(SetCurrentDirectoryA(platform::WindowsPath(HALL_INSTALL_DIR).c_str()));
      ASSERT_TRUE(uidemo::LoadInstallation());
      Register();
      dialog = std::make_unique<Dialog>();
      ASSERT_TRUE(dialog->Create(TemplateId));
      dialog->ShowWindow(SW_SHOW);
    });
    h.WaitIdle();
  }
  void TearDown() override {
    h.Run([&] {
      dialog.reset();
      SetCurrentDirectoryA(previous_.c_str());
    });
    CResMgr::GetInstance().GetFontManager().Clear();
    UiTest::TearDown();
  }

  std::unique_ptr<Dialog> dialog;

 private:
  std::string previous_;
};

}  // namespace uitest
