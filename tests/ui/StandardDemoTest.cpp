// The demonstration's dialog of the standard controls: every control is made and loaded
// from its node of the installation's script, the faces of Face.ini reach the chat box,
// the web view shows the installation's page, and the icon menu's commands arrive.

#include "DemoFixture.h"
#include "StandardDemo.h"
#include "platform/kernel/Charset.h"

namespace uitest {
namespace {

class StandardDemonstration
    : public DemoTest<uidemo::StandardDemoDialog, uidemo::kStandardTemplateId, uidemo::RegisterStandardDemo> {
 protected:
  std::string ChatText() {
    return h.Call([&] {
      CString text;
      dialog->Chat().GetWindowText(text);
      return std::string(text.GetString());
    });
  }
};

TEST_F(StandardDemonstration, EveryControlComesFromItsNode) {
  for (const std::string& line : LogLines()) ADD_FAILURE() << "the toolkit logged: " << platform::GbkToUtf8(line);
  h.Run([&] {
    CSkinListCtrl& list = dialog->List();
    EXPECT_EQ(list.GetItemCount(), 18);
    EXPECT_EQ(list.GetSkinHeader().GetItemCount(), 5);
    EXPECT_EQ(list.GetSkinHeader().GetHeaderHeight(), 26);
    EXPECT_NE(list.GetSkinHeader().GetHeaderImage(), nullptr);
    // The list lies in the frame of its skinned bars, where its node places it.
    CWnd* frame = list.GetParent()->GetParent();
    ASSERT_TRUE(frame->IsKindOf(RUNTIME_CLASS(CSkinScrollWnd)));
    CRect r;
    frame->GetWindowRect(&r);
    dialog->ScreenToClient(&r);
    EXPECT_EQ(r, CRect(36, 76, 36 + 488, 76 + 176));
    EXPECT_TRUE(static_cast<CSkinScrollWnd*>(frame)->VertBar().IsWindowVisible());
    EXPECT_EQ(dialog->Chat().GetFaceList().GetCount(), 20u);
    EXPECT_NE(dialog->Chat().GetFaceImage(), nullptr);
    EXPECT_EQ(dialog->Menu().GetItemCount(), 10);
    EXPECT_GE(dialog->Menu().GetItem(0)->sharedImage, 0);
  });
  // The codes of the chat lines became pictures: a blank each in the text.
  const std::string text = ChatText();
  EXPECT_EQ(text.find("/wx"), std::string::npos);
  EXPECT_NE(text.find("系统公告"), std::string::npos);
}

// Every face of Face.ini has its picture for the hall's list: 32 x 32 on its mask colour.
TEST_F(StandardDemonstration, EveryFaceHasItsPicture) {
  const unsigned faces = h.Call([&] { return dialog->Chat().GetFaceList().GetCount(); });
  ASSERT_EQ(faces, 20u);
  for (unsigned i = 0; i <= faces; ++i) {
    const std::string file = std::string(HALL_INSTALL_DIR) + "/Face/" + std::to_string(i) + ".bmp";
    HBITMAP picture = static_cast<HBITMAP>(LoadImageA(nullptr, platform::WindowsPath(file).c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    if (i == faces) {
      EXPECT_EQ(picture, nullptr) << "the list of pictures ends with the faces";
      break;
    }
    ASSERT_NE(picture, nullptr) << file;
    BITMAP bm{};
    GetObjectA(picture, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 32);
    EXPECT_EQ(bm.bmHeight, 32);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture);
    EXPECT_EQ(GetPixel(dc, 0, 0), 0x808000u);
    EXPECT_NE(GetPixel(dc, 16, 16), 0x808000u);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(picture);
  }
}

TEST_F(StandardDemonstration, TheWebViewShowsTheInstallationsPage) {
  for (int i = 0; i < 200 && !h.Call([&] { return dialog->PageShown(); }); ++i) h.WaitIdle(50);
  ASSERT_TRUE(h.Call([&] { return dialog->PageShown(); }));
  const std::string location = h.Call([&] { return std::string(dialog->Web().GetLocationURL().GetString()); });
  EXPECT_EQ(location.rfind("file:///", 0), 0u) << location;
  EXPECT_NE(location.find("Demo/Welcome.html"), std::string::npos) << location;
}

TEST_F(StandardDemonstration, MenuCommandsShowInTheChat) {
  h.Run([&] { dialog->SendMessage(WM_COMMAND, uidemo::kMenuSettings, 0); });
  EXPECT_NE(ChatText().find("选择了菜单: 设置\r\n"), std::string::npos);
}

}  // namespace
}  // namespace uitest
