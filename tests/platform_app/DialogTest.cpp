// Dialogs: templates and dialog units, DoModal's owner rule and nested loop, EndDialog
// order, the owner destroyed from a modal handler, the dialog keys, DDX, centring,
// modeless dialogs and caption double clicks.

#include <atomic>
#include <thread>

#include "AppFixture.h"

namespace {

using apptest::AppTest;
using apptest::SimpleTemplate;
using platform::app::DialogItem;
using platform::app::DialogTemplates;

// Drives CDialog on the harness's UI thread and checks the effects from the test thread. SetUp
// registers a template of two edits and two buttons and creates the owner window; a test then
// either posts DoModal through StartModal or calls Create for a modeless dialog. TestDialog
// forwards its handlers to hooks, so a test can end the dialog, destroy the owner or just count
// from inside a handler. The modal answer lands in result, which stays -100 while DoModal runs.
constexpr UINT kTemplate = 900;
constexpr UINT kPing = WM_USER + 5;

// A dialog whose reactions the tests choose.
class TestDialog : public CDialog {
 public:
  explicit TestDialog(CWnd* parent = nullptr, UINT id = kTemplate) : CDialog(id, parent) {}

  // An empty OK or Cancel hook leaves the work to CDialog, which ends the dialog; a set hook
  // replaces it, so the dialog stays open unless the hook ends it.
  std::function<void(TestDialog&)> onInit, onOK, onCancel, onTimer;
  int pings = 0;
  int timers = 0;
  int doubleClicks = 0;
  CWnd edit;  // attached by DDX to control 1001 when the template has it

 protected:
  BOOL OnInitDialog() override {
    // The base runs first: its data exchange attaches edit, so onInit finds the controls ready.
    CDialog::OnInitDialog();
    if (onInit) onInit(*this);
    // TRUE lets the dialog manager place the focus on the first tab stop, which the focus and
    // typing tests rely on.
    return TRUE;
  }
  void OnOK() override {
    if (onOK)
      onOK(*this);
    else
      CDialog::OnOK();
  }
  void OnCancel() override {
    if (onCancel)
      onCancel(*this);
    else
      CDialog::OnCancel();
  }
  void DoDataExchange(CDataExchange* dx) override {
    if (::GetDlgItem(m_hWnd, 1001)) DDX_Control(dx, 1001, edit);
  }
  void OnTimer(UINT_PTR) {
    ++timers;
    if (onTimer) onTimer(*this);
  }
  void OnLButtonDblClk(UINT, CPoint) { ++doubleClicks; }
  // The reply depends on w, so 41 sent and 42 received proves that this handler answered and not
  // the default procedure, which gives 0.
  LRESULT OnPing(WPARAM w, LPARAM) {
    ++pings;
    return static_cast<LRESULT>(w) + 1;
  }

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestDialog, CDialog)
ON_WM_TIMER()
ON_WM_LBUTTONDBLCLK()
ON_MESSAGE(kPing, &TestDialog::OnPing)
END_MESSAGE_MAP()

// A plain top-level window to own dialogs.
class Owner : public CWnd {
 public:
  int pings = 0;
  BOOL Make() { return CreateEx(0, nullptr, "主窗口", WS_POPUP | WS_VISIBLE, 100, 100, 500, 400, nullptr, nullptr); }

 protected:
  LRESULT OnPing(WPARAM, LPARAM) {
    ++pings;
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Owner, CWnd)
ON_MESSAGE(kPing, &Owner::OnPing)
END_MESSAGE_MAP()

class DialogTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // Positions are dialog units, and the order of the items is the tab order: 1001, 1002, OK,
    // Cancel.
    DialogTemplates::Register(
        kTemplate,
        SimpleTemplate(
            {DialogItem{"EDIT", "", 1001, WS_VISIBLE | WS_TABSTOP | WS_BORDER, 0, 10, 10, 100, 12},
             DialogItem{"EDIT", "", 1002, WS_VISIBLE | WS_TABSTOP | WS_BORDER, 0, 10, 30, 100, 12},
             DialogItem{"BUTTON", "确定", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 40, 70, 50, 14},
             DialogItem{"BUTTON", "取消", IDCANCEL, WS_VISIBLE | WS_TABSTOP, 0, 100, 70, 50, 14}}));
    h.Run([&] { owner.Make(); });
  }
  void TearDown() override {
    h.Run([&] { owner.DestroyWindow(); });
    AppTest::TearDown();
  }

  // Starts DoModal from the UI thread's loop; the result lands in result.
  void StartModal(TestDialog& dialog) {
    // Reset before posting: a dialog that ends in OnInitDialog could otherwise have its result
    // overwritten. The dialog object has to outlive the posted call.
    result = -100;
    Post([&] { result = static_cast<int>(dialog.DoModal()); });
  }
  HWND Box() { return FindTop(kDialogClass, "测试对话框"); }

  Owner owner;
  std::atomic<int> result{-100};
};

TEST_F(DialogTest, DoModalDisablesAnEnabledOwnerOnlyAndEnablesItAgain) {
  TestDialog dialog(&owner);
  StartModal(dialog);
  HWND box = Box();
  ASSERT_TRUE(box);
  EXPECT_TRUE(IsWindowVisible(box));
  EXPECT_EQ(h.Call([&] { return GetWindow(box, GW_OWNER); }), owner.GetSafeHwnd());
  EXPECT_FALSE(IsWindowEnabled(owner.GetSafeHwnd()));
  h.Key(VK_ESCAPE);
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_TRUE(IsWindowEnabled(owner.GetSafeHwnd()));
  EXPECT_FALSE(IsWindow(box));
  EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);

  // An owner that was disabled before stays disabled afterwards.
  h.Run([&] { owner.EnableWindow(FALSE); });
  // DoModal may re-enable only an owner it disabled itself; enabling it regardless would fail the
  // last line of this test.
  TestDialog second(&owner);
  StartModal(second);
  ASSERT_TRUE(Box());
  h.Key(VK_ESCAPE);
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_FALSE(IsWindowEnabled(owner.GetSafeHwnd()));
}

TEST_F(DialogTest, TheModalLoopDeliversSentAndPostedMessagesAndTimers) {
  TestDialog dialog(&owner);
  dialog.onInit = [](TestDialog& d) { d.SetTimer(3, 100); };
  StartModal(dialog);
  HWND box = Box();
  ASSERT_TRUE(box);
  // From another thread: a message sent to the dialog is answered while DoModal runs.
  LRESULT answer = 0;
  // SendMessageA blocks its thread until the dialog's thread handles the message, so join returns
  // only if the nested loop serves sent messages.
  std::thread sender([&] { answer = SendMessageA(box, kPing, 41, 0); });
  sender.join();
  EXPECT_EQ(answer, 42);
  PostMessageA(owner.GetSafeHwnd(), kPing, 0, 0);
  // Two steps of 100 rather than one of 200: timer messages that wait in the queue merge, so one
  // jump could give a single tick.
  h.AdvanceClock(100);
  h.AdvanceClock(100);
  h.WaitIdle();
  EXPECT_EQ(h.Call([&] { return dialog.pings; }), 1);
  EXPECT_EQ(h.Call([&] { return owner.pings; }), 1);
  EXPECT_EQ(h.Call([&] { return dialog.timers; }), 2);
  EXPECT_EQ(result, -100);  // still running
  h.Key(VK_RETURN);
  EXPECT_EQ(result, IDOK);
}

TEST_F(DialogTest, EndDialogHidesAtOnceAndTheLoopEndsAfterTheHandler) {
  TestDialog dialog(&owner);
  bool hiddenInHandler = false, runningInHandler = false;
  dialog.onTimer = [&](TestDialog& d) {
    d.KillTimer(1);
    d.EndDialog(7);
    hiddenInHandler = !d.IsWindowVisible();
    // DoModal is still below this handler on the stack: the window exists and no result has been
    // returned. Only when the handler returns can the loop notice the end and give back 7.
    runningInHandler = result == -100 && d.GetSafeHwnd() != nullptr;
  };
  dialog.onInit = [](TestDialog& d) { d.SetTimer(1, 50); };
  StartModal(dialog);
  ASSERT_TRUE(Box());
  h.AdvanceClock(50);
  EXPECT_TRUE(h.Call([&] { return hiddenInHandler && runningInHandler; }));
  EXPECT_EQ(result, 7);
  EXPECT_TRUE(IsWindowEnabled(owner.GetSafeHwnd()));

  // Ended inside OnInitDialog: DoModal returns without a loop and the owner is enabled.
  TestDialog early(&owner);
  early.onInit = [](TestDialog& d) { d.EndDialog(9); };
  StartModal(early);
  EXPECT_EQ(result, 9);
  EXPECT_FALSE(Box());
  EXPECT_TRUE(IsWindowEnabled(owner.GetSafeHwnd()));
}

TEST_F(DialogTest, DestroyingTheOwnerFromAModalHandlerIsSafe) {
  TestDialog dialog(&owner);
  // This runs inside DoModal. Windows destroys owned windows together with their owner, so the
  // dialog's window goes without EndDialog, and DoModal reports -1.
  dialog.onOK = [&](TestDialog&) { owner.DestroyWindow(); };
  StartModal(dialog);
  HWND box = Box();
  ASSERT_TRUE(box);
  h.Key(VK_RETURN);
  // The owned dialog went with its owner; both objects live on without windows.
  EXPECT_EQ(result, -1);
  EXPECT_FALSE(IsWindow(box));
  EXPECT_EQ(h.Call([&] { return dialog.GetSafeHwnd(); }), nullptr);
  EXPECT_EQ(h.Call([&] { return owner.GetSafeHwnd(); }), nullptr);
  EXPECT_EQ(h.Call([&] { return CWnd::FromHandlePermanent(box); }), nullptr);
}

TEST_F(DialogTest, TabMovesTheFocusAndEnterAndEscapeBecomeOkAndCancel) {
  TestDialog dialog(&owner);
  int oks = 0, cancels = 0;
  dialog.onOK = [&](TestDialog&) { ++oks; };
  // The first cancel, from Escape, is only counted; the second, from WM_CLOSE, ends the dialog.
  dialog.onCancel = [&](TestDialog& d) {
    if (++cancels == 2) d.EndDialog(IDCANCEL);
  };
  StartModal(dialog);
  HWND box = Box();
  ASSERT_TRUE(box);
  HWND first = GetDlgItem(box, 1001), second = GetDlgItem(box, 1002);
  // GetFocus answers for the calling thread, so it has to run on the UI thread.
  EXPECT_EQ(h.Call([] { return GetFocus(); }), first);
  h.Key(VK_TAB);
  EXPECT_EQ(h.Call([] { return GetFocus(); }), second);
  h.KeyDown(VK_SHIFT);
  h.Key(VK_TAB);
  h.KeyUp(VK_SHIFT);
  EXPECT_EQ(h.Call([] { return GetFocus(); }), first);
  // The focus is in an edit, yet Enter picks the default button. Neither hook ends the dialog at
  // this point, so it is still running afterwards.
  h.Key(VK_RETURN);
  h.Key(VK_ESCAPE);
  EXPECT_EQ(h.Call([&] { return oks; }), 1);
  EXPECT_EQ(h.Call([&] { return cancels; }), 1);
  EXPECT_EQ(result, -100);
  // The close command is a cancel as well.
  PostMessageA(box, WM_CLOSE, 0, 0);
  h.WaitIdle();
  EXPECT_EQ(h.Call([&] { return cancels; }), 2);
  EXPECT_EQ(result, IDCANCEL);
}

TEST_F(DialogTest, DdxAttachesTheControlOfItsIdAndTypingReachesIt) {
  TestDialog dialog(&owner);
  StartModal(dialog);
  HWND box = Box();
  ASSERT_TRUE(box);
  EXPECT_EQ(h.Call([&] { return dialog.edit.GetSafeHwnd(); }), GetDlgItem(box, 1001));
  EXPECT_EQ(h.Call([&] { return CWnd::FromHandlePermanent(GetDlgItem(box, 1001)); }), &dialog.edit);
  h.Type("ab中");
  EXPECT_EQ(h.Call([&] {
    CString text;
    dialog.edit.GetWindowText(text);
    return std::string(text);
  }),
            "ab中");
  h.Key(VK_ESCAPE);
  EXPECT_EQ(result, IDCANCEL);
  // The window went; the member object is detached and can be attached again.
  EXPECT_EQ(h.Call([&] { return dialog.edit.GetSafeHwnd(); }), nullptr);
}

TEST_F(DialogTest, DialogUnitsFollowTheTemplateFont) {
  TestDialog dialog(&owner);
  ASSERT_TRUE(h.Call([&] { return dialog.Create(kTemplate, &owner); }));
  // The font has to match the one of the template, since the base units are measured from it.
  const SIZE units = h.Call([] {
    HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "宋体");
    const SIZE u = platform::app::DialogBaseUnitsOf(font);
    DeleteObject(font);
    return u;
  });
  ASSERT_GT(units.cx, 0);
  RECT client, edit;
  h.Run([&] {
    dialog.GetClientRect(&client);
    ::GetWindowRect(::GetDlgItem(dialog, 1002), &edit);
    dialog.ScreenToClient(&edit);
  });
  // A horizontal unit is a quarter of the base width and a vertical unit an eighth of the base
  // height. With a base of 6 by 12, the 200 by 100 template gives a client area of 300 by 150, and
  // edit 1002 at 10, 30 starts at pixel 15, 45.
  EXPECT_EQ(client.right, 200 * units.cx / 4);
  EXPECT_EQ(client.bottom, 100 * units.cy / 8);
  EXPECT_EQ(edit.left, 10 * units.cx / 4);
  EXPECT_EQ(edit.top, 30 * units.cy / 8);
  EXPECT_EQ(edit.right - edit.left, 100 * units.cx / 4);
  RECT mapped{10, 30, 110, 42};
  h.Run([&] { MapDialogRect(dialog, &mapped); });
  EXPECT_EQ(mapped.left, edit.left);
  EXPECT_EQ(mapped.bottom - mapped.top, 12 * units.cy / 8);
  h.Run([&] { dialog.DestroyWindow(); });
}

TEST_F(DialogTest, ModelessDialogsAreHiddenByEndDialogAndCentredOnTheirOwner) {
  TestDialog dialog(&owner);
  ASSERT_TRUE(h.Call([&] { return dialog.Create(kTemplate, &owner); }));
  HWND box = dialog.GetSafeHwnd();
  EXPECT_FALSE(IsWindowVisible(box));  // the template has no WS_VISIBLE
  h.Run([&] {
    dialog.CenterWindow();
    dialog.ShowWindow(SW_SHOW);
  });
  RECT o, d;
  GetWindowRect(owner.GetSafeHwnd(), &o);
  GetWindowRect(box, &d);
  EXPECT_LE(std::abs((o.left + o.right) / 2 - (d.left + d.right) / 2), 1);
  EXPECT_LE(std::abs((o.top + o.bottom) / 2 - (d.top + d.bottom) / 2), 1);
  // Shown, it gives the focus to its first tab stop.
  EXPECT_EQ(h.Call([] { return GetFocus(); }), GetDlgItem(box, 1001));
  // Without a modal loop EndDialog only hides the window, so the test has to destroy it itself.
  h.Run([&] { dialog.EndDialog(IDOK); });
  EXPECT_TRUE(IsWindow(box));
  EXPECT_FALSE(IsWindowVisible(box));
  EXPECT_TRUE(IsWindowEnabled(owner.GetSafeHwnd()));
  h.Run([&] { dialog.DestroyWindow(); });
}

TEST_F(DialogTest, ADoubleClickReachesTheDialog) {
  TestDialog dialog(&owner);
  ASSERT_TRUE(h.Call([&] { return dialog.Create(kTemplate, &owner) && dialog.ShowWindow(SW_SHOW) >= 0; }));
  // The point lies above and left of the first control, which starts at 10, 10 dialog units, so
  // the dialog itself is hit.
  h.DoubleClick(dialog.GetSafeHwnd(), POINT{3, 3});
  EXPECT_EQ(h.Call([&] { return dialog.doubleClicks; }), 1);
  h.Run([&] { dialog.DestroyWindow(); });
}

TEST_F(DialogTest, AMissingTemplateOrControlClassFailsTheDialog) {
  TestDialog missing(&owner, 12345);
  // The direct call does not block the test, since creation fails before a modal loop starts.
  EXPECT_EQ(h.Call([&] { return missing.DoModal(); }), -1);
  EXPECT_FALSE(h.Call([&] { return missing.Create(12345, &owner); }));
  DialogTemplates::Register(901, SimpleTemplate({DialogItem{"NoSuchClass", "", 5, 0, 0, 0, 0, 10, 10}}));
  TestDialog broken(&owner, 901);
  EXPECT_EQ(h.Call([&] { return broken.DoModal(); }), -1);
  EXPECT_TRUE(IsWindowEnabled(owner.GetSafeHwnd()));
  EXPECT_FALSE(Box());
}

}  // namespace
