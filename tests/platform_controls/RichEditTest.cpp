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
  // Appends go on from where the last layout stopped: a line that wraps at the first
  // character of an append (back at the blank before it), a taller start of the line (a
  // larger font, a picture) kept, then laid out afresh by a change of size.
  HWND growing = MakeBox();
  h.Run([&] {
    CHARFORMAT2A large{};
    large.cbSize = sizeof large;
    large.dwMask = CFM_SIZE;
    large.yHeight = 14 * 20;
    SendMessageA(growing, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&large));
    SendMessageA(growing, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("Big "));
    large.yHeight = 9 * 20;
    SendMessageA(growing, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&large));
    SendMessageA(growing, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("aaaa "));
  });
  Append(growing, "aaaa\r\n", kBlue);
  h.Run([&] {
    HBITMAP tall = Solid(CreateCompatibleBitmap(nullptr, 6, 30), 6, 30, kGreen);
    RichEdit_InsertImage(growing, tall);
    DeleteObject(tall);
  });
  for (int i = 0; i < 3; ++i) Append(growing, "aaaaaaaaa ", kRed);
  Append(growing, "cccccc", kRed);  // 33 characters fit: the line wraps at the blank before
  auto pixels = [&] {
    EXPECT_TRUE(h.WaitIdle());
    std::vector<COLORREF> all;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 200; ++x) all.push_back(h.WindowPixel(growing, x, y));
    return all;
  };
  const LRESULT lines = Send(growing, EM_GETLINECOUNT);
  const std::vector<COLORREF> appended = pixels();
  h.Run([&] {
    MoveWindow(growing, 10, 10, 150, 100, TRUE);
    MoveWindow(growing, 10, 10, 200, 100, TRUE);
  });
  EXPECT_EQ(Send(growing, EM_GETLINECOUNT), lines);
  EXPECT_EQ(lines, 3);
  EXPECT_TRUE(pixels() == appended);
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

// EM_INSERTPIECES against the messages of each piece in turn: the line limit before each
// piece (everything selected), and the same rules for stopping (a picture that cannot go
// in, a piece that changes nothing). Runs wrap, the bar comes in the middle of one, and a
// focused box and notifications see every piece: the boxes end with the same text, lines,
// bar, selection, format and pixels.
TEST_F(RichEdit, PiecesGoInAsTheirMessagesOneByOneWould) {
  auto oneByOne = [](HWND box, const std::vector<RICHEDITPIECE>& pieces, LONG lineLimit) {
    UINT done = 0;
    for (; done < pieces.size(); ++done) {
      if (lineLimit > 0 && SendMessageA(box, EM_GETLINECOUNT, 0, 0) >= lineLimit) SendMessageA(box, EM_SETSEL, 0, -1);
      const RICHEDITPIECE& piece = pieces[done];
      if (piece.format) SendMessageA(box, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(piece.format));
      if (!piece.text) {
        if (!RichEdit_InsertImage(box, piece.picture)) break;
        continue;
      }
      CHARRANGE selection{};
      SendMessageA(box, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
      const std::string text(piece.text, piece.length);
      SendMessageA(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
      if (text.empty() && selection.cpMin == selection.cpMax) return done + 1;  // nothing changed
    }
    return done;
  };
  auto whole = [&](HWND box) {
    return h.Call([&] {
      std::string text(static_cast<size_t>(SendMessageA(box, WM_GETTEXTLENGTH, 0, 0)) + 1, '\0');
      text.resize(static_cast<size_t>(GetWindowTextA(box, text.data(), static_cast<int>(text.size()))));
      return text;
    });
  };
  HWND single = MakeBox(WS_VSCROLL), batched = MakeBox(WS_VSCROLL);
  h.Run([&] { MoveWindow(batched, 10, 120, 200, 100, TRUE); });
  HBITMAP green = nullptr, tall = nullptr;
  h.Run([&] {
    green = Solid(CreateCompatibleBitmap(nullptr, 10, 10), 10, 10, kGreen);
    tall = Solid(CreateCompatibleBitmap(nullptr, 8, 20), 8, 20, kBlue);
  });
  CHARFORMAT2A blue{}, red{};
  blue.cbSize = red.cbSize = sizeof(CHARFORMAT2A);
  blue.dwMask = red.dwMask = CFM_COLOR;
  blue.crTextColor = kBlue;
  red.crTextColor = kRed;
  auto text = [](const char* t, const CHARFORMAT2A* format) { return RICHEDITPIECE{t, std::strlen(t), nullptr, format}; };
  auto picture = [](HBITMAP bitmap) { return RICHEDITPIECE{nullptr, 0, bitmap, nullptr}; };
  const std::vector<RICHEDITPIECE> line = {
      text("name:  ", &blue), text("aaaa bbbb 汉字", &red), picture(green), text("cccc dddd eeee ffff gggg", &red),
      picture(tall),          picture(green),               text("hh\r\n", &red)};
  // Rows of 33 characters, two lines each once the bar has come (after the eighth row, 108
  // pixels): the text holds 17 lines before the ninth, and starts again with it.
  const std::string full = std::string(33, 'a') + "\r\n";
  const std::vector<RICHEDITPIECE> rows(12, text(full.c_str(), &red));
  EXPECT_EQ(h.Call([&] { return oneByOne(single, rows, 12); }), 12u);
  EXPECT_EQ(h.Call([&] { return RichEdit_InsertPieces(batched, rows.data(), 12, 12); }), 12u);
  EXPECT_EQ(whole(batched), full + full + full + full);
  EXPECT_EQ(whole(single), whole(batched));
  const struct {
    std::vector<RICHEDITPIECE> pieces;
    UINT done;
  } runs[] = {
      {line, 7},
      {line, 7},
      {line, 7},
      {{text("xyz", nullptr), picture(nullptr), text("never", &red)}, 1},
      {{picture(green), text("", &blue), picture(tall)}, 2},
      {line, 7},
  };
  for (const auto& run : runs) {
    const UINT count = static_cast<UINT>(run.pieces.size());
    EXPECT_EQ(h.Call([&] { return oneByOne(single, run.pieces, 0); }), run.done);
    EXPECT_EQ(h.Call([&] { return RichEdit_InsertPieces(batched, run.pieces.data(), count); }), run.done);
  }
  // The limit reached in the middle of a run: the text starts again there.
  const LONG lines = static_cast<LONG>(Send(single, EM_GETLINECOUNT));
  EXPECT_EQ(h.Call([&] { return oneByOne(single, line, lines + 1); }), 7u);
  EXPECT_EQ(h.Call([&] { return RichEdit_InsertPieces(batched, line.data(), 7, lines + 1); }), 7u);
  EXPECT_LT(Send(batched, EM_GETLINECOUNT), lines);
  // At the selection, not at the end.
  Send(single, EM_SETSEL, 3, 3);
  Send(batched, EM_SETSEL, 3, 3);
  EXPECT_EQ(h.Call([&] { return oneByOne(single, line, 0); }), 7u);
  EXPECT_EQ(h.Call([&] { return RichEdit_InsertPieces(batched, line.data(), 7); }), 7u);
  auto same = [&] {
    EXPECT_EQ(whole(single), whole(batched));
    EXPECT_EQ(Send(single, EM_GETLINECOUNT), Send(batched, EM_GETLINECOUNT));
    EXPECT_EQ(Selection(single).cpMin, Selection(batched).cpMin);
    EXPECT_EQ(Send(single, EM_GETFIRSTVISIBLELINE), Send(batched, EM_GETFIRSTVISIBLELINE));
    SCROLLINFO a{sizeof a, SIF_ALL}, b{sizeof b, SIF_ALL};
    ASSERT_TRUE(h.Call([&] { return GetScrollInfo(single, SB_VERT, &a) && GetScrollInfo(batched, SB_VERT, &b); }));
    EXPECT_EQ(a.nMax, b.nMax);
    EXPECT_EQ(a.nPage, b.nPage);
    EXPECT_EQ(a.nPos, b.nPos);
    CHARFORMAT2A fa{}, fb{};
    fa.cbSize = fb.cbSize = sizeof(CHARFORMAT2A);
    Send(single, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&fa));
    Send(batched, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&fb));
    EXPECT_EQ(fa.crTextColor, fb.crTextColor);
    ASSERT_TRUE(h.WaitIdle());
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 200; ++x) ASSERT_EQ(h.WindowPixel(single, x, y), h.WindowPixel(batched, x, y)) << x << "," << y;
  };
  same();
  Send(single, WM_VSCROLL, SB_BOTTOM);
  Send(batched, WM_VSCROLL, SB_BOTTOM);
  same();
  // Focused, and telling of every change: each piece is seen as it goes in.
  for (HWND box : {single, batched}) Send(box, EM_SETEVENTMASK, 0, ENM_CHANGE);
  ClearRecord();
  EXPECT_EQ(h.Call([&] { return oneByOne(single, line, 0); }), 7u);
  const size_t changes = Commands().size();
  ClearRecord();
  EXPECT_EQ(h.Call([&] { return RichEdit_InsertPieces(batched, line.data(), 7); }), 7u);
  EXPECT_EQ(Commands().size(), changes);
  EXPECT_EQ(changes, 7u);
  for (HWND box : {single, batched}) {
    Send(box, EM_SETEVENTMASK, 0, 0);
    h.Run([&] { SetFocus(box); });
    Send(box, WM_VSCROLL, SB_TOP);
  }
  h.Run([&] { SetFocus(single); });
  EXPECT_EQ(h.Call([&] { return oneByOne(single, line, 0); }), 7u);
  h.Run([&] { SetFocus(batched); });
  EXPECT_EQ(h.Call([&] { return RichEdit_InsertPieces(batched, line.data(), 7); }), 7u);
  h.Run([&] { SetFocus(parent); });
  same();
  // Full before every piece: each replaces the text in its own colour.
  const std::vector<RICHEDITPIECE> again = {text("xx", &red), text("yy\r\nzz", &blue)};
  EXPECT_EQ(h.Call([&] { return oneByOne(single, again, 1); }), 2u);
  EXPECT_EQ(h.Call([&] { return RichEdit_InsertPieces(batched, again.data(), 2, 1); }), 2u);
  EXPECT_EQ(whole(batched), "yy\r\nzz");
  same();
  ASSERT_TRUE(h.WaitIdle());
  EXPECT_EQ(h.WindowPixel(batched, 1 + 3, 12 + 6), kBlue);
  h.Run([&] {
    DeleteObject(green);
    DeleteObject(tall);
  });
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
