// The edit control: password masking, digits only, the byte limit with GBK text, caret
// keys and selection, clipboard keys, notifications and colours, multi-line fields.

#include <cstring>

#include "ControlFixture.h"
#include "platform/user/Clipboard.h"

namespace {

using ctltest::Command;
using ctltest::ControlTest;

class Edit : public ControlTest {
 protected:
  // A focused field at (10, 10), 200 x 20, id 100.
  HWND Field(DWORD style, const char* text = "") {
    HWND edit = Make(WC_EDITA, style, RECT{10, 10, 210, 30}, 100, text);
    h.Run([&] { SetFocus(edit); });
    return edit;
  }
  std::pair<DWORD, DWORD> Selection(HWND edit) {
    DWORD a = 0, b = 0;
    Send(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    return {a, b};
  }
  std::string Clipboard() {
    return h.Call([&] {
      std::string text;
      if (!OpenClipboard(nullptr)) return std::string("<busy>");
      if (HANDLE block = GetClipboardData(CF_TEXT)) {
        text = static_cast<const char*>(GlobalLock(block));
        GlobalUnlock(block);
      }
      CloseClipboard();
      return text;
    });
  }
  void SetClipboard(const std::string& text) {
    h.Run([&] {
      ASSERT_TRUE(OpenClipboard(parent));
      EmptyClipboard();
      HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
      std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
      GlobalUnlock(block);
      SetClipboardData(CF_TEXT, block);
      CloseClipboard();
    });
  }
};

TEST_F(Edit, PasswordFieldShowsOneMaskPerCharacterAndKeepsItsTextOffTheClipboard) {
  HWND edit = Field(ES_PASSWORD | ES_AUTOHSCROLL);
  h.Type("a b汉");
  EXPECT_EQ(Text(edit), "a b汉");
  EXPECT_EQ(Send(edit, EM_GETPASSWORDCHAR), '*');
  // The clipboard is the process's: what an earlier test left there must stay.
  SetClipboard("earlier");
  ASSERT_TRUE(h.WaitIdle());
  // Text starts 2 pixels in and is centred vertically: four masks of 6 pixels, the blank
  // and the double-byte character included.
  EXPECT_EQ(h.WindowPixel(edit, 11, 10), RGB(0, 0, 0));
  EXPECT_EQ(h.WindowPixel(edit, 23, 10), RGB(0, 0, 0));
  EXPECT_EQ(h.WindowPixel(edit, 29, 10), RGB(255, 255, 255));
  CtrlKey('A');
  CtrlKey('C');
  CtrlKey('X');
  EXPECT_EQ(Clipboard(), "earlier");
  EXPECT_EQ(Text(edit), "a b汉");
  // Without a mask character the text shows as it is: the blank is blank.
  Send(edit, EM_SETPASSWORDCHAR, 0);
  Send(edit, EM_SETSEL, 0, 0);
  ASSERT_TRUE(h.WaitIdle());
  EXPECT_EQ(h.WindowPixel(edit, 11, 10), RGB(255, 255, 255));
  EXPECT_EQ(h.Call([&] { return GetWindowLongA(edit, GWL_STYLE) & ES_PASSWORD; }), 0);
}

TEST_F(Edit, NumberFieldTakesTypedDigitsOnly) {
  HWND edit = Field(ES_NUMBER);
  h.Type("1a2-3汉4");
  EXPECT_EQ(Text(edit), "1234");
  // The program may still put anything there.
  Send(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("x"));
  EXPECT_EQ(Text(edit), "1234x");
}

TEST_F(Edit, LimitCountsBytesAndNeverSplitsADoubleByteCharacter) {
  HWND edit = Field(ES_AUTOHSCROLL);
  Send(edit, EM_LIMITTEXT, 5);
  EXPECT_EQ(Send(edit, EM_GETLIMITTEXT), 5);
  ClearRecord();
  h.Type("ab汉字");
  EXPECT_EQ(Text(edit), "ab汉");  // 4 bytes; the next character would need 6
  EXPECT_EQ(Commands().back(), (Command{100, EN_MAXTEXT}));
  h.Type("c");
  EXPECT_EQ(Text(edit), "ab汉c");
  // A paste is cut the same way.
  Send(edit, EM_SETSEL, 0, 1);
  SetClipboard("字z");
  CtrlKey('V');
  EXPECT_EQ(Text(edit), "b汉c");  // with "a" gone one byte is free: "字" needs two
  Send(edit, EM_SETSEL, 0, 0);
  SetClipboard("z字");
  CtrlKey('V');
  EXPECT_EQ(Text(edit), "zb汉c");
  // Positions inside a double-byte character snap to its lead byte.
  Send(edit, EM_SETSEL, 3, 4);
  EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{2, 4}));
  // The program's own text is not limited.
  Send(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("0123456789"));
  EXPECT_EQ(Text(edit), "0123456789");
}

TEST_F(Edit, CaretKeysStepOverWholeCharactersAndShiftExtendsTheSelection) {
  HWND edit = Field(ES_AUTOHSCROLL, "a汉b c");
  h.Key(VK_HOME);
  h.Key(VK_RIGHT);
  EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{1, 1}));
  h.Key(VK_RIGHT);
  EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{3, 3}));
  ShiftKey(VK_LEFT);
  EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{1, 3}));
  h.Key(VK_BACK);
  EXPECT_EQ(Text(edit), "ab c");
  ShiftKey(VK_END);
  EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{1, 4}));
  h.Key(VK_LEFT);  // collapses to the start of the selection
  EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{1, 1}));
  h.Key(VK_DELETE);
  EXPECT_EQ(Text(edit), "a c");
  // The mouse: a click puts the caret at the nearest boundary, a drag selects, a double
  // click takes the word.
  h.Click(edit, POINT{2 + 6 + 4, 10});  // past the middle of the second character
  EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{2, 2}));
  h.MoveTo(edit, POINT{3, 10});
  h.Press();
  h.MoveTo(edit, POINT{2 + 6 * 2 + 1, 10});
  h.Release();
  EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{0, 2}));
}

TEST_F(Edit, SingleLineFieldScrollsToKeepTheCaretInView) {
  // 64 pixels less the margins show 10 characters.
  HWND edit = Make(WC_EDITA, ES_AUTOHSCROLL, RECT{10, 10, 74, 30}, 3);
  h.Run([&] { SetFocus(edit); });
  h.Type("abcdefghijklmnopqrst");
  const LRESULT first = Send(edit, EM_GETFIRSTVISIBLELINE);
  EXPECT_GE(first, 10);  // the caret at the end is in view
  EXPECT_LE(first, 11);
  h.Key(VK_HOME);
  EXPECT_EQ(Send(edit, EM_GETFIRSTVISIBLELINE), 0);
  ASSERT_TRUE(h.WaitIdle());
  EXPECT_EQ(h.WindowPixel(edit, 2 + 3, 10), RGB(0, 0, 0));  // "a" shows again
}

TEST_F(Edit, ClipboardKeysAndMessages) {
  HWND edit = Field(ES_AUTOHSCROLL, "hello world");
  CtrlKey('A');
  CtrlKey('C');
  EXPECT_EQ(Clipboard(), "hello world");
  h.Key(VK_END);
  CtrlKey('V');
  EXPECT_EQ(Text(edit), "hello worldhello world");
  Send(edit, EM_SETSEL, 0, 6);
  CtrlKey('X');
  EXPECT_EQ(Clipboard(), "hello ");
  EXPECT_EQ(Text(edit), "worldhello world");
  Send(edit, EM_SETSEL, 5, -1);
  Send(edit, WM_CLEAR);
  EXPECT_EQ(Text(edit), "world");
  // A single-line field pastes the first line only.
  SetClipboard("one\r\ntwo");
  Send(edit, WM_PASTE);
  EXPECT_EQ(Text(edit), "worldone");
  // Read-only: copying still works, changing does not.
  Send(edit, EM_SETREADONLY, TRUE);
  CtrlKey('A');
  CtrlKey('C');
  EXPECT_EQ(Clipboard(), "worldone");
  CtrlKey('V');
  CtrlKey('X');
  h.Type("z");
  Send(edit, WM_CLEAR);
  EXPECT_EQ(Text(edit), "worldone");
}

TEST_F(Edit, NotifiesItsParentAndTakesItsColoursFromIt) {
  std::vector<UINT> colourMessages;
  h.Run([&] {
    host.hook = [&](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
      if (m != WM_CTLCOLOREDIT && m != WM_CTLCOLORSTATIC) return std::nullopt;
      colourMessages.push_back(m);
      SetTextColor(reinterpret_cast<HDC>(w), RGB(0, 0, 255));
      SetBkColor(reinterpret_cast<HDC>(w), RGB(255, 0, 0));
      static HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
      return reinterpret_cast<LRESULT>(red);
    };
  });
  HWND edit = Make(WC_EDITA, ES_AUTOHSCROLL, RECT{10, 10, 210, 30}, 7);
  HWND other = Make(WC_EDITA, 0, RECT{10, 40, 210, 60}, 8);
  h.Run([&] { SetFocus(edit); });
  h.Type("x");
  Send(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("y"));
  h.Run([&] { SetFocus(other); });
  EXPECT_EQ(Commands(), (std::vector<Command>{{7, EN_SETFOCUS}, {7, EN_UPDATE}, {7, EN_CHANGE}, {7, EN_UPDATE},
                                              {7, EN_CHANGE}, {7, EN_KILLFOCUS}, {8, EN_SETFOCUS}}));
  ASSERT_TRUE(h.WaitIdle());
  EXPECT_EQ(h.WindowPixel(edit, 100, 2), RGB(255, 0, 0));  // the parent's brush
  EXPECT_EQ(h.WindowPixel(edit, 5, 10), RGB(0, 0, 255));   // "y" in the parent's text colour
  EXPECT_EQ(h.Call([&] { return colourMessages.back(); }), WM_CTLCOLOREDIT);
  // Read-only and disabled fields ask with WM_CTLCOLORSTATIC.
  EXPECT_EQ(h.Call([&] {
    colourMessages.clear();
    SendMessageA(edit, EM_SETREADONLY, TRUE, 0);
    UpdateWindow(edit);
    return colourMessages;
  }), std::vector<UINT>{WM_CTLCOLORSTATIC});
}

TEST_F(Edit, MultiLineFieldBreaksWrapsAndScrollsToTheCaret) {
  // 10 characters per line (64 pixels less 2 margins on each side is 60), 2 lines shown.
  HWND edit = Make(WC_EDITA, ES_MULTILINE | ES_WANTRETURN, RECT{10, 10, 74, 10 + 1 + 24}, 5);
  h.Run([&] { SetFocus(edit); });
  h.Type("one");
  h.Key(VK_RETURN);
  h.Type("two");
  EXPECT_EQ(Text(edit), "one\r\ntwo");
  EXPECT_EQ(Send(edit, EM_GETLINECOUNT), 2);
  EXPECT_EQ(Send(edit, EM_GETFIRSTVISIBLELINE), 0);
  h.Key(VK_RETURN);
  h.Type("abcdefghij klm");  // wraps after the blank
  EXPECT_EQ(Send(edit, EM_GETLINECOUNT), 4);
  EXPECT_EQ(Send(edit, EM_GETFIRSTVISIBLELINE), 2);  // the caret's line is the last shown
  // Up keeps the column: from the end of "klm" to the same place in "abcdefghij ".
  h.Key(VK_UP);
  EXPECT_EQ(h.Call([&] {
    DWORD a = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&a), 0);
    return a;
  }), 10u + 3u);
  // Backspace at a line start removes the whole line break.
  Send(edit, EM_SETSEL, 5, 5);
  h.Key(VK_BACK);
  EXPECT_EQ(Text(edit), "onetwo\r\nabcdefghij klm");
  Send(edit, EM_LINESCROLL, 0, -5);
  EXPECT_EQ(Send(edit, EM_GETFIRSTVISIBLELINE), 0);
}

}  // namespace
