// The sdl display on a real X server (a fresh Xvfb per test): what reaches the display
// and what the desktop sees of the program. Every test is a process of its own, whose
// test thread is the UI thread; without Xvfb they are skipped.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/controls/Controls.h"
#include "platform/kernel/Charset.h"
#include "platform/user/Caret.h"
#include "platform/user/Clipboard.h"
#include "platform/user/SdlBackend.h"
#include "platform/user/WindowManager.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

// The desktop session SDL opens (D-Bus) keeps what it allocated until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1\nleak:libSDL2\n"; }

namespace {

using platform::user::SdlBackend;
using testing_support::Child;

class Desktop : public testing::Test {
 protected:
  // One X server for the process: the display, once chosen, stays with it.
  void SetUp() override {
    if (!testing_support::OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    if (display_.empty()) {
      std::string number;
      xvfb_ = testing_support::StartXvfb(&number);
      ASSERT_FALSE(number.empty()) << "Xvfb did not start";
      display_ = ":" + number;
      setenv("DISPLAY", display_.c_str(), 1);
      setenv("HALL_DISPLAY", "sdl", 1);
      platform::controls::InitRichEdit();
    }
  }

  // The windows of a test go with it.
  void TearDown() override {
    std::vector<HWND> windows;
    EnumWindows(
        [](HWND hwnd, LPARAM list) -> BOOL {
          reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    for (HWND hwnd : windows) DestroyWindow(hwnd);
    PumpFor(50);
  }

  // The display, chosen by the first window.
  static SdlBackend& Backend() {
    auto* sdl = dynamic_cast<SdlBackend*>(&platform::user::WindowManager::Get().Backend());
    if (!sdl) throw std::runtime_error("not the sdl display");
    return *sdl;
  }

  static std::uint64_t PixelsSince(std::uint64_t before) { return Backend().Presented().pixels - before; }

  static void PumpFor(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      MSG m;
      while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
      }
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
  }

  // Pumps until nothing was presented for 300 ms (at most 5 s).
  static void Settle() {
    auto last = Backend().Presented().pixels;
    for (int i = 0; i < 50; ++i) {
      PumpFor(300);
      const auto now = Backend().Presented().pixels;
      if (now == last) return;
      last = now;
    }
  }

  // Runs a desktop tool and gives its first output line (pumping meanwhile, as the
  // program may have to answer it: the clipboard's owner is asked by the X server).
  std::string Ask(const std::string& command) {
    const std::string out = dir_.File("out.txt");
    Child tool = Child::Start({"sh", "-c", command + " > " + out + "; echo done >> " + out + ".end"},
                              {"DISPLAY=" + display_});
    for (int i = 0; i < 100 && !std::ifstream(out + ".end"); ++i) PumpFor(30);
    tool.Wait();
    std::ifstream in(out);
    std::ostringstream text;
    text << in.rdbuf();
    std::remove((out + ".end").c_str());
    return text.str();
  }

  std::pair<std::string, std::string> LayeredOverRed();

  static inline Child xvfb_;
  static inline std::string display_;
  testing_support::TempDir dir_;
};

LRESULT CALLBACK Paint(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)));
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcA(hwnd, m, w, l);
}

HWND Make(const char* text, DWORD style, int x, int y, int w, int h, HWND parent, COLORREF colour) {
  static const bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Paint;
    wc.lpszClassName = "Painted";
    return RegisterClassA(&wc) != 0;
  }();
  (void)registered;
  HWND hwnd = CreateWindowExA(0, "Painted", text, style | WS_VISIBLE, x, y, w, h, parent, nullptr, nullptr, nullptr);
  SetWindowLongPtrA(hwnd, GWLP_USERDATA, static_cast<LONG_PTR>(colour));
  InvalidateRect(hwnd, nullptr, TRUE);
  return hwnd;
}

// A layered window with per-pixel alpha over a red window, seen on the X server: the colour
// ("#RRGGBB") where its source is transparent and where it is half-covered blue.
std::pair<std::string, std::string> Desktop::LayeredOverRed() {
  Make("base", WS_POPUP, 100, 100, 400, 400, nullptr, RGB(255, 0, 0));
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "Layered";
  RegisterClassA(&wc);
  HWND layered = CreateWindowExA(WS_EX_LAYERED | WS_EX_TOPMOST, "Layered", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10,
                                 nullptr, nullptr, nullptr, nullptr);
  BITMAPINFO bi{};
  bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 60, -40, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  auto* px = static_cast<std::uint32_t*>(bits);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) px[y * 60 + x] = x < 30 ? 0u : 0x80000080u;  // premultiplied: a=128, blue=128
  HGDIOBJ old = SelectObject(mem, bmp);
  POINT at{200, 200}, src{0, 0};
  SIZE size{60, 40};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  UpdateLayeredWindow(layered, nullptr, &at, &size, mem, &src, 0, &blend, ULW_ALPHA);
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  Settle();
  PumpFor(500);  // the compositor's paint
  const std::string shot = dir_.File("root.png");
  Ask("import -window root " + shot);
  const std::string colours = Ask("convert " + shot + " -format '#%[hex:p{210,220}] #%[hex:p{250,220}]' info:");
  const auto space = colours.find(' ');
  if (space == std::string::npos) return {colours, colours};
  return {colours.substr(0, space), colours.substr(space + 1)};
}

TEST_F(Desktop, ShowsWindowsWithoutLoadingAnyGlLibrary) {
  HWND top = Make("top", WS_POPUP | WS_CLIPCHILDREN, 100, 100, 400, 300, nullptr, RGB(255, 255, 255));
  Make("child", WS_CHILD, 20, 20, 60, 30, top, RGB(200, 0, 0));
  CreateWindowExA(0, RICHEDIT_CLASSA, "text", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 20, 80, 200, 100, top, nullptr,
                  nullptr, nullptr);
  Settle();
  EXPECT_GT(Backend().Presented().pixels, 0u);
  std::ifstream maps("/proc/self/maps");
  std::string line;
  for (const char* gl : {"libGL.so", "libGLX", "libEGL", "libGLdispatch", "_dri.so", "libLLVM"}) {
    maps.clear();
    maps.seekg(0);
    while (std::getline(maps, line)) EXPECT_EQ(line.find(gl), std::string::npos) << line;
  }
}

TEST_F(Desktop, PresentsOnlyWhatChangedAndNothingWhenLeftAlone) {
  HWND top = Make("top", WS_POPUP | WS_CLIPCHILDREN, 100, 100, 400, 300, nullptr, RGB(255, 255, 255));
  HWND child = Make("child", WS_CHILD, 20, 20, 60, 30, top, RGB(200, 0, 0));
  Settle();

  std::uint64_t before = Backend().Presented().pixels;
  InvalidateRect(child, nullptr, TRUE);
  UpdateWindow(child);
  PumpFor(200);
  EXPECT_EQ(PixelsSince(before), 60u * 30u) << "one control repainted";

  // An animation drawn from another thread through a DC of the whole window (as the
  // toolkit's tick thread does) presents the rect it drew.
  before = Backend().Presented().pixels;
  std::thread([&] {
    HDC dc = GetDC(top);
    RECT r{200, 100, 240, 110};
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    ReleaseDC(top, dc);
  }).join();
  PumpFor(200);
  EXPECT_EQ(PixelsSince(before), 40u * 10u) << "a rect drawn from the tick thread";

  before = Backend().Presented().pixels;
  const auto presents = Backend().Presented().presents;
  PumpFor(1000);
  EXPECT_EQ(PixelsSince(before), 0u);
  EXPECT_EQ(Backend().Presented().presents, presents);
}

TEST_F(Desktop, TitlesAreTheWindowTextAndOneClassGroupsTheWindows) {
  if (!testing_support::OnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  HWND main = Make("游戏大厅", WS_POPUP, 100, 100, 300, 200, nullptr, RGB(255, 255, 255));
  Make("登录", WS_POPUP, 150, 150, 200, 100, main, RGB(255, 255, 0));
  Settle();
  // The windows of the program's class, by their titles as the desktop reads them.
  const std::string titles = "for w in $(xdotool search --class '^" + std::string(program_invocation_short_name) +
                             "$'); do xdotool getwindowname $w; done | sort";
  EXPECT_EQ(Ask(titles), platform::GbkToUtf8("游戏大厅\n登录\n"));
  SetWindowTextA(main, "新的标题");
  PumpFor(200);
  EXPECT_EQ(Ask(titles), platform::GbkToUtf8("新的标题\n登录\n"));
}

TEST_F(Desktop, TextComesFromTheDesktopClipboardAsGbk) {
  if (!testing_support::OnPath("xclip")) GTEST_SKIP() << "xclip is not installed";
  HWND top = Make("top", WS_POPUP, 100, 100, 400, 300, nullptr, RGB(255, 255, 255));
  HWND line = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 10, 10, 300, 24, top, nullptr, nullptr, nullptr);
  HWND lines = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 10, 50, 300, 100, top, nullptr,
                               nullptr, nullptr);
  Settle();
  struct Case {
    HWND edit;
    const char* desktop;  // GBK here, UTF-8 on the desktop
    const char* pasted;
  };
  for (const Case& c : {Case{line, "账号 demo", "账号 demo"}, Case{lines, "第一行\n第二行", "第一行\r\n第二行"}}) {
    const std::string file = dir_.File("clip.txt");
    std::ofstream(file, std::ios::binary) << platform::GbkToUtf8(c.desktop);
    // Another program owns the desktop's clipboard while it runs.
    Child owner = Child::Start({"xclip", "-quiet", "-selection", "clipboard", "-i", file}, {"DISPLAY=" + display_});
    for (int i = 0; i < 50 && Ask("xclip -o -selection clipboard") != platform::GbkToUtf8(c.desktop); ++i) PumpFor(20);
    SetWindowTextA(c.edit, "");
    SendMessageA(c.edit, WM_PASTE, 0, 0);
    char text[256] = {};
    GetWindowTextA(c.edit, text, sizeof text);
    EXPECT_STREQ(text, c.pasted);
    owner.Stop();
  }
}

TEST_F(Desktop, TextCopiedOutOfTheChatReachesTheDesktopAsUtf8) {
  if (!testing_support::OnPath("xclip")) GTEST_SKIP() << "xclip is not installed";
  HWND top = Make("top", WS_POPUP, 100, 100, 400, 300, nullptr, RGB(255, 255, 255));
  HWND chat = CreateWindowExA(0, RICHEDIT_CLASSA, "", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 10, 10, 300, 200, top,
                              nullptr, nullptr, nullptr);
  Settle();
  SetWindowTextA(chat, "玩家甲: 你好\r\n玩家乙: hello");
  SendMessageA(chat, EM_SETSEL, 0, -1);
  SendMessageA(chat, WM_COPY, 0, 0);
  PumpFor(100);
  EXPECT_EQ(Ask("xclip -o -selection clipboard"), platform::GbkToUtf8("玩家甲: 你好\n玩家乙: hello"));
  // Read back inside, the program's own copy is the text as it was.
  ASSERT_TRUE(OpenClipboard(top));
  const char* own = static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT)));
  EXPECT_STREQ(own, "玩家甲: 你好\r\n玩家乙: hello");
  CloseClipboard();
}

TEST_F(Desktop, TheInputMethodOpensAtTheCaretOfTheFocusedField) {
  HWND top = Make("top", WS_POPUP, 100, 100, 400, 300, nullptr, RGB(255, 255, 255));
  HWND edit = CreateWindowExA(0, "EDIT", "中文", WS_CHILD | WS_VISIBLE, 40, 60, 300, 24, top, nullptr, nullptr, nullptr);
  Settle();
  SetFocus(edit);
  SendMessageA(edit, EM_SETSEL, 2, 2);
  PumpFor(200);
  POINT caret{};
  ASSERT_TRUE(GetCaretPos(&caret));
  ClientToScreen(edit, &caret);
  const std::optional<RECT> rect = Backend().TextInputRect();
  ASSERT_TRUE(rect.has_value());
  EXPECT_EQ(rect->left, caret.x - 100);
  EXPECT_EQ(rect->top, caret.y - 100);
  EXPECT_GT(rect->left, 40) << "after the first character, not at the field's edge";
}

TEST_F(Desktop, PerPixelAlphaIsTheShapeWithoutACompositor) {
  if (!testing_support::OnPath("import")) GTEST_SKIP() << "ImageMagick's import is not installed";
  // The display decides once, when it starts: a compositor test that ran first in this
  // process left it translucent.
  if (platform::user::WindowManager::Get().BackendIfChosen() && Backend().TranslucentWindows())
    GTEST_SKIP() << "the display started under a compositor (run the test in a process of its own)";
  const auto [transparent, half] = LayeredOverRed();
  EXPECT_FALSE(Backend().TranslucentWindows());
  EXPECT_EQ(transparent, "#FF0000") << "outside the shape";
  EXPECT_EQ(half, "#000080") << "the premultiplied colour, opaque";
}

TEST_F(Desktop, PerPixelAlphaIsTranslucentWhereACompositorRuns) {
  if (!testing_support::OnPath("import") || !testing_support::OnPath("xcompmgr"))
    GTEST_SKIP() << "ImageMagick's import or xcompmgr is not installed";
  if (platform::user::WindowManager::Get().BackendIfChosen())
    GTEST_SKIP() << "the display started before the compositor (run the test in a process of its own)";
  Child compositor = Child::Start({"xcompmgr"}, {"DISPLAY=" + display_});
  // Running once it owns the screen's manager selection, which the display looks for
  // when it starts (with the first window).
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const auto [transparent, half] = LayeredOverRed();
  EXPECT_TRUE(Backend().TranslucentWindows());
  EXPECT_EQ(transparent, "#FF0000");
  EXPECT_EQ(half, "#7F0080") << "red behind, half-covered blue over it";
}

}  // namespace
