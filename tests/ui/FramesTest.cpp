// The skinned dialog frames: title buttons by dialog type with their tips and commands,
// the caption band (drag, double click), the window region cut by the key colour, what
// a frame script leaves at its defaults, and how a dialog builds itself from its script
// and binds the controls it keeps.

#include <gtest/gtest.h>

#include "UiTest.h"
#include "platform/app/DialogTemplate.h"
#include "ui/frames/FixedDialog.h"
#include "ui/frames/VarDialog.h"

namespace uitest {
namespace {

// Drives live dialogs through the harness h and checks what their scripts made of them. SetUp
// registers a small template under the id below, which both dialog classes pass to their
// constructor, so it must exist before any Create. Most tests then build script text with Frame or
// Vector and let Open parse it, create the window and load it. After that they send mouse input in
// the dialog's own coordinates and compare rectangles, recorded commands, the window region or the
// log.
constexpr UINT kTemplate = 7301;

// Records what reaches the dialog and then passes it on to CFixedDialog, so a test sees both the
// command numbers and their real effect on the window.
class RecordingDialog : public CFixedDialog {
 public:
  RecordingDialog() : CFixedDialog(kTemplate, nullptr) {}
  // The number is stored before the base class acts, so the close command is on record even though
  // handling it takes the window away.
  LRESULT OnUICommand(int id, CUIWnd* source) override {
    commands.push_back(id);
    return CFixedDialog::OnUICommand(id, source);
  }
  void OnCancel() override {
    ++cancels;
    CFixedDialog::OnCancel();
  }
  std::vector<int> commands;
  int cancels = 0;
};

// The frames use the installed skin, so expected sizes that come from an image, such as the 26
// pixel close button, depend on these files.
std::string Installed(const char* file) { return UiTest::Gbk(std::string(HALL_INSTALL_DIR) + "/" + file); }

// Writes a member that is itself a block. The leading tab and the final line break let calls be
// joined directly inside an entry.
std::string Vector(const char* key, int x, int y) {
  return std::string("\t") + key + " = \n\t{\n\t\tx = " + std::to_string(x) + "\n\t\ty = " + std::to_string(y) + "\n\t}\n";
}

// Builds a 320 x 200 frame whose border of 5, title height of 35 and button offset of 6 are the
// source of the numbers the tests expect. The text in extra lands just before the closing brace,
// so it must consist of whole lines that end in a line break.
std::string Frame(int dlgType, const std::string& extra) {
  return "窗口 = [CFixedDialog]\n{\n" + Vector("Pos", 200, 150) + Vector("Size", 320, 200) +
         "\tCaptionText = \"测试窗口\"\n\tDlgType = " + std::to_string(dlgType) +
         "\n\tBorderThick = 5\n\tTitleHeight = 35\n\tTitleBtnOffsetY = 6\n"
         "\tMinBtnImage = \"" + Installed("Res/UI/Title/Min.png") + "\"\n"
         "\tMaxBtnImage = \"" + Installed("Res/UI/Title/Max.png") + "\"\n"
         "\tRestoreBtnImage = \"" + Installed("Res/UI/Title/Restore.png") + "\"\n"
         "\tCloseBtnImage = \"" + Installed("Res/UI/Title/Close.png") + "\"\n"
         "\tTopImage = \"" + Installed("Res/UI/Frame/Top.png") + "\"\n"
         "\tMidImage = \"" + Installed("Res/UI/Frame/Middle.png") + "\"\n"
         "\tBottomImage = \"" + Installed("Res/UI/Frame/Bottom.png") + "\"\n" + extra + "}\n";
}

class Frames : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The template has no caption style and sets no controls, which leaves the frame to the
    // script. DS_SETFONT announces that a font comes with it, hence the face name. Its 160 x 90
    // are dialog units, unrelated to the script's 320 x 200 pixels.
    platform::app::DialogTemplate t;
    t.style = WS_POPUP | DS_SETFONT;
    t.cx = 160;
    t.cy = 90;
    t.fontFace = "宋体";
    platform::app::DialogTemplates::Register(kTemplate, t);
  }
  void TearDown() override {
    // The dialog has to go while the harness still works, so this precedes the base TearDown. It
    // does nothing if a test never made a dialog or has already reset it.
    h.Run([&] { dialog.reset(); });
    UiTest::TearDown();
  }
  // Creates the dialog and loads it from the script.
  void Open(const std::string& script) {
    // The node is kept in a local because Load takes its variables from it; it lives until the
    // dialog is loaded and idle.
    const ui::ScriptNode node = Script(script);
    h.Run([&] {
      dialog = std::make_unique<RecordingDialog>();
      ASSERT_TRUE(dialog->Create(kTemplate));
      dialog->ShowWindow(SW_SHOW);
      dialog->Load(dialog->GetSafeHwnd(), node.Var(), node.Base());
    });
    h.WaitIdle();
  }
  HWND Hwnd() const { return dialog->GetSafeHwnd(); }
  CUIBtn* Title(CBaseDialog::TitleButton which) { return dialog->GetTitleButton(which); }
  // Uses the absolute rectangle because clicks are aimed at the dialog, not at the control. A
  // close button from 289 to 315 gives x = 302.
  POINT CentreOf(CUIWnd* c) {
    const RECT r = c->GetAbsRect();
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // Returns copies in the tooltip's own order, so a comparison checks the order of the tips as
  // well as their texts.
  std::vector<std::string> TipTexts() {
    return h.Call([&] {
      std::vector<std::string> texts;
      for (const auto& tool : dialog->GetTooltip()->GetTools()) texts.push_back(tool.text.GetString());
      return texts;
    });
  }
  std::unique_ptr<RecordingDialog> dialog;
};

TEST_F(Frames, TheDialogTypeChoosesTheTitleButtonsAndTheirTips) {
  Open(Frame(0, ""));
  EXPECT_FALSE(Title(CBaseDialog::kMinimize)->IsVisible());
  EXPECT_FALSE(Title(CBaseDialog::kMaximize)->IsVisible());
  EXPECT_TRUE(Title(CBaseDialog::kClose)->IsVisible());
  // The two hidden buttons have no tip either: the list holds the close tip alone.
  EXPECT_EQ(TipTexts(), (std::vector<std::string>{"关闭"}));
  const RECT close = Title(CBaseDialog::kClose)->GetRect();
  EXPECT_EQ(close.right, 320 - 5) << "the rightmost place, inside the border";
  EXPECT_EQ(close.top, 6);
  EXPECT_EQ(close.right - close.left, 26) << "a quarter of its four-cell image";
  // Changes the type of a loaded dialog without loading it again. The close rectangle read earlier
  // stays valid for the checks below because close keeps its place: it spans 289 to 315, so
  // maximise must end at 289.
  h.Run([&] { dialog->SetDlgType(1); });
  EXPECT_EQ(TipTexts(), (std::vector<std::string>{"最小化", "最大化", "关闭"}));
  // Maximise takes the place next to close; minimise comes left of it, without overlap.
  const RECT maximize = Title(CBaseDialog::kMaximize)->GetRect();
  const RECT minimize = Title(CBaseDialog::kMinimize)->GetRect();
  EXPECT_EQ(maximize.right, close.left);
  EXPECT_EQ(minimize.right, maximize.left);
}

TEST_F(Frames, TitleButtonsCommandTheWindow) {
  Open(Frame(1, ""));
  // Each centre is worked out just before its click, since maximising and restoring change the
  // window's width and with it the buttons' places.
  h.Click(Hwnd(), CentreOf(Title(CBaseDialog::kMaximize)));
  EXPECT_TRUE(IsZoomed(Hwnd()));
  EXPECT_TRUE(Title(CBaseDialog::kRestore)->IsVisible());
  EXPECT_FALSE(Title(CBaseDialog::kMaximize)->IsVisible());
  RECT work, window;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  GetWindowRect(Hwnd(), &window);
  EXPECT_EQ(window.right - window.left, work.right - work.left) << "maximised to the work area";
  h.Click(Hwnd(), CentreOf(Title(CBaseDialog::kRestore)));
  EXPECT_FALSE(IsZoomed(Hwnd()));
  h.Click(Hwnd(), CentreOf(Title(CBaseDialog::kMinimize)));
  EXPECT_TRUE(IsIconic(Hwnd()));
  // Brings the minimised window back so that the close button can be clicked. This is a direct
  // call, not a title button, so it adds nothing to the commands.
  h.Run([&] { dialog->ShowWindow(SW_RESTORE); });
  h.Click(Hwnd(), CentreOf(Title(CBaseDialog::kClose)));
  EXPECT_EQ(dialog->cancels, 1);
  // In click order: 1 is maximise, 2 restore, 0 minimise and 3 close. Close also runs OnCancel,
  // once.
  EXPECT_EQ(dialog->commands, (std::vector<int>{1, 2, 0, 3}));
  EXPECT_FALSE(IsWindowVisible(Hwnd()));
}

TEST_F(Frames, TheCaptionBandDragsAndADoubleClickMaximises) {
  Open(Frame(1, ""));
  RECT before, after;
  GetWindowRect(Hwnd(), &before);
  // The point lies in the 35 pixel title band and left of the buttons. Moving from (100, 15) to
  // (140, 45) must shift the window by the same 40 and 30.
  h.MoveTo(Hwnd(), POINT{100, 15});
  h.Press();
  h.MoveTo(Hwnd(), POINT{140, 45});
  h.Release();
  GetWindowRect(Hwnd(), &after);
  EXPECT_EQ(after.left - before.left, 40);
  EXPECT_EQ(after.top - before.top, 30);
  // A press on a title button is the button's, not a drag.
  h.MoveTo(Hwnd(), CentreOf(Title(CBaseDialog::kClose)));
  h.Press();
  h.MoveTo(Hwnd(), POINT{40, 60});
  h.Release();
  // Here before is reused for the position after the second gesture and is compared with after,
  // the position the first drag left.
  GetWindowRect(Hwnd(), &before);
  EXPECT_EQ(before.left, after.left);
  EXPECT_EQ(dialog->cancels, 0) << "released off the button: no click";
  h.DoubleClick(Hwnd(), POINT{100, 15});
  EXPECT_TRUE(IsZoomed(Hwnd()));
  h.DoubleClick(Hwnd(), POINT{100, 15});
  EXPECT_FALSE(IsZoomed(Hwnd()));
}

TEST_F(Frames, ADisabledMaximiseButtonOfType2GivesNoCommand) {
  Open(Frame(2, ""));
  EXPECT_TRUE(Title(CBaseDialog::kMaximize)->IsVisible());
  EXPECT_FALSE(Title(CBaseDialog::kMaximize)->IsEnabled());
  // The button is visible, so the click does land on it; that no command arrives is due to its
  // being disabled.
  h.Click(Hwnd(), CentreOf(Title(CBaseDialog::kMaximize)));
  EXPECT_TRUE(dialog->commands.empty());
  EXPECT_FALSE(IsZoomed(Hwnd()));
}

TEST_F(Frames, TheKeyColourCutsTheWindowToItsFrame) {
  // Without KeyColor and Tolerance: exactly the magenta outside the rounded corners.
  Open(Frame(0, "\tUseKeyColor = True\n"));
  const std::vector<RECT> region = h.WindowRegion(Hwnd());
  ASSERT_FALSE(region.empty());
  // Right and bottom edges are exclusive, as usual for a RECT, so (319, 199) is the last pixel of
  // the 320 x 200 window and tests its lower right corner.
  auto inside = [&](int x, int y) {
    for (const RECT& r : region)
      if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
  };
  EXPECT_FALSE(inside(0, 0));
  EXPECT_TRUE(inside(160, 0));
  EXPECT_TRUE(inside(3, 100));
  EXPECT_FALSE(inside(319, 199));
  // Destroys the first dialog before Open builds the next; the assignment in Open alone would
  // construct the new object while the old one still had its window.
  h.Run([&] { dialog.reset(); });
  // KeyColor 0x0000FF with no tolerance: pure blue goes, pure red stays.
  const std::string halves = Gbk(CellImage("halves.png", 160, 40, {0xFF0000FF, 0xFFFF0000}));
  // 255 means blue here because the script's colour has red in the high byte; in a COLORREF the
  // same number would be red.
  Open("蓝 = [CFixedDialog]\n{\n" + Vector("Size", 320, 200) + "\tUseKeyColor = True\n\tKeyColor = 255\n\tTolerance = 0\n"
       "\tTopImage = \"" + halves + "\"\n}\n");
  const std::vector<RECT> cut = h.WindowRegion(Hwnd());
  ASSERT_FALSE(cut.empty());
  EXPECT_GE(cut.front().left, 160) << "the blue half of the title is cut away";
}

TEST_F(Frames, AFrameScriptLeavesWhatItDoesNotSayAtTheDefaults) {
  RECT templateSize;
  h.Run([&] {
    dialog = std::make_unique<RecordingDialog>();
    dialog->Create(kTemplate);
    // A caption is set first so that the empty text found later proves that Load cleared it.
    dialog->SetWindowText("旧标题");
    ::GetWindowRect(dialog->GetSafeHwnd(), &templateSize);
    EXPECT_EQ(dialog->GetBorderThick(), 2) << "before loading";
  });
  // Pos without Size moves nothing; a missing caption empties it; a missing BorderThick is 0.
  const ui::ScriptNode node = Script("空 = [CFixedDialog]\n{\n" + Vector("Pos", 5, 5) + "}\n");
  h.Run([&] {
    dialog->Load(dialog->GetSafeHwnd(), node.Var(), node.Base());
    RECT now;
    ::GetWindowRect(dialog->GetSafeHwnd(), &now);
    EXPECT_EQ(now.left, templateSize.left);
    EXPECT_EQ(now.right - now.left, templateSize.right - templateSize.left);
    char text[64] = {};
    ::GetWindowTextA(dialog->GetSafeHwnd(), text, sizeof text);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(dialog->GetBorderThick(), 0);
    // Loading again while the window lives changes nothing.
    const unsigned children = dialog->GetUIMgr().GetRoot()->GetChildList().GetCount();
    dialog->Load(dialog->GetSafeHwnd(), node.Var(), node.Base());
    EXPECT_EQ(dialog->GetUIMgr().GetRoot()->GetChildList().GetCount(), children);
  });
}

// A dialog that keeps three controls of its script: one there, one of another class, one
// the script lacks.
class BindingDialog : public CFixedDialog {
 public:
  BindingDialog() : CFixedDialog(kTemplate, nullptr) {}
  ui::UIRef<CUIBtn> button;
  // Deliberately of the wrong class: the script makes this control a CUIStatic, so binding must
  // refuse it.
  ui::UIRef<CUIBtn> label;
  ui::UIRef<CUIStatic> missing;
};

TEST_F(Frames, ADialogBuildsItselfFromItsScriptAndBindsWhatItKeeps) {
  // Entry name and Name member are the same text, so the names collected in made match those used
  // for finding and binding.
  const auto control = [](const char* name, const char* type) {
    return std::string(name) + " = [" + type + "]\n{\n\tName = \"" + name + "\"\n" + Vector("Size", 20, 20) + "}\n";
  };
  // The result of Script is dropped because the dialog finds its entries by name under UIRes: the
  // frame as 绑定 and its controls as 绑定UI. The replace renames the entry by its first four bytes,
  // which fits two characters of two bytes each, as in GBK.
  Script("UIRes = [VFListType]\n{\nCount = 2\nObjectType = VFNullType\nEnumName = \"\"\n" +
         Frame(0, "").replace(0, 4, "绑定") + "绑定UI = [VFListType]\n{\nCount = 3\nObjectType = VFNullType\nEnumName = \"\"\n" +
         control("按钮", "CUIBtn") + control("标签", "CUIStatic") + control("编辑", "CUIStatic") + "}\n}\n");
  auto binding = std::make_unique<BindingDialog>();
  std::vector<std::string> made;
  int taken = 0;
  h.Run([&] {
    ASSERT_TRUE(binding->Create(kTemplate));
    // A node named in the handler list goes to its handler alone; the other two become controls
    // and are reported to the last callback.
    binding->LoadScript(MTS::_String("绑定"), {{"编辑", [&](const ui::ScriptNode&) { ++taken; }}},
                        [&](const ui::ScriptNode& node, CUIWnd*) { made.push_back(node.Name().GetString()); });
    EXPECT_EQ(binding->GetTitleHeight(), 35) << "the frame came from UIRes[绑定]";
    EXPECT_EQ(binding->GetUIMgr().GetRoot()->FindByName(MTS::_String("编辑")), nullptr) << "a taken node makes no control";
    // Binding twice shows that a failed piece is logged the first time and not again.
    for (int i = 0; i < 2; ++i)
      binding->BindControls(*binding,
                            {CBaseDialog::Bind("按钮", &BindingDialog::button), CBaseDialog::Bind("标签", &BindingDialog::label),
                             CBaseDialog::Bind("没有", &BindingDialog::missing)},
                            "UIRes[绑定UI]");
    EXPECT_NE(binding->button.Get(), nullptr);
    EXPECT_EQ(binding->label.Get(), nullptr) << "a CUIStatic is no CUIBtn";
    EXPECT_EQ(binding->missing.Get(), nullptr);
  });
  EXPECT_EQ(made, (std::vector<std::string>{"按钮", "标签"}));
  EXPECT_EQ(taken, 1);
  std::vector<std::string> logged;
  for (const std::string& line : LogLines())
    if (line.find("UIRes[绑定UI]") != std::string::npos) logged.push_back(line);
  ASSERT_EQ(logged.size(), 2u) << "the mistyped and the missing piece, once each";
  EXPECT_NE(logged[0].find("标签"), std::string::npos);
  EXPECT_NE(logged[1].find("没有"), std::string::npos);
  h.Run([&] {
    // The window goes while the object stays, so the references can be seen to turn null by
    // themselves. TearDown knows nothing of this dialog, hence the reset here.
    binding->DestroyWindow();
    EXPECT_EQ(binding->button.Get(), nullptr) << "the window's controls went";
    EXPECT_EQ(binding->GetTitleButton(CBaseDialog::kClose), nullptr);
    binding.reset();
  });
}

}  // namespace
}  // namespace uitest
