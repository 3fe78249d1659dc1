// Message boxes as windows, answered through the harness's input: with and without owner,
// OK and OK/Cancel, the default button, icons, and a box of another thread.

#include <atomic>
#include <thread>

#include "AppFixture.h"

namespace {

using apptest::AppTest;
using platform::app::ShowMessageBoxWindow;

// Opens boxes with ShowMessageBoxWindow on the UI thread and answers them from the test thread
// with keys and clicks. Show posts the call and returns without waiting for an answer, Box finds
// the window by its caption, and the button chosen arrives in the atomic answer, which is -100
// until the box closes. The last test calls the function from a thread of its own instead, while
// the owner window still belongs to the UI thread.
class MessageBoxTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    h.Run([&] { owner.CreateEx(0, nullptr, "主窗口", WS_POPUP | WS_VISIBLE, 300, 200, 500, 400, nullptr, nullptr); });
  }
  void TearDown() override {
    h.Run([&] { owner.DestroyWindow(); });
    AppTest::TearDown();
  }
  void Show(HWND boxOwner, const char* text, UINT type) {
    answer = -100;
    // Captured by value because Show returns before the box closes. Only the pointer text is
    // copied, so the string has to outlive the box; literals do.
    Post([=, this] { answer = ShowMessageBoxWindow(boxOwner, text, "提示", type); });
  }
  HWND Box() { return FindTop(kDialogClass, "提示"); }
  void ClickButton(HWND box, int id) {
    HWND button = GetDlgItem(box, id);
    // A failed assertion here leaves only this helper, not the test that called it.
    ASSERT_TRUE(button);
    RECT r;
    GetClientRect(button, &r);
    h.Click(button, POINT{r.right / 2, r.bottom / 2});
  }
  static POINT Centre(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  CWnd owner;
  std::atomic<int> answer{-100};
};

TEST_F(MessageBoxTest, AnOwnedOkBoxDisablesItsOwnerAndAnswersEnter) {
  Show(owner, "文件Update/GameServer.h读取错误", MB_OK | MB_ICONERROR);
  HWND box = Box();
  ASSERT_TRUE(box);
  EXPECT_EQ(h.Call([&] { return GetWindow(box, GW_OWNER); }), owner.GetSafeHwnd());
  EXPECT_FALSE(IsWindowEnabled(owner));
  EXPECT_TRUE(GetDlgItem(box, IDOK));
  EXPECT_FALSE(GetDlgItem(box, IDCANCEL));
  const POINT b = Centre(box), o = Centre(owner);
  EXPECT_LE(std::abs(b.x - o.x), 1);
  EXPECT_LE(std::abs(b.y - o.y), 1);
  // The error icon: a red disc at the top left of the client area.
  EXPECT_EQ(h.WindowPixel(box, 14 + 16, 14 + 28), RGB(210, 40, 40));
  h.Key(VK_RETURN);
  EXPECT_EQ(answer, IDOK);
  EXPECT_FALSE(IsWindow(box));
  EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(MessageBoxTest, OkCancelBoxesAnswerTheirButtonsEscapeAndTheDefaultButton) {
  struct Case {
    UINT type;
    int key;  // 0: click the button below
    int button;
    int expected;
  } cases[] = {
      {MB_OKCANCEL, 0, IDCANCEL, IDCANCEL},        {MB_OKCANCEL, 0, IDOK, IDOK},
      {MB_OKCANCEL, VK_ESCAPE, 0, IDCANCEL},       {MB_OKCANCEL | MB_DEFBUTTON2, VK_RETURN, 0, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, 0, IDNO, IDNO}, {MB_OK, VK_ESCAPE, 0, IDOK},
  };
  // Escape in a box with only OK counts as OK, and with MB_DEFBUTTON2 Enter takes the second
  // button, here Cancel.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " key " << c.key << " button " << c.button);
    Show(owner, "确定要退出游戏大厅吗？", c.type);
    HWND box = Box();
    ASSERT_TRUE(box);
    if (c.key)
      h.Key(c.key);
    else
      ClickButton(box, c.button);
    EXPECT_EQ(answer, c.expected);
    EXPECT_FALSE(IsWindow(box));
  }
  // Escape in a box without Cancel or OK does nothing; a button still answers.
  Show(owner, "是否继续？", MB_YESNO);
  h.Key(VK_ESCAPE);
  ASSERT_TRUE(Box());
  ClickButton(Box(), IDYES);
  EXPECT_EQ(answer, IDYES);
}

TEST_F(MessageBoxTest, ABoxWithoutOwnerIsCentredOnTheScreenAndLeavesWindowsEnabled) {
  // MB_OK is zero, so an icon flag alone still gives the OK button clicked below.
  Show(nullptr, "您的显示器颜色位数低于32位，游戏将无法正常运行，请更改显示器设置后重新运行程序。", MB_ICONWARNING);
  HWND box = Box();
  ASSERT_TRUE(box);
  EXPECT_EQ(h.Call([&] { return GetWindow(box, GW_OWNER); }), nullptr);
  EXPECT_TRUE(IsWindowEnabled(owner));
  RECT work;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const POINT b = Centre(box);
  EXPECT_LE(std::abs(b.x - (work.left + work.right) / 2), 1);
  EXPECT_LE(std::abs(b.y - (work.top + work.bottom) / 2), 1);
  ClickButton(box, IDOK);
  EXPECT_EQ(answer, IDOK);
}

TEST_F(MessageBoxTest, ABoxOfAnotherThreadRunsThereAndIsAnsweredLikeAnyOther) {
  std::atomic<int> result{-100};
  std::thread worker([&] { result = ShowMessageBoxWindow(owner, "声音设备打开失败", "提示", MB_OKCANCEL); });
  HWND box = nullptr;
  // The worker opens its box in its own time, so this polls up to 500 times 10 ms, about five
  // seconds.
  for (int i = 0; i < 500 && !box; ++i) {
    box = FindWindowA(kDialogClass, "提示");
    // The window can be found before it is finished. Resetting box to null keeps the loop going
    // until it is visible and has its Cancel button.
    if (!box || !IsWindowVisible(box) || !GetDlgItem(box, IDCANCEL)) {
      box = nullptr;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ASSERT_TRUE(box);
  // Another thread's window is no owner: the main window stays usable.
  EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr);
  EXPECT_TRUE(IsWindowEnabled(owner));
  HWND cancel = GetDlgItem(box, IDCANCEL);
  RECT r;
  GetClientRect(cancel, &r);
  POINT p{r.right / 2, r.bottom / 2};
  // ClickAt takes a screen point, so the button's centre is converted first.
  ClientToScreen(cancel, &p);
  h.ClickAt(p);
  // Joined before the check, since result is set only when the worker's call returns.
  worker.join();
  EXPECT_EQ(result, IDCANCEL);
}

}  // namespace
