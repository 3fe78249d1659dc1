// The rich edit control: coloured runs and the default format, display lines with
// wrapping, scrolling to the bottom, pictures as one character, selection, read-only
// behaviour and the change notification behind its event mask.

#include <cstring>
#include <string>

#include "ControlFixture.h"
#include "platform/user/Clipboard.h"

namespace {

using ctltest::Command;
using ctltest::ControlTest;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

class RichEdit : public ControlTest {
 protected:
  // 200 x 100 at (10, 10); the default format is the test font at 9 points (12 pixels:
  // characters of 6 x 12, ascent 9) in red on white. Text starts 1 pixel in.
  HWND MakeBox(DWORD style = 0) {
    HWND box = h.Call([&] {
      HWND hwnd = CreateWindowExA(0, RICHEDIT_CLASSA, "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | style, 10, 10, 200,
                                  100, parent, reinterpret_cast<HMENU>(static_cast<LONG_PTR>(300)), nullptr, nullptr);
      CHARFORMAT2A cf{};
      cf.cbSize = sizeof cf;
      cf.dwMask = CFM_COLOR | CFM_FACE | CFM_SIZE;
      cf.crTextColor = kRed;
      cf.yHeight = 9 * 20;
      std::strcpy(cf.szFaceName, platform::gdi::kFixedTestFontFace);
      SendMessageA(hwnd, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf));
      SendMessageA(hwnd, EM_SETBKGNDCOLOR, 0, kWhite);
      return hwnd;
    });
    return box;
  }
  // What the chat box does: caret to the end, the colour for the insertion, the text.
  void Append(HWND box, const char* text, COLORREF color) {
    h.Run([&] {
      SendMessageA(box, EM_SETSEL, static_cast<WPARAM>(-1), -1);
      CHARFORMAT2A cf{};
      cf.cbSize = sizeof cf;
      cf.dwMask = CFM_COLOR;
      cf.crTextColor = color;
      SendMessageA(box, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
      SendMessageA(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text));
    });
  }
  // A picture of one colour (run on the window's thread).
  static HBITMAP Solid(HBITMAP picture, int width, int height, COLORREF colour) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture);
    RECT all{0, 0, width, height};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    SelectObject(dc, old);
    DeleteDC(dc);
    return picture;
  }
  LRESULT Length(HWND box, DWORD flags) {
    GETTEXTLENGTHEX how{flags, 936};
    return Send(box, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&how));
  }
  CHARRANGE Selection(HWND box) {
    CHARRANGE range{};
    Send(box, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    return range;
  }
};

TEST_F(RichEdit, TextRunsKeepTheirColoursAndNewTextStartsInTheDefaultFormat) {
  HWND box = MakeBox(ES_READONLY);
  Send(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("x"));  // the default format
  Append(box, "ab", kBlue);
  Append(box, "c汉\r\n", kGreen);
  Send(box, EM_SETSEL, static_cast<WPARAM>(-1), -1);
  Send(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("d"));  // the format of the character before
  EXPECT_EQ(Text(box), "xabc汉\r\nd");
  EXPECT_EQ(Length(box, GTL_DEFAULT), 7);  // x a b c 汉, the paragraph end, d
  EXPECT_EQ(Length(box, GTL_USECRLF), 8);
  EXPECT_EQ(Length(box, GTL_NUMBYTES | GTL_USECRLF), 9);
  EXPECT_EQ(Send(box, EM_GETLINECOUNT), 2);
  ASSERT_TRUE(h.WaitIdle());
  EXPECT_EQ(h.WindowPixel(box, 1 + 3, 6), kRed);
  EXPECT_EQ(h.WindowPixel(box, 7 + 3, 6), kBlue);
  EXPECT_EQ(h.WindowPixel(box, 19 + 3, 6), kGreen);
  EXPECT_EQ(h.WindowPixel(box, 25 + 6, 6), kGreen);  // the double-byte character, 12 wide
  EXPECT_EQ(h.WindowPixel(box, 38, 6), kWhite);
  EXPECT_EQ(h.WindowPixel(box, 1 + 3, 12 + 6), kGreen);
  // Every piece at once.
  h.Run([&] {
    CHARFORMAT2A cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_COLOR;
    cf.crTextColor = kBlue;
    SendMessageA(box, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&cf));
  });
  ASSERT_TRUE(h.WaitIdle());
  EXPECT_EQ(h.WindowPixel(box, 1 + 3, 6), kBlue);
  EXPECT_EQ(h.WindowPixel(box, 19 + 3, 6), kBlue);
}

TEST_F(RichEdit, DisplayLinesCountTheWrappedOnesAndScrollToTheBottom) {
  HWND box = MakeBox();  // no scroll bar: 198 pixels hold 33 characters
  Append(box, std::string(70, 'a').c_str(), kRed);
  EXPECT_EQ(Send(box, EM_GETLINECOUNT), 3);  // 33 + 33 + 4
  Send(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
  Append(box, "aaaa bbbb cccc dddd eeee ffff gggg hhhh", kRed);  // wraps after a blank
  EXPECT_EQ(Send(box, EM_GETLINECOUNT), 2);
  EXPECT_EQ(Send(box, EM_GETFIRSTVISIBLELINE), 0);
  Send(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
  for (int i = 0; i < 20; ++i) Append(box, "line\r\n", kRed);
  EXPECT_EQ(Send(box, EM_GETLINECOUNT), 21);  // the empty line after the last paragraph end too
  // 21 lines of 12 pixels in 100: scrolled 252 - 100 = 152 pixels, line 12 is partly shown.
  Send(box, WM_VSCROLL, SB_BOTTOM);
  EXPECT_EQ(Send(box, EM_GETFIRSTVISIBLELINE), 12);
  Send(box, EM_LINESCROLL, 0, -5);
  EXPECT_EQ(Send(box, EM_GETFIRSTVISIBLELINE), 7);
  Send(box, WM_VSCROLL, SB_TOP);
  EXPECT_EQ(Send(box, EM_GETFIRSTVISIBLELINE), 0);
}

// Appends and insertions lay out only from their paragraph on; the lines come out as for
// the whole text at once.
TEST_F(RichEdit, LinesLaidOutPieceByPieceMatchTheWholeText) {
  HWND pieces = MakeBox(), whole = MakeBox();
  h.Run([&] { MoveWindow(whole, 10, 120, 200, 100, TRUE); });
  for (int i = 0; i < 6; ++i) Append(pieces, "aaaa bbbb cccc ", kRed);  // one paragraph that wraps
  Append(pieces, "\r\nshort\r\n", kRed);
  for (int i = 0; i < 3; ++i) Append(pieces, "dddd 汉字汉字 ", kRed);
  h.Run([&] {  // into the first paragraph: it wraps anew, the later ones move down
    SendMessageA(pieces, EM_SETSEL, 3, 3);
    SendMessageA(pieces, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("xxxxxxxxxx"));
  });
  const std::string text = Text(pieces);
  Send(whole, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  EXPECT_EQ(Send(pieces, EM_GETLINECOUNT), Send(whole, EM_GETLINECOUNT));
  EXPECT_EQ(Send(pieces, EM_GETLINECOUNT), 7);
  ASSERT_TRUE(h.WaitIdle());
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) ASSERT_EQ(h.WindowPixel(pieces, x, y), h.WindowPixel(whole, x, y)) << x << "," << y;
}

// The bar follows the appends at the next paint: a box filled piece by piece and scrolled
// to the bottom after each looks, bar and all, as a box given the same text at once.
TEST_F(RichEdit, BarAndViewAfterManyAppendsMatchTheWholeText) {
  HWND pieces = MakeBox(WS_VSCROLL), whole = MakeBox(WS_VSCROLL);
  h.Run([&] { MoveWindow(whole, 10, 120, 200, 100, TRUE); });
  std::string text;
  for (int i = 0; i < 30; ++i) {
    const std::string line = "line " + std::to_string(i) + (i % 3 ? " aaaa bbbb cccc dddd eeee ffff gggg\r\n" : "\r\n");
    text += line;
    Append(pieces, line.c_str(), kRed);
    Send(pieces, WM_VSCROLL, SB_BOTTOM);
  }
  Send(whole, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  Send(whole, WM_VSCROLL, SB_BOTTOM);
  ASSERT_EQ(Send(pieces, EM_GETFIRSTVISIBLELINE), Send(whole, EM_GETFIRSTVISIBLELINE));
  ASSERT_GT(Send(pieces, EM_GETFIRSTVISIBLELINE), 0);
  SCROLLINFO a{sizeof a, SIF_ALL}, b{sizeof b, SIF_ALL};
  ASSERT_TRUE(h.Call([&] { return GetScrollInfo(pieces, SB_VERT, &a) && GetScrollInfo(whole, SB_VERT, &b); }));
  EXPECT_EQ(a.nMax, b.nMax);
  EXPECT_EQ(a.nPage, b.nPage);
  EXPECT_EQ(a.nPos, b.nPos);
  ASSERT_TRUE(h.WaitIdle());
  int bar = 0;  // pixels of the bar that differ from the background
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) {
      ASSERT_EQ(h.WindowPixel(pieces, x, y), h.WindowPixel(whole, x, y)) << x << "," << y;
      bar += x >= 185 && h.WindowPixel(pieces, x, y) != kWhite;
    }
  EXPECT_GT(bar, 100);
}

// The same picture inserted again shares one copy; one that changed in between is a new
// picture, and removing one leaves the others that looked like it.
TEST_F(RichEdit, PicturesInsertedAgainKeepTheirOwnLook) {
  HWND box = MakeBox();
  auto paint = [&](HBITMAP picture, COLORREF colour) { Solid(picture, 10, 10, colour); };
  EXPECT_TRUE(h.Call([&] {
    HBITMAP picture = CreateCompatibleBitmap(nullptr, 10, 10);
    paint(picture, kGreen);
    BOOL inserted = RichEdit_InsertImage(box, picture) && RichEdit_InsertImage(box, picture);
    paint(picture, kBlue);  // the caller draws on its bitmap again
    inserted = inserted && RichEdit_InsertImage(box, picture);
    paint(picture, kGreen);
    inserted = inserted && RichEdit_InsertImage(box, picture);
    DeleteObject(picture);
    return inserted;
  }));
  EXPECT_EQ(Length(box, GTL_DEFAULT), 4);
  ASSERT_TRUE(h.WaitIdle());
  const COLORREF shown[] = {kGreen, kGreen, kBlue, kGreen};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(h.WindowPixel(box, 1 + 10 * i + 5, 5), shown[i]) << i;
  Send(box, EM_SETSEL, 0, 1);
  Send(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(""));
  ASSERT_TRUE(h.WaitIdle());
  const COLORREF left[] = {kGreen, kBlue, kGreen};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(h.WindowPixel(box, 1 + 10 * i + 5, 5), left[i]) << i;
}

TEST_F(RichEdit, PictureIsOneCharacterStandingOnTheBaseline) {
  HWND box = MakeBox();
  Append(box, "ab", kBlue);
  Send(box, EM_SETSEL, 1, 1);
  EXPECT_TRUE(h.Call([&] {
    HDC screen = GetDC(nullptr);
    HBITMAP picture = Solid(CreateCompatibleBitmap(screen, 10, 20), 10, 20, kGreen);
    ReleaseDC(nullptr, screen);
    const BOOL inserted = RichEdit_InsertImage(box, picture);
    DeleteObject(picture);  // the control keeps its own copy
    return inserted;
  }));
  EXPECT_EQ(Length(box, GTL_DEFAULT), 3);
  EXPECT_EQ(Selection(box).cpMin, 2);
  EXPECT_EQ(Text(box), "a b");
  ASSERT_TRUE(h.WaitIdle());
  // The line is as high as the picture over the baseline: "a" and "b" stand lower.
  EXPECT_EQ(h.WindowPixel(box, 7 + 5, 2), kGreen);
  EXPECT_EQ(h.WindowPixel(box, 1 + 3, 2), kWhite);
  EXPECT_EQ(h.WindowPixel(box, 1 + 3, 20 - 9 + 2), kBlue);
  EXPECT_EQ(h.WindowPixel(box, 17 + 3, 20 - 9 + 2), kBlue);
  // Select everything, then the caret at the end.
  Send(box, EM_SETSEL, 0, -1);
  EXPECT_EQ(Selection(box).cpMax, 3);
  Send(box, EM_SETSEL, static_cast<WPARAM>(-1), 0);
  EXPECT_EQ(Selection(box).cpMin, 3);
  EXPECT_EQ(Selection(box).cpMax, 3);
  // The program may replace everything; only a set limit cuts it.
  Send(box, EM_EXLIMITTEXT, 0, 4);
  Send(box, EM_SETSEL, 0, -1);
  Send(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("123456"));
  EXPECT_EQ(Text(box), "1234");
}

TEST_F(RichEdit, ReadOnlyBoxCopiesButTakesNoTypingAndReportsChangesOnlyWhenAsked) {
  HWND box = MakeBox(ES_READONLY);
  Append(box, "one\r\ntwo", kRed);
  EXPECT_TRUE(Commands().empty());
  Send(box, EM_SETEVENTMASK, 0, ENM_CHANGE);
  Append(box, "!", kRed);
  EXPECT_EQ(Commands(), (std::vector<Command>{{300, EN_CHANGE}}));
  h.Run([&] { SetFocus(box); });
  h.Type("zz");
  EXPECT_EQ(Text(box), "one\r\ntwo!");
  CtrlKey('A');
  CtrlKey('C');
  const std::string copied = h.Call([&] {
    std::string text;
    OpenClipboard(nullptr);
    if (HANDLE block = GetClipboardData(CF_TEXT)) {
      text = static_cast<const char*>(GlobalLock(block));
      GlobalUnlock(block);
    }
    CloseClipboard();
    return text;
  });
  EXPECT_EQ(copied, "one\r\ntwo!");
  CtrlKey('X');
  EXPECT_EQ(Text(box), "one\r\ntwo!");
}

}  // namespace
