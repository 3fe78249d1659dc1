// The window-manager services the controls stand on: the caret and its blink, the
// clipboard across threads, and scrolling a window's pixels.

#include <cstring>
#include <thread>

#include "ControlFixture.h"
#include "platform/user/Caret.h"
#include "platform/user/Clipboard.h"
#include "platform/user/Scroll.h"

namespace {

using ctltest::ControlTest;

class WindowServices : public ControlTest {};

TEST_F(WindowServices, CaretIsDrawnByItsOwnerAndBlinks) {
  h.SetClock(1'000'000'000);
  HWND edit = Make(WC_EDITA, ES_AUTOHSCROLL, RECT{10, 10, 210, 30}, 1);
  h.Run([&] { SetFocus(edit); });
  // An empty field: the caret 1 pixel wide at the text start, as high as the font.
  EXPECT_EQ(h.Call([&] {
    POINT p{};
    GetCaretPos(&p);
    return std::make_pair(p.x, p.y);
  }), std::make_pair(2, 4));
  ASSERT_TRUE(h.WaitIdle());
  EXPECT_EQ(h.WindowPixel(edit, 2, 10), RGB(0, 0, 0));
  EXPECT_EQ(h.WindowPixel(edit, 3, 10), RGB(255, 255, 255));
  h.AdvanceClock(GetCaretBlinkTime());
  EXPECT_EQ(h.WindowPixel(edit, 2, 10), RGB(255, 255, 255));
  h.AdvanceClock(GetCaretBlinkTime());
  EXPECT_EQ(h.WindowPixel(edit, 2, 10), RGB(0, 0, 0));
  // Hidden as often as shown again; gone with the focus.
  h.Run([&] {
    HideCaret(edit);
    HideCaret(edit);
    ShowCaret(edit);
  });
  ASSERT_TRUE(h.WaitIdle());
  EXPECT_EQ(h.WindowPixel(edit, 2, 10), RGB(255, 255, 255));
  h.Run([&] { ShowCaret(edit); });
  ASSERT_TRUE(h.WaitIdle());
  EXPECT_EQ(h.WindowPixel(edit, 2, 10), RGB(0, 0, 0));
  // A blink time of INFINITE keeps carets lit, for screenshots compared across runs.
  const UINT blink = GetCaretBlinkTime();
  SetCaretBlinkTime(INFINITE);
  h.Type("x");
  h.AdvanceClock(5 * static_cast<int>(blink));
  EXPECT_EQ(h.WindowPixel(edit, 8, 10), RGB(0, 0, 0));
  SetCaretBlinkTime(blink);
  h.Run([&] { SetFocus(parent); });
  ASSERT_TRUE(h.WaitIdle());
  EXPECT_EQ(h.WindowPixel(edit, 8, 10), RGB(255, 255, 255));
  EXPECT_FALSE(h.Call([&] {
    POINT p;
    return GetCaretPos(&p);
  }));
}

TEST_F(WindowServices, ClipboardIsOpenOnOneThreadAtATimeAndOwnsItsBlocks) {
  h.Run([&] {
    ASSERT_TRUE(OpenClipboard(parent));
    EXPECT_FALSE(SetClipboardData(CF_TEXT, GlobalAlloc(GMEM_MOVEABLE, 2)));  // not emptied yet
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 3);
    std::memcpy(GlobalLock(block), "hi", 3);
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
  });
  // Another thread cannot open it meanwhile.
  bool opened = true;
  std::thread other([&] { opened = OpenClipboard(nullptr) != FALSE; });
  other.join();
  EXPECT_FALSE(opened);
  h.Run([&] {
    EXPECT_EQ(GetClipboardOwner(), parent);
    CloseClipboard();
  });
  std::string text;
  std::thread reader([&] {
    if (!OpenClipboard(nullptr)) return;
    if (HANDLE block = GetClipboardData(CF_TEXT)) {
      text = static_cast<const char*>(GlobalLock(block));
      GlobalUnlock(block);
    }
    // Emptying frees what was there: the old block is no block any more.
    HANDLE old = GetClipboardData(CF_TEXT);
    EmptyClipboard();
    EXPECT_EQ(GlobalSize(old), 0u);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    CloseClipboard();
  });
  reader.join();
  EXPECT_EQ(text, "hi");
}

TEST_F(WindowServices, ScrollingMovesPixelsAndInvalidatesWhatItUncovered) {
  // A window of 40 rows, row y painted in grey y * 4 (a fresh paint of uncovered rows
  // paints them red, so what moved and what was painted anew can be told apart).
  bool fresh = false;
  HWND hwnd = Make(WC_STATICA, 0, RECT{10, 10, 50, 50}, 5);
  h.Run([&] {
    host.hook = [&](HWND, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
      if (m != WM_CTLCOLORSTATIC || reinterpret_cast<HWND>(l) != hwnd) return std::nullopt;
      HDC dc = reinterpret_cast<HDC>(w);
      for (int y = 0; y < 40; ++y) {
        RECT row{0, y, 40, y + 1};
        HBRUSH b = CreateSolidBrush(fresh ? RGB(255, 0, 0) : RGB(y * 4, y * 4, y * 4));
        FillRect(dc, &row, b);
        DeleteObject(b);
      }
      return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
    };
    InvalidateRect(hwnd, nullptr, TRUE);
  });
  ASSERT_TRUE(h.WaitIdle());
  EXPECT_EQ(h.WindowPixel(hwnd, 5, 15), RGB(60, 60, 60));
  const RECT uncovered = h.Call([&] {
    fresh = true;
    RECT update{};
    EXPECT_EQ(ScrollWindowEx(hwnd, 0, -10, nullptr, nullptr, nullptr, &update, SW_INVALIDATE), SIMPLEREGION);
    return update;
  });
  EXPECT_EQ(uncovered.top, 30);
  EXPECT_EQ(uncovered.bottom, 40);
  ASSERT_TRUE(h.WaitIdle());
  EXPECT_EQ(h.WindowPixel(hwnd, 5, 5), RGB(60, 60, 60));  // row 15 moved up to row 5
  EXPECT_EQ(h.WindowPixel(hwnd, 5, 29), RGB(156, 156, 156));
  EXPECT_EQ(h.WindowPixel(hwnd, 5, 35), RGB(255, 0, 0));  // painted anew
}

}  // namespace
