// Windows and the application: message maps and their inheritance, objects attached from
// the first message or by subclassing, reflection to the child first, PreTranslateMessage
// in the application's loop, the loop's end, and the DC wrapper's own drawing.

#include <vector>

#include "AppFixture.h"
#include "platform/kernel/Crt.h"

namespace {

using apptest::AppTest;

// Checks how CWnd objects, message maps and CWinApp handle messages, with the windows living on
// the harness's UI thread. BaseWindow and DerivedWindow log what their chained maps deliver. Child
// and Parent meet over an edit control with id 7: the parent's window gets the notifications,
// offers them to the child object first, and handles those the child declines. TestApp builds a
// MainWindow in InitInstance, and AfxWinMain runs until that window is destroyed; DC drawing is
// checked through pixels read back from the window.
constexpr UINT kAsk = WM_USER + 20;
// The map entry refers to this variable rather than to its value, so the number assigned at run
// time still counts. It has to be set before the message is sent.
UINT g_registered = 0;

class BaseWindow : public CWnd {
 public:
  std::vector<std::string> log;
  int createAnswer = 0;

 protected:
  // Logs before calling the base, so a refused creation is logged too. An answer of -1 makes
  // CreateEx fail.
  int OnCreate(LPCREATESTRUCT cs) {
    log.push_back("create");
    if (CWnd::OnCreate(cs) == -1) return -1;
    return createAnswer;
  }
  void OnSize(UINT, int cx, int cy) { log.push_back("size " + std::to_string(cx) + "x" + std::to_string(cy)); }
  LRESULT OnAsk(WPARAM, LPARAM) {
    log.push_back("base ask");
    return 1;
  }
  LRESULT OnRegistered(WPARAM w, LPARAM) { return static_cast<LRESULT>(w) * 2; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BaseWindow, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_MESSAGE(kAsk, &BaseWindow::OnAsk)
ON_REGISTERED_MESSAGE(g_registered, &BaseWindow::OnRegistered)
END_MESSAGE_MAP()

class DerivedWindow : public BaseWindow {
 protected:
  // Hides the base function, which is not virtual; this one is chosen because the derived map is
  // searched first.
  LRESULT OnAsk(WPARAM, LPARAM) {
    log.push_back("derived ask");
    return 2;
  }
  DECLARE_MESSAGE_MAP()
};

// Naming BaseWindow links the maps, so messages without an entry here, such as WM_CREATE, still
// reach the base's handlers.
BEGIN_MESSAGE_MAP(DerivedWindow, BaseWindow)
ON_MESSAGE(kAsk, &DerivedWindow::OnAsk)
END_MESSAGE_MAP()

TEST_F(AppTest, MessageMapsRouteMessagesAndADerivedMapWins) {
  g_registered = RegisterWindowMessageA("AppTestRegistered");
  DerivedWindow w;
  ASSERT_TRUE(h.Call([&] { return w.CreateEx(0, nullptr, "窗口", WS_POPUP, 0, 0, 120, 80, nullptr, nullptr); }));
  EXPECT_EQ(w.SendMessage(kAsk), 2);
  EXPECT_EQ(w.SendMessage(g_registered, 21), 42);
  // Unlisted messages get the default handling (here the window text).
  char text[32] = {};
  // The length is in bytes: two characters of two bytes each in GBK make 4.
  EXPECT_EQ(w.SendMessage(WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text)), 4);
  EXPECT_STREQ(text, "窗口");
  h.Run([&] { w.MoveWindow(0, 0, 150, 90); });
  const auto log = h.Call([&] { return w.log; });
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log.front(), "create");  // WM_CREATE reached the map: attached from the first message
  EXPECT_EQ(log.back(), "size 150x90");
  EXPECT_NE(std::find(log.begin(), log.end(), "derived ask"), log.end());
  EXPECT_EQ(std::find(log.begin(), log.end(), "base ask"), log.end());
  h.Run([&] { w.DestroyWindow(); });
  EXPECT_EQ(w.GetSafeHwnd(), nullptr);
}

TEST_F(AppTest, ControlClassesAreSeenFromTheirFirstMessageAndRefusalsDetach) {
  h.Run([] { InitCommonControls(); });
  BaseWindow edit;
  // The class brings its own window procedure, so the object must be attached before WM_CREATE
  // gets there, or the log would miss it.
  ASSERT_TRUE(h.Call([&] { return edit.CreateEx(0, "EDIT", "文字", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr); }));
  char cls[32] = {};
  GetClassNameA(edit.GetSafeHwnd(), cls, sizeof cls);
  EXPECT_EQ(lstrcmpiA(cls, "EDIT"), 0);
  EXPECT_EQ(h.Call([&] { return edit.log.front(); }), "create");
  // The control's own procedure still does its work.
  CString text;
  h.Run([&] { edit.GetWindowText(text); });
  EXPECT_EQ(text, "文字");
  h.Run([&] { edit.DestroyWindow(); });

  BaseWindow refused;
  refused.createAnswer = -1;
  EXPECT_FALSE(h.Call([&] { return refused.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr); }));
  EXPECT_EQ(refused.GetSafeHwnd(), nullptr);
}

// Counts what reaches it; the reflected forms answer for the control itself.
class Child : public CWnd {
 public:
  bool reflect = true;
  int changes = 0, notifies = 0, colours = 0, chars = 0, presubclassed = 0;
  HBRUSH brush = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));

 protected:
  void PreSubclassWindow() override { ++presubclassed; }
  // Reflected messages arrive here before the parent's own map is tried. FALSE means not taken,
  // which hands the message back to the parent.
  BOOL OnChildNotify(UINT message, WPARAM w, LPARAM l, LRESULT* result) override {
    return reflect ? CWnd::OnChildNotify(message, w, l, result) : FALSE;
  }
  void OnChange() { ++changes; }
  void OnCustom(NMHDR*, LRESULT* result) {
    ++notifies;
    *result = 77;
  }
  // With the _EX form of the map entry, FALSE passes the notification on to the parent; OnCustom
  // has no such answer and counts as handled.
  BOOL OnDeclined(NMHDR*, LRESULT*) { return FALSE; }
  HBRUSH CtlColor(CDC*, UINT type) {
    ++colours;
    return type == CTLCOLOR_EDIT ? brush : nullptr;
  }
  void OnChar(UINT, UINT, UINT) {
    ++chars;
    // Hands the character on to the edit's own procedure; without it nothing would be typed.
    Default();
  }
  DECLARE_MESSAGE_MAP()
};

// Unsigned wrap-around gives the bit pattern of -900, in the manner of common control codes, which
// are negative numbers held in a UINT.
constexpr UINT kCustomCode = 0u - 900u;
constexpr UINT kDeclinedCode = 0u - 901u;

BEGIN_MESSAGE_MAP(Child, CWnd)
ON_CONTROL_REFLECT(EN_CHANGE, &Child::OnChange)
ON_NOTIFY_REFLECT(kCustomCode, &Child::OnCustom)
ON_NOTIFY_REFLECT_EX(kDeclinedCode, &Child::OnDeclined)
ON_WM_CTLCOLOR_REFLECT()
ON_WM_CHAR()
END_MESSAGE_MAP()

class Parent : public CWnd {
 public:
  int changes = 0, notifies = 0, colours = 0;

 protected:
  void OnChange() { ++changes; }
  void OnNotifyAny(NMHDR*, LRESULT* result) {
    ++notifies;
    *result = 5;
  }
  HBRUSH OnCtlColor(CDC*, CWnd*, UINT) {
    ++colours;
    return reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Parent, CWnd)
ON_EN_CHANGE(7, &Parent::OnChange)
ON_NOTIFY(kCustomCode, 7, &Parent::OnNotifyAny)
ON_NOTIFY(kDeclinedCode, 7, &Parent::OnNotifyAny)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

TEST_F(AppTest, NotificationsAreReflectedToTheChildFirst) {
  Parent parent;
  Child child;
  HWND edit = nullptr;
  h.Run([&] {
    InitCommonControls();
    parent.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr);
    // For a child window the menu argument carries the control id, here the 7 that Parent's map
    // entries name.
    edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 24, parent, reinterpret_cast<HMENU>(7),
                           nullptr, nullptr);
    child.SubclassWindow(edit);
  });
  EXPECT_EQ(child.presubclassed, 1);
  HDC dc = GetDC(nullptr);
  NMHDR custom{edit, 7, kCustomCode}, declined{edit, 7, kDeclinedCode};
  // One round of each notification; answers and who saw what, counted from zero (the
  // edit field's own painting asks for colours too).
  struct Round {
    LRESULT custom, declined, colour;
    int childSaw[3], parentSaw[3];
  };
  auto round = [&] {
    Round r{};
    // One task on the UI thread zeroes, sends and copies, so no queued paint can get in between
    // and add to the colour counts.
    h.Run([&] {
      child.changes = child.notifies = child.colours = 0;
      parent.changes = parent.notifies = parent.colours = 0;
      parent.SendMessage(WM_COMMAND, MAKEWPARAM(7, EN_CHANGE), reinterpret_cast<LPARAM>(edit));
      r.custom = parent.SendMessage(WM_NOTIFY, 7, reinterpret_cast<LPARAM>(&custom));
      r.declined = parent.SendMessage(WM_NOTIFY, 7, reinterpret_cast<LPARAM>(&declined));
      r.colour = parent.SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit));
      r.childSaw[0] = child.changes, r.childSaw[1] = child.notifies, r.childSaw[2] = child.colours;
      r.parentSaw[0] = parent.changes, r.parentSaw[1] = parent.notifies, r.parentSaw[2] = parent.colours;
    });
    return r;
  };
  Round r = round();
  EXPECT_EQ(r.custom, 77);
  EXPECT_EQ(r.declined, 5);  // the child declined: the parent answered
  EXPECT_EQ(r.colour, reinterpret_cast<LRESULT>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(std::vector<int>(r.childSaw, r.childSaw + 3), (std::vector<int>{1, 1, 1}));
  // The parent's single notification is the declined one; the change, the custom code and the
  // colour request stopped at the child.
  EXPECT_EQ(std::vector<int>(r.parentSaw, r.parentSaw + 3), (std::vector<int>{0, 1, 0}));

  // A child that does not take them leaves them to the parent.
  h.Run([&] { child.reflect = false; });
  r = round();
  EXPECT_EQ(r.custom, 5);
  EXPECT_EQ(r.colour, reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(std::vector<int>(r.childSaw, r.childSaw + 3), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(std::vector<int>(r.parentSaw, r.parentSaw + 3), (std::vector<int>{1, 2, 1}));
  ReleaseDC(nullptr, dc);

  // Input goes through the subclassed object and on to the control's own procedure.
  h.Run([&] { SetFocus(edit); });
  h.Type("xy");
  EXPECT_EQ(child.chars, 2);
  char text[8] = {};
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_STREQ(text, "xy");
  EXPECT_EQ(h.Call([&] { return child.UnsubclassWindow(); }), edit);
  h.Type("z");
  // After unsubclassing, the z goes straight to the edit's procedure, so the count stays at 2.
  EXPECT_EQ(child.chars, 2);
  h.Run([&] { parent.DestroyWindow(); });
}

// ---- the application ----

class MainWindow : public CWnd {
 public:
  std::vector<UINT> seen;  // messages aimed at this window or its children, before dispatch
  bool swallowKeys = false;

  // The application's loop offers a message to the target's parents as well, so keys for the edit
  // pass through here. TRUE ends the message before translation and dispatch.
  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message == WM_KEYDOWN || msg->message == WM_CHAR) {
      seen.push_back(msg->message);
      if (swallowKeys) return TRUE;
    }
    return FALSE;
  }
};

class TestApp : public CWinApp {
 public:
  bool makeMain = true;
  bool initResult = true;
  int exits = 0;
  MainWindow main;
  HWND edit = nullptr;

  BOOL InitInstance() override {
    if (makeMain) {
      InitCommonControls();
      main.CreateEx(0, nullptr, "大厅", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr);
      edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 24, main, nullptr, nullptr, nullptr);
      ::SetFocus(edit);
      // The loop runs until this window is destroyed; with the member left null, it ends at once.
      m_pMainWnd = &main;
    }
    return initResult ? TRUE : FALSE;
  }
  // Returns 3 instead of the usual quit code, so a result of 3 proves that AfxWinMain went through
  // here.
  int ExitInstance() override {
    ++exits;
    return 3;
  }
};

TEST_F(AppTest, TheApplicationLoopPreTranslatesAndEndsWithItsMainWindow) {
  TestApp app;
  EXPECT_EQ(AfxGetApp(), &app);
  std::atomic<int> result{-1};
  Post([&] { result = AfxWinMain(nullptr, nullptr, nullptr, SW_SHOW); });
  ASSERT_EQ(h.Call([&] { return AfxGetMainWnd(); }), &app.main);
  h.Type("a");
  h.Run([&] { app.main.swallowKeys = true; });
  h.Key('B');
  char text[8] = {};
  GetWindowTextA(app.edit, text, sizeof text);
  EXPECT_STREQ(text, "a");  // the swallowed key never reached the edit field
  // Type delivers only WM_CHAR, while Key starts with WM_KEYDOWN. The swallowed key down is never
  // translated, so no second WM_CHAR is seen.
  EXPECT_EQ(h.Call([&] { return app.main.seen; }), (std::vector<UINT>{WM_CHAR, WM_KEYDOWN}));
  EXPECT_EQ(result, -1);
  h.Run([&] { app.main.DestroyWindow(); });
  h.WaitIdle();
  EXPECT_EQ(result, 3);
  EXPECT_EQ(app.exits, 1);
  EXPECT_EQ(h.Call([] { return AfxGetMainWnd(); }), nullptr);
}

TEST_F(AppTest, TheLoopEndsAtOnceWhenStartUpLeftNoMainWindow) {
  TestApp app;
  app.makeMain = false;
  EXPECT_EQ(h.Call([] { return AfxWinMain(nullptr, nullptr, nullptr, SW_SHOW); }), 3);
  EXPECT_EQ(app.exits, 1);
  // AfxWinMain runs the application object constructed last, so this one gets the exit although
  // app still exists.
  TestApp failing;
  failing.initResult = false;
  failing.makeMain = false;
  EXPECT_EQ(h.Call([] { return AfxWinMain(nullptr, nullptr, nullptr, SW_SHOW); }), 3);
  EXPECT_EQ(failing.exits, 1);
  // The harness's recorder stays MessageBoxA's handler: the application installs its
  // window boxes only where nothing else answers.
  MessageBoxA(nullptr, "测试", "提示", MB_OK);
  ASSERT_EQ(h.Boxes().size(), 1u);
  EXPECT_EQ(h.Boxes()[0].text, "测试");
}

TEST_F(AppTest, DcWrappersFillFrameAndSelectBack) {
  CWnd w;
  ASSERT_TRUE(
      h.Call([&] { return w.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 60, 40, nullptr, nullptr); }));
  h.Run([&] {
    CClientDC dc(&w);
    dc.FillSolidRect(0, 0, 60, 40, RGB(10, 20, 30));
    // The frame covers x 5 to 24 and y 5 to 14: right is 5 + 20 - 1 and bottom 5 + 10 - 1. The
    // corner at 24, 5 belongs to the right edge.
    dc.Draw3dRect(5, 5, 20, 10, RGB(255, 0, 0), RGB(0, 0, 255));
    CPen pen(PS_SOLID, 1, RGB(0, 255, 0));
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(40, 20);
    dc.LineTo(50, 20);
    // SelectObject returns the object it replaces. The pen has to be out of the DC before it is
    // destroyed at the end of the block.
    EXPECT_EQ(dc.SelectObject(old), &pen);
  });
  EXPECT_EQ(h.WindowPixel(w, 1, 1), RGB(10, 20, 30));
  EXPECT_EQ(h.WindowPixel(w, 5, 5), RGB(255, 0, 0));    // top-left corner
  EXPECT_EQ(h.WindowPixel(w, 24, 5), RGB(0, 0, 255));   // the right edge
  EXPECT_EQ(h.WindowPixel(w, 10, 14), RGB(0, 0, 255));  // the bottom edge
  EXPECT_EQ(h.WindowPixel(w, 10, 10), RGB(10, 20, 30));
  EXPECT_EQ(h.WindowPixel(w, 45, 20), RGB(0, 255, 0));
  h.Run([&] { w.DestroyWindow(); });
}

}  // namespace
