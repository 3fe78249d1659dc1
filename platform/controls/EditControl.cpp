/*
 * Implements a single-line and multi-line text field over one string of GBK bytes. Handle turns
 * window messages into edits, caret moves and scrolling; typing, pasting, cutting and
 * EM_REPLACESEL all end in ReplaceSelection, which changes text_ and then refreshes what depends
 * on it. The selection lies between the byte offsets anchor_ and active_, which are equal when
 * nothing is selected, and the caret stands at active_. Layout has to run after a change of text,
 * font or width and before scrolling, caret placement, hit testing or painting, because these read
 * lines_.
 */
#include "platform/controls/EditControl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/controls/GbkText.h"
#include "platform/kernel/Dbcs.h"
#include "platform/kernel/Crt.h"
#include "platform/user/Caret.h"
#include "platform/user/Clipboard.h"

namespace platform::controls {

namespace {

constexpr int kMargin = 2;
constexpr int kVkF4 = 0x73;

bool Blank(char c) { return c == ' ' || c == '\t'; }

// Lone line feeds become "\r\n", the line end of multi-line fields.
std::string WithCrLf(const std::string& text) {
  // "a\nb" becomes "a\r\nb", while "a\r\nb" stays as it is because the preceding '\r' is seen. A
  // lone '\r' is copied unchanged.
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

}  // namespace

// Wrapping and horizontal scrolling exclude each other: a field that wraps ignores xOffset_ in
// LineOrigin and leaves ScrollToCaret before the sideways part.
bool EditControl::Wraps() const { return Multiline() && !(Style() & (ES_AUTOHSCROLL | WS_HSCROLL)); }

size_t EditControl::MaxLimit() const { return Multiline() ? 0xFFFFFFFFu : 0x7FFFFFFEu; }

LRESULT EditControl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      KeepCreationParent(reinterpret_cast<const CREATESTRUCTA*>(lParam));
      // OnCreate fills lines_ here, ahead of the default handling, so later messages can rely on
      // at least one line being present.
      OnCreate(reinterpret_cast<const CREATESTRUCTA*>(lParam));
      return Default(message, wParam, lParam);
    case WM_SETTEXT:
      SetText(reinterpret_cast<const char*>(lParam));
      return TRUE;
    case WM_GETTEXT: {
      char* buffer = reinterpret_cast<char*>(lParam);
      if (!buffer || wParam == 0) return 0;
      // One byte of the caller's buffer is reserved for the terminator, which the returned length
      // does not count. With wParam 1 the text is empty and only the zero is written.
      const size_t n = GbkText::Fit(text_, static_cast<size_t>(wParam) - 1);
      std::memcpy(buffer, text_.data(), n);
      buffer[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(text_.size());
    case WM_SETFONT: {
      // The redraw flag is passed on as 0 and honoured at the end of this case, once the layout
      // matches the new font.
      Control::Handle(message, wParam, 0);
      // Cached widths belong to the old font and would give wrong line breaks and caret positions
      // if they survived into Layout.
      widths_.clear();
      lineHeight_ = LineHeight();
      Layout();
      if (Focused()) {
        // A caret keeps the height it was created with, so a focused field needs a new one for the
        // new line height. UpdateCaret then puts it in place.
        CreateCaret(Hwnd(), nullptr, 1, lineHeight_);
        ShowCaret(Hwnd());
      }
      ScrollToCaret();
      UpdateCaret();
      UpdateScrollBar();
      if (LOWORD(lParam)) Invalidate();
      return 0;
    }
    case WM_SIZE:
      // Layout goes first because a new width can move the line breaks, and with them the line
      // that ScrollToCaret looks for.
      Layout();
      ScrollToCaret();
      UpdateScrollBar();
      UpdateCaret();
      Invalidate();
      return 0;
    case WM_ENABLE:
    case WM_STYLECHANGED:
      Invalidate();
      return 0;
    case WM_ERASEBKGND: return 1;  // the whole field is painted in WM_PAINT
    case WM_PAINT: OnPaint(); return 0;
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      // Enter and Escape close an open drop-down list instead of the dialog.
      if (comboChild_ && SendMessageA(GetParent(Hwnd()), CB_GETDROPPEDSTATE, 0, 0)) code |= DLGC_WANTALLKEYS;
      if (Multiline()) {
        code |= DLGC_WANTALLKEYS;
        // The dialog manager passes the key message in lParam. For Tab, Escape, and Enter without
        // ES_WANTRETURN the field gives up its claim on all keys, so the dialog can use them to
        // move the focus or press a button.
        const auto* msg = reinterpret_cast<const MSG*>(lParam);
        if (msg && msg->message == WM_KEYDOWN &&
            (msg->wParam == VK_TAB || msg->wParam == VK_ESCAPE || (msg->wParam == VK_RETURN && !HasStyle(ES_WANTRETURN))))
          code &= ~DLGC_WANTALLKEYS;
      }
      return code;
    }
    case WM_SETFOCUS:
      CreateCaret(Hwnd(), nullptr, 1, lineHeight_);
      UpdateCaret();
      ShowCaret(Hwnd());
      Invalidate();
      Command(EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // Half of a double-byte character must not wait for the next focus, where it would pair with
      // an unrelated key.
      pendingLead_ = 0;
      DestroyCaret();
      Invalidate();
      Command(EN_KILLFOCUS);
      return 0;
    case WM_CHAR: return OnChar(static_cast<unsigned char>(wParam));
    case WM_KEYDOWN: OnKeyDown(static_cast<int>(wParam)); return 0;
    case WM_SYSKEYDOWN:
      // Alt+Up and Alt+Down in a combo box's field belong to the combo box, so they are sent on
      // with their original parameters.
      if (comboChild_ && (wParam == VK_UP || wParam == VK_DOWN))
        return SendMessageA(GetParent(Hwnd()), message, wParam, lParam);
      return Default(message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      OnMouse(message, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, wParam);
      return 0;
    case WM_CAPTURECHANGED: tracking_ = false; return 0;
    case WM_MOUSEWHEEL:
      if (!Multiline()) return Default(message, wParam, lParam);
      // A full wheel notch scrolls three lines: a delta of 240 gives n = 6 and six SB_LINEUP
      // steps, a delta of -120 gives three SB_LINEDOWN steps.
      for (int n = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3; n != 0; n += n > 0 ? -1 : 1)
        OnScroll(n > 0 ? SB_LINEUP : SB_LINEDOWN);
      return 0;
    case WM_VSCROLL:
      if (!Multiline()) return 0;
      if (LOWORD(wParam) == SB_THUMBTRACK || LOWORD(wParam) == SB_THUMBPOSITION) {
        // The thumb position is stored unchecked; OnScroll(-1) matches no scroll code and only
        // clamps it and refreshes the view.
        firstLine_ = HIWORD(wParam);
        OnScroll(-1);
      } else {
        OnScroll(LOWORD(wParam));
      }
      return 0;
    case WM_CLEAR:
      if (!ReadOnly() && anchor_ != active_) ReplaceSelection("", true);
      return 0;
    case WM_CUT:
      // The text is removed only after Copy returned true, so a masked field, an empty selection
      // or a clipboard that cannot be opened leaves it untouched. A read-only field does not even
      // copy.
      if (!ReadOnly() && Copy()) ReplaceSelection("", true);
      return 0;
    case WM_COPY: Copy(); return 0;
    case WM_PASTE: Paste(); return 0;
    case EM_GETSEL: {
      const auto a = static_cast<DWORD>(SelMin()), b = static_cast<DWORD>(SelMax());
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = a;
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = b;
      // The packed result has 16 bits for each end. Beyond 65535 it is -1, and the caller has to
      // use the values written through the pointers.
      return (a > 0xFFFF || b > 0xFFFF) ? -1 : MAKELONG(a, b);
    }
    case EM_SETSEL: {
      const auto start = static_cast<long long>(static_cast<int>(wParam));
      const auto end = static_cast<long long>(static_cast<int>(lParam));
      // A start of -1 drops the selection and leaves the caret where it is.
      if (start == -1) {
        Select(active_, active_);
      } else {
        auto clampTo = [&](long long v) {
          // A negative or too large position means the end of the text, so the usual pair 0 and -1
          // selects everything. Other positions go through Snap because a caller counts bytes and
          // may point into a double-byte character.
          if (v < 0 || v > static_cast<long long>(text_.size())) return text_.size();
          return GbkText::Snap(text_, static_cast<size_t>(v));
        };
        Select(clampTo(start), clampTo(end));
      }
      ScrollToCaret();
      UpdateCaret();
      UpdateScrollBar();
      Invalidate();
      return 0;
    }
    case EM_REPLACESEL: {
      const char* text = reinterpret_cast<const char*>(lParam);
      ReplaceSelection(text ? text : "", true);
      return 0;
    }
    // A limit of 0 stands for the largest one. The limit counts bytes and applies to insertions in
    // ReplaceSelection; text set by SetText is not shortened.
    case EM_LIMITTEXT: limit_ = wParam == 0 ? MaxLimit() : std::min<size_t>(wParam, MaxLimit()); return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(limit_);
    case EM_SETPASSWORDCHAR:
      if (Multiline()) return 0;
      password_ = static_cast<char>(wParam);
      SetWindowLongA(Hwnd(), GWL_STYLE, static_cast<LONG>(password_ ? (Style() | ES_PASSWORD) : (Style() & ~ES_PASSWORD)));
      // The password character changes what CharWidth measures, so the layout and the scroll
      // offset are worked out again.
      widths_.clear();
      Layout();
      ScrollToCaret();
      UpdateCaret();
      Invalidate();
      return 0;
    case EM_GETPASSWORDCHAR: return static_cast<unsigned char>(password_);
    case EM_SETREADONLY:
      SetWindowLongA(Hwnd(), GWL_STYLE, static_cast<LONG>(wParam ? (Style() | ES_READONLY) : (Style() & ~ES_READONLY)));
      Invalidate();
      return TRUE;
    case EM_GETMODIFY: return modified_ ? TRUE : FALSE;
    case EM_SETMODIFY: modified_ = wParam != 0; return 0;
    case EM_GETLINECOUNT: return Multiline() ? static_cast<LRESULT>(lines_.size()) : 1;
    case EM_GETFIRSTVISIBLELINE: {
      if (Multiline()) return firstLine_;
      ClientDC dc(Hwnd(), Font());
      // For a single-line field the answer is a character position rather than a line: the first
      // character that starts at or to the right of the scroll offset. lines_[0] starts at 0, so x
      // can be indexed with text positions.
      const std::vector<int> x = LineOffsets(dc.dc(), lines_[0]);
      for (size_t i = 0; i < text_.size(); i = GbkText::Next(text_, i))
        if (x[i] >= xOffset_) return static_cast<LRESULT>(i);
      return static_cast<LRESULT>(text_.size());
    }
    case EM_LINESCROLL:
      if (!Multiline()) return FALSE;
      firstLine_ += static_cast<int>(lParam);
      // The horizontal amount is counted in characters and turned into pixels with the width of
      // the text's first character, or of 'x' in an empty unmasked field. At 7 pixels a wParam of
      // 3 moves the view by 21.
      if (!Wraps()) xOffset_ = std::max(0, xOffset_ + static_cast<int>(static_cast<int>(wParam)) * CharWidth(nullptr, 0));
      OnScroll(-1);
      return TRUE;
    case EM_SCROLLCARET:
      ScrollToCaret();
      UpdateCaret();
      UpdateScrollBar();
      Invalidate();
      return TRUE;
    default: return Control::Handle(message, wParam, lParam);
  }
}

void EditControl::OnCreate(const CREATESTRUCTA* cs) {
  // The window name can be a resource number instead of a pointer, and reading that as a string
  // would crash.
  if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) text_ = cs->lpszName;
  // The style alone gives '*' as the mask; EM_SETPASSWORDCHAR can replace it later. Multi-line
  // fields are not masked by the style.
  if ((Style() & ES_PASSWORD) && !Multiline()) password_ = '*';
  char parentClass[32] = {};
  if (HWND parent = GetParent(Hwnd())) GetClassNameA(parent, parentClass, sizeof parentClass);
  // Whether the parent is a combo box is decided once, by its class name without regard to case;
  // the key handling relies on this flag afterwards.
  comboChild_ = lstrcmpiA(parentClass, WC_COMBOBOXA) == 0;
  lineHeight_ = LineHeight();
  Layout();
}

// Replaces the whole text and starts afresh: caret and view at the beginning, the modified flag
// cleared, a waiting lead byte dropped. A null pointer counts as empty text.
void EditControl::SetText(const char* text) {
  text_ = text ? text : "";
  anchor_ = active_ = 0;
  xOffset_ = 0;
  firstLine_ = 0;
  modified_ = false;
  pendingLead_ = 0;
  Layout();
  UpdateCaret();
  UpdateScrollBar();
  // A multi-line field does not report text that the program set.
  if (Multiline()) {
    Invalidate();
  } else {
    NotifyChange();
  }
}

// EN_UPDATE goes out before the new text is drawn and EN_CHANGE after it. UpdateWindow forces the
// paint in between instead of leaving it to the message loop.
void EditControl::NotifyChange() {
  Command(EN_UPDATE);
  Invalidate();
  UpdateWindow(Hwnd());
  Command(EN_CHANGE);
}

// The common path of all edits: an empty text deletes the selection, an empty selection inserts at
// the caret. Returns false if there was nothing to do, in which case text_, the modified flag and
// the selection stay as they were.
bool EditControl::ReplaceSelection(std::string text, bool notify) {
  const size_t a = SelMin(), b = SelMax();
  const size_t remaining = text_.size() - (b - a);
  // The selected bytes are about to go, so they count as free. With a limit of 10, 8 bytes of text
  // and 2 of them selected, 6 remain and 4 may be inserted. Text set beyond the limit gives 0
  // instead of wrapping round.
  const size_t room = limit_ > remaining ? limit_ - remaining : 0;
  bool cut = false;
  if (text.size() > room) {
    text.resize(GbkText::Fit(text, room));
    cut = true;
  }
  if (a == b && text.empty()) {
    // The field was full and nothing could go in, so the parent hears about the limit but gets no
    // change notification.
    if (cut && notify) Command(EN_MAXTEXT);
    return false;
  }
  // Everything below depends on this order: the caret goes behind the inserted text, Layout
  // rebuilds the lines, and only then can scrolling and the caret use them. The parent is told
  // last, when the field is consistent again.
  text_.replace(a, b - a, text);
  anchor_ = active_ = a + text.size();
  modified_ = true;
  preferredX_ = -1;
  Layout();
  ScrollToCaret();
  UpdateCaret();
  UpdateScrollBar();
  if (notify) {
    NotifyChange();
    if (cut) Command(EN_MAXTEXT);
  } else {
    Invalidate();
  }
  return true;
}

void EditControl::Select(size_t anchor, size_t active) {
  anchor_ = std::min(anchor, text_.size());
  active_ = std::min(active, text_.size());
  // A caret set by other means than moving up or down forgets the remembered column; -1 stands for
  // none.
  preferredX_ = -1;
}

void EditControl::MoveCaret(size_t pos, bool extend) {
  active_ = std::min(pos, text_.size());
  preferredX_ = -1;
  // Leaving anchor_ in place is what extends a selection; otherwise it follows the caret and the
  // selection collapses.
  if (!extend) anchor_ = active_;
  ScrollToCaret();
  UpdateCaret();
  UpdateScrollBar();
  Invalidate();
}

bool EditControl::Copy() const {
  // A password never leaves its field.
  if (Masked() || anchor_ == active_) return false;
  const std::string part = text_.substr(SelMin(), SelMax() - SelMin());
  if (!OpenClipboard(Hwnd())) return false;
  EmptyClipboard();
  // CF_TEXT is zero-terminated and needs a movable block, hence the extra byte and GMEM_MOVEABLE.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, part.size() + 1);
  if (void* p = GlobalLock(block)) {
    std::memcpy(p, part.c_str(), part.size() + 1);
    GlobalUnlock(block);
    // Once the clipboard has accepted the block it belongs to the system and must not be freed
    // here.
    SetClipboardData(CF_TEXT, block);
  } else {
    GlobalFree(block);
  }
  CloseClipboard();
  return true;
}

void EditControl::Paste() {
  if (ReadOnly() || !OpenClipboard(Hwnd())) return;
  std::string text;
  if (HANDLE block = GetClipboardData(CF_TEXT)) {
    if (const char* p = static_cast<const char*>(GlobalLock(block))) {
      // The block may be larger than its text or lack the terminator, so the search for the end
      // stops at the block's size.
      text.assign(p, strnlen(p, GlobalSize(block)));
      GlobalUnlock(block);
    }
  }
  // The clipboard is closed before the insertion, since the insertion notifies the parent, whose
  // handler may want the clipboard itself.
  CloseClipboard();
  if (Multiline()) {
    text = WithCrLf(text);
  } else if (const size_t lineEnd = text.find_first_of("\r\n"); lineEnd != std::string::npos) {
    text.resize(lineEnd);  // a single-line field takes the first line
  }
  ReplaceSelection(text, true);
}

LRESULT EditControl::OnChar(unsigned char c) {
  switch (c) {
    case 0x01:  // Ctrl+A
      Select(0, text_.size());
      MoveCaret(text_.size(), true);
      return 0;
    // The clipboard keys are sent as messages to the field's own window, so a subclass that
    // handles WM_COPY, WM_PASTE or WM_CUT sees them too. They come before the read-only check
    // because copying remains allowed there.
    case 0x03: SendMessageA(Hwnd(), WM_COPY, 0, 0); return 0;   // Ctrl+C
    case 0x16: SendMessageA(Hwnd(), WM_PASTE, 0, 0); return 0;  // Ctrl+V
    case 0x18: SendMessageA(Hwnd(), WM_CUT, 0, 0); return 0;    // Ctrl+X
    default: break;
  }
  if (ReadOnly()) {
    MessageBeep(0);
    return 0;
  }
  std::string insert;
  // A double-byte character arrives as two WM_CHAR messages. For 0xC4 followed by 0xE3 the first
  // is kept in pendingLead_, and the second completes the pair, which is inserted in one step so
  // that text_ never holds half of it.
  if (pendingLead_) {
    const unsigned char lead = pendingLead_;
    pendingLead_ = 0;
    if (c >= 0x40 && c != 0x7F && c != 0xFF) {
      if (HasStyle(ES_NUMBER)) {
        MessageBeep(0);
        return 0;
      }
      insert = {static_cast<char>(lead), static_cast<char>(c)};
      ReplaceSelection(insert, true);
      return 0;
    }
    // Not a trail byte: the lead byte is dropped and this character stands on its own.
  }
  if (IsDBCSLeadByte(c)) {
    pendingLead_ = c;
    return 0;
  }
  if (c == '\b') {
    if (anchor_ == active_) {
      if (active_ == 0) return 0;
      size_t from = GbkText::Prev(text_, active_);
      // Backspace after a line break removes the whole "\r\n".
      if (from > 0 && text_[from] == '\n' && text_[from - 1] == '\r') --from;
      // With nothing selected, the character before the caret becomes the selection, and
      // ReplaceSelection deletes it like any other.
      anchor_ = from;
    }
    ReplaceSelection("", true);
    return 0;
  }
  if (c == '\r' || c == '\n') {
    if (!Multiline()) {
      MessageBeep(0);
      return 0;
    }
    // A line break is stored as the pair "\r\n" whichever of the two characters was typed, because
    // Layout looks for exactly this pair.
    insert = "\r\n";
  } else if (c == '\t') {
    if (!Multiline()) return 0;
    insert = "\t";
  } else if (c < 0x20 || c == 0x7F) {
    return 0;
  } else {
    if (HasStyle(ES_NUMBER) && (c < '0' || c > '9')) {
      MessageBeep(0);
      return 0;
    }
    insert = std::string(1, static_cast<char>(c));
  }
  ReplaceSelection(insert, true);
  return 0;
}

// Gives the combo box the keys that work its list and returns true if the field must not handle
// the key itself. Up, Down and F4 go there at any time, Enter and Escape only while the list is
// open.
bool EditControl::ForwardToCombo(int vk) const {
  if (!comboChild_) return false;
  HWND combo = GetParent(Hwnd());
  const bool dropped = SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) != 0;
  if (vk == VK_UP || vk == VK_DOWN || vk == kVkF4 || (dropped && (vk == VK_RETURN || vk == VK_ESCAPE))) {
    SendMessageA(combo, WM_KEYDOWN, static_cast<WPARAM>(vk), 0);
    return true;
  }
  return false;
}

void EditControl::OnKeyDown(int vk) {
  if (ForwardToCombo(vk)) return;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  const size_t line = LineOf(active_);
  switch (vk) {
    case VK_LEFT:
    case VK_RIGHT: {
      const bool left = vk == VK_LEFT;
      // Without Shift an arrow key first collapses the selection to its edge: with bytes 3 to 8
      // selected, Left goes to 3 and Right to 8, whichever end the caret was on.
      if (!shift && anchor_ != active_) {
        MoveCaret(left ? SelMin() : SelMax(), false);
        break;
      }
      size_t pos = active_;
      // Moves pos by one character, taking "\r\n" as a single one so that the caret cannot stop
      // between the two. At either end of the text it does nothing, which the word loops below
      // check for themselves.
      auto step = [&]() {
        if (left) {
          if (pos == 0) return;
          size_t p = GbkText::Prev(text_, pos);
          if (p > 0 && text_[p] == '\n' && text_[p - 1] == '\r') --p;
          pos = p;
        } else {
          if (pos >= text_.size()) return;
          pos = text_.compare(pos, 2, "\r\n") == 0 ? pos + 2 : GbkText::Next(text_, pos);
        }
      };
      step();
      // In "ab cd" Ctrl+Left from 5 steps to 4 and stops at 3, the start of "cd". Ctrl+Right from
      // 0 runs over "ab" to 2 and over the blank to 3.
      if (ctrl) {
        // A word: blanks skipped, then everything up to the next blank.
        if (left) {
          while (pos > 0 && Blank(text_[pos])) step();
          while (pos > 0 && !Blank(text_[GbkText::Prev(text_, pos)])) step();
        } else {
          while (pos < text_.size() && !Blank(text_[pos])) step();
          while (pos < text_.size() && Blank(text_[pos])) step();
        }
      }
      MoveCaret(pos, shift);
      break;
    }
    case VK_HOME: MoveCaret(ctrl ? 0 : lines_[line].start, shift); break;
    case VK_END: MoveCaret(ctrl ? text_.size() : lines_[line].end, shift); break;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
      if (!Multiline()) {
        // ForwardToCombo has already taken Up and Down for a combo box's field; in other
        // single-line fields they act as Left and Right, with the same modifiers.
        if (vk == VK_UP || vk == VK_DOWN) OnKeyDown(vk == VK_UP ? VK_LEFT : VK_RIGHT);
        break;
      }
      const int step = vk == VK_UP ? -1 : vk == VK_DOWN ? 1 : vk == VK_PRIOR ? -VisibleLines() : VisibleLines();
      const int target = std::clamp(static_cast<int>(line) + step, 0, static_cast<int>(lines_.size()) - 1);
      const POINT now = PositionOf(active_);
      const int x = preferredX_ >= 0 ? preferredX_ : now.x;
      const int top = TextTop();
      // The target line is turned into a pixel position, which HitTest converts back. It may lie
      // above or below the window, since HitTest clamps to existing lines and not to visible ones.
      const size_t pos = HitTest(POINT{x, top + (target - firstLine_) * lineHeight_});
      const int keep = x;
      MoveCaret(pos, shift);
      // MoveCaret forgets the column, so it is put back afterwards. This lets the caret cross a
      // short line and aim for the old x again on the next longer one.
      preferredX_ = keep;
      break;
    }
    case VK_DELETE:
      if (shift) {
        SendMessageA(Hwnd(), WM_CUT, 0, 0);
        break;
      }
      if (ReadOnly()) break;
      if (anchor_ == active_) {
        if (active_ >= text_.size()) break;
        // The selection is stretched over the next character, or over a whole "\r\n", and then
        // deleted by ReplaceSelection.
        active_ = text_.compare(active_, 2, "\r\n") == 0 ? active_ + 2 : GbkText::Next(text_, active_);
      }
      ReplaceSelection("", true);
      break;
    case VK_INSERT:
      if (ctrl) SendMessageA(Hwnd(), WM_COPY, 0, 0);
      else if (shift) SendMessageA(Hwnd(), WM_PASTE, 0, 0);
      break;
    default: break;
  }
}

void EditControl::OnMouse(UINT message, POINT pt, WPARAM keys) {
  switch (message) {
    case WM_LBUTTONDOWN: {
      // The focus comes before the hit test: the parent's EN_SETFOCUS handler runs inside this
      // call and may change the text or the selection.
      if (!Focused()) SetFocus(Hwnd());
      const size_t pos = HitTest(pt);
      MoveCaret(pos, (keys & MK_SHIFT) != 0);
      // The capture keeps mouse moves coming while the pointer is outside the window, so a
      // selection can be dragged past the edge.
      SetCapture(Hwnd());
      tracking_ = true;
      break;
    }
    case WM_LBUTTONDBLCLK: {
      // The word under the pointer: a run without blanks.
      size_t a = HitTest(pt), b = a;
      const size_t line = LineOf(a);
      // The search stays within the displayed line. In "foo bar" a hit at 5 gives 4 to 7.
      const size_t from = lines_[line].start, to = lines_[line].end;
      while (a > from && !Blank(text_[GbkText::Prev(text_, a, from)])) a = GbkText::Prev(text_, a, from);
      while (b < to && !Blank(text_[b])) b = GbkText::Next(text_, b);
      Select(a, b);
      MoveCaret(b, true);
      break;
    }
    case WM_MOUSEMOVE:
      if (tracking_ && (keys & MK_LBUTTON)) {
        const size_t pos = HitTest(pt);
        // Moves within the same character are skipped, which saves a repaint for each of them.
        if (pos != active_) MoveCaret(pos, true);
      }
      break;
    case WM_LBUTTONUP:
      if (tracking_) {
        tracking_ = false;
        if (GetCapture() == Hwnd()) ReleaseCapture();
      }
      break;
    default: break;
  }
}

void EditControl::OnScroll(int code) {
  const int lines = static_cast<int>(lines_.size());
  const int page = std::max(1, VisibleLines());
  switch (code) {
    case SB_LINEUP: --firstLine_; break;
    case SB_LINEDOWN: ++firstLine_; break;
    case SB_PAGEUP: firstLine_ -= page; break;
    case SB_PAGEDOWN: firstLine_ += page; break;
    case SB_TOP: firstLine_ = 0; break;
    case SB_BOTTOM: firstLine_ = lines; break;
    default: break;  // firstLine_ already set
  }
  // The last line goes no higher than the bottom of the view: 10 lines with 4 visible allow a
  // first line from 0 to 6. SB_BOTTOM and the page steps overshoot on purpose and are brought back
  // here.
  firstLine_ = std::clamp(firstLine_, 0, std::max(0, lines - page));
  UpdateCaret();
  UpdateScrollBar();
  Invalidate();
}

// ---- layout and geometry ----

RECT EditControl::TextArea() const {
  RECT r = Client();
  r.left += kMargin;
  // In a window narrower than both margins the width becomes 0, not negative.
  r.right = std::max(r.left, r.right - kMargin);
  if (Multiline()) r.top += 1;
  return r;
}

int EditControl::TextTop() const {
  const RECT area = TextArea();
  if (Multiline()) return area.top;
  // A single line is centred vertically: 14 pixels of text in a field of 20 start at 3. If the
  // text is taller than the field, it starts at the top.
  return std::max(0, static_cast<int>(area.bottom - area.top - lineHeight_) / 2) + area.top;
}

int EditControl::VisibleLines() const {
  const RECT area = TextArea();
  return std::max(1, static_cast<int>(area.bottom - area.top) / std::max(1, lineHeight_));
}

// Measures the character at pos once per font and keeps the width in widths_, keyed by its byte
// or, for a double-byte character, by both bytes with the lead byte high. A masked field measures
// the password character instead, so widths reveal nothing of the text. A null dc makes it open
// its own for a missing width.
int EditControl::CharWidth(HDC dc, size_t pos) {
  const size_t n = GbkText::CharLength(text_, pos);
  unsigned code;
  char bytes[2];
  int count;
  if (Masked() || n == 0) {
    code = static_cast<unsigned char>(password_ ? password_ : 'x');
    bytes[0] = static_cast<char>(code);
    count = 1;
  } else {
    bytes[0] = text_[pos];
    bytes[1] = n == 2 ? text_[pos + 1] : 0;
    count = static_cast<int>(n);
    code = n == 2 ? (static_cast<unsigned char>(bytes[0]) << 8) | static_cast<unsigned char>(bytes[1])
                  : static_cast<unsigned char>(bytes[0]);
  }
  if (auto it = widths_.find(code); it != widths_.end()) return it->second;
  SIZE size{};
  if (dc) {
    GetTextExtentPoint32A(dc, bytes, count, &size);
  } else {
    ClientDC own(Hwnd(), Font());
    GetTextExtentPoint32A(own.dc(), bytes, count, &size);
  }
  widths_[code] = size.cx;
  return size.cx;
}

// Gives the x offset of every byte of the line plus one entry for its end, which is the line's
// width. The second byte of a double-byte character gets the offset of its first. With widths of 7
// and 14, a single, a double and a single-byte character give 0, 7, 7, 21, 28.
std::vector<int> EditControl::LineOffsets(HDC dc, const Line& line) {
  std::vector<int> x(line.end - line.start + 1, 0);
  int at = 0;
  for (size_t i = line.start; i < line.end;) {
    const size_t n = GbkText::CharLength(text_, i);
    x[i - line.start] = at;
    if (n == 2) x[i - line.start + 1] = at;
    at += CharWidth(dc, i);
    i += n;
  }
  x[line.end - line.start] = at;
  return x;
}

int EditControl::LineOrigin(int lineWidth) const {
  const RECT area = TextArea();
  const int width = area.right - area.left;
  const DWORD align = Style() & (ES_CENTER | ES_RIGHT);
  // Alignment applies while the line fits; a longer line scrolls from the left.
  if (lineWidth < width && align == ES_CENTER) return area.left + (width - lineWidth) / 2;
  if (lineWidth < width && align == ES_RIGHT) return area.right - lineWidth;
  return area.left - (Wraps() ? 0 : xOffset_);
}

// Cuts text_ into the lines shown. Each entry holds the start, the end without the line break, and
// the position behind the break; the lines are in text order, and there is at least one even for
// empty text.
void EditControl::Layout() {
  lines_.clear();
  if (!Multiline()) {
    lines_.push_back(Line{0, text_.size(), text_.size()});
    return;
  }
  ClientDC dc(Hwnd(), Font());
  const RECT area = TextArea();
  const int avail = area.right - area.left;
  size_t p = 0;
  for (;;) {
    const size_t brk = text_.find("\r\n", p);
    const size_t end = brk == std::string::npos ? text_.size() : brk;
    size_t lineStart = p;
    if (Wraps() && avail > 0) {
      int x = 0;
      size_t lastBreak = std::string::npos;
      for (size_t i = p; i < end;) {
        const size_t n = GbkText::CharLength(text_, i);
        const int w = CharWidth(dc.dc(), i);
        // A line may break after a blank and before or after a double-byte character;
        // blanks may hang past the edge.
        if (n == 2 && i > lineStart) lastBreak = i;
        // The test for i > lineStart leaves at least one character on each line; without it a
        // character wider than the field would make the loop run forever.
        if (x + w > avail && i > lineStart && !Blank(text_[i])) {
          // At 10 pixels a character and 50 available, "abc def" overflows at 'e' (offset 5). The
          // last break is 4, behind the blank, so the lines are "abc " and "def", and 'd' is
          // measured again on the new line. A word without a break is cut at i.
          const size_t cut = lastBreak != std::string::npos && lastBreak > lineStart ? lastBreak : i;
          lines_.push_back(Line{lineStart, cut, cut});
          lineStart = cut;
          i = cut;
          x = 0;
          lastBreak = std::string::npos;
          continue;
        }
        x += w;
        if (Blank(text_[i]) || n == 2) lastBreak = i + n;
        i += n;
      }
    }
    // A break at the very end of the text leads to one more round, which adds the empty last line
    // where the caret can stand.
    lines_.push_back(Line{lineStart, end, brk == std::string::npos ? end : end + 2});
    if (brk == std::string::npos) break;
    p = brk + 2;
  }
}

// Finds the last line that starts at or before pos. A position where a line was wrapped therefore
// belongs to the lower line, of which it is the start.
size_t EditControl::LineOf(size_t pos) const {
  size_t index = 0;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].start > pos) break;
    index = i;
  }
  return index;
}

POINT EditControl::PositionOf(size_t pos) {
  const size_t index = LineOf(pos);
  const Line& line = lines_[index];
  ClientDC dc(Hwnd(), Font());
  const std::vector<int> x = LineOffsets(dc.dc(), line);
  // A position inside the line break is shown at the end of the line.
  const size_t offset = std::min(pos, line.end) - line.start;
  return POINT{LineOrigin(x.back()) + x[offset],
               TextTop() + (static_cast<int>(index) - firstLine_) * lineHeight_};
}

size_t EditControl::HitTest(POINT client) {
  size_t index = 0;
  if (Multiline()) {
    // floor rounds downwards for negative values too: 5 pixels above the text is row -1, where
    // integer division would give 0. Dragging above the field can thus reach the line before the
    // first visible one.
    const int row = static_cast<int>(std::floor((client.y - TextTop()) / static_cast<double>(lineHeight_)));
    index = static_cast<size_t>(std::clamp(firstLine_ + row, 0, static_cast<int>(lines_.size()) - 1));
  }
  const Line& line = lines_[index];
  ClientDC dc(Hwnd(), Font());
  const std::vector<int> x = LineOffsets(dc.dc(), line);
  const int at = client.x - LineOrigin(x.back());
  size_t best = line.start;
  for (size_t i = line.start; i < line.end;) {
    const size_t next = GbkText::Next(text_, i);
    // The nearer edge of the character wins: for one from 7 to 21 the middle is 14, so 13 gives
    // the position before it and 14 the one behind.
    const int mid = (x[i - line.start] + x[std::min(next, line.end) - line.start]) / 2;
    if (at < mid) return i;
    i = next;
    best = i;
  }
  return std::min(best, line.end);
}

// Changes firstLine_ and xOffset_ only as far as needed to bring the caret into view. It neither
// paints nor moves the system caret, so callers go on with UpdateCaret and Invalidate.
void EditControl::ScrollToCaret() {
  if (Multiline()) {
    const int line = static_cast<int>(LineOf(active_));
    const int visible = VisibleLines();
    if (line < firstLine_) firstLine_ = line;
    if (line >= firstLine_ + visible) firstLine_ = line - visible + 1;
    firstLine_ = std::max(0, firstLine_);
  }
  if (Wraps()) return;
  const Line& line = lines_[LineOf(active_)];
  ClientDC dc(Hwnd(), Font());
  const std::vector<int> x = LineOffsets(dc.dc(), line);
  const RECT area = TextArea();
  const int width = std::max(1, static_cast<int>(area.right - area.left));
  const int caret = x[std::min(active_, line.end) - line.start];
  if (caret - xOffset_ < 0) {
    xOffset_ = std::max(0, caret - width / 4);
  } else if (caret - xOffset_ > width - 1) {
    // A quarter of the width is left beyond the caret, so that typing does not scroll at each
    // character. With a width of 100 and the caret at 150, the offset becomes 76 and the caret
    // appears at 74, unless the clamp below reduces it.
    xOffset_ = caret - width + 1 + width / 4;
  }
  // No blank stretch after the text while the text could fill the field.
  if (!Multiline()) xOffset_ = std::clamp(xOffset_, 0, std::max(0, x.back() - width + 1));
}

void EditControl::UpdateCaret() {
  // A thread's windows share one system caret, so a field without the focus must not move it.
  if (!Focused()) return;
  const POINT p = PositionOf(active_);
  SetCaretPos(p.x, p.y);
}

void EditControl::UpdateScrollBar() {
  if (!Multiline() || !(Style() & WS_VSCROLL)) return;
  // The range ends at the last line and the page is the number of visible lines, which gives the
  // same highest position as the clamp in OnScroll: for 10 lines and a page of 4 it is 6. Without
  // need the bar is disabled, not hidden, so the text width stays the same.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0,
                static_cast<int>(lines_.size()) - 1, static_cast<UINT>(VisibleLines()), firstLine_, 0};
  SetScrollInfo(Hwnd(), SB_VERT, &si, TRUE);
}

void EditControl::OnPaint() {
  PaintDC paint(Hwnd());
  HDC dc = paint.dc();
  Selected font(dc, Font());
  const UINT colorMessage = (ReadOnly() || !Enabled()) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
  HBRUSH brush = ControlColor(colorMessage, dc);
  const RECT client = Client();
  // WM_ERASEBKGND draws nothing, so the whole client area is filled here before the text.
  FillRect(dc, &client, brush);
  const bool showSelection = anchor_ != active_ && (Focused() || HasStyle(ES_NOHIDESEL));
  const size_t selA = SelMin(), selB = SelMax();
  const int top = TextTop();
  // One more row than fits completely, for the line cut off at the bottom edge.
  const int visible = VisibleLines() + 1;
  for (int row = 0; row < visible; ++row) {
    const int index = firstLine_ + row;
    if (index >= static_cast<int>(lines_.size())) break;
    const Line& line = lines_[static_cast<size_t>(index)];
    const std::vector<int> x = LineOffsets(dc, line);
    const int origin = LineOrigin(x.back());
    const int y = top + row * lineHeight_;
    auto draw = [&](size_t from, size_t to, bool selected) {
      if (from >= to) return;
      // The mask has one password character per character, not per byte, which agrees with the
      // widths in LineOffsets.
      std::string shown = Masked() ? std::string(GbkText::CharCount(std::string_view(text_).substr(from, to - from)), password_)
                                   : text_.substr(from, to - from);
      const int left = origin + x[from - line.start];
      if (selected) {
        const COLORREF oldText = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        const COLORREF oldBk = SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
        // Opaque text fills its own background, which draws the highlight along with the letters.
        // The previous colours and mode are restored for the unselected part that follows.
        const int oldMode = SetBkMode(dc, OPAQUE);
        TextOutA(dc, left, y, shown.c_str(), static_cast<int>(shown.size()));
        SetBkMode(dc, oldMode);
        SetBkColor(dc, oldBk);
        SetTextColor(dc, oldText);
      } else {
        TextOutA(dc, left, y, shown.c_str(), static_cast<int>(shown.size()));
      }
    };
    if (!showSelection || selB <= line.start || selA >= line.end) {
      draw(line.start, line.end, false);
    } else {
      // The selection is cut to this line and the line drawn in up to three pieces; draw skips the
      // empty ones.
      const size_t a = std::max(selA, line.start), b = std::min(selB, line.end);
      draw(line.start, a, false);
      draw(a, b, true);
      draw(b, line.end, false);
    }
  }
  // The caret comes last, since the fill and the text above would cover it.
  platform::user::PaintCaret(Hwnd(), dc);
}

}  // namespace platform::controls
