#pragma once
// The "Edit" class: single-line and multi-line text fields.
//
// Text is GBK bytes and every position (EM_GETSEL, EM_SETSEL, the limit) counts bytes; a
// double-byte character counts 2 and no operation ever lands inside one: positions snap
// back to its lead byte, an insertion that does not fit the limit is cut before the first
// character that would cross it, and typed double-byte characters (two WM_CHAR, lead byte
// first) are inserted whole. Lines of a multi-line field end in "\r\n"; without
// ES_AUTOHSCROLL and WS_HSCROLL they also wrap at the field's width.
//
// Colours come from the parent: WM_CTLCOLOREDIT, or WM_CTLCOLORSTATIC while the field is
// read-only or disabled; the answer's brush fills the background and the DC's text and
// background colours draw the text. Notifications go to the parent as WM_COMMAND:
// EN_SETFOCUS, EN_KILLFOCUS, EN_UPDATE (text changed, before the field is redrawn),
// EN_CHANGE (after), EN_MAXTEXT (an insertion was cut by the limit).
//
// A field whose parent is a combo box passes the keys that belong to the combo box (Up,
// Down, F4, Alt+Up/Down, and Enter and Escape while it is dropped) on to it.
//
// Threads: the window's thread.

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/controls/Control.h"

namespace platform::controls {

class EditControl : public Control {
 public:
  explicit EditControl(HWND hwnd) : Control(hwnd) {}

 protected:
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // A display line: text_[start, end) without its line break; next is where the following
  // line starts (after "\r\n", or end for a wrapped line and for the last line).
  struct Line {
    size_t start;
    size_t end;
    size_t next;
  };

  bool Multiline() const { return HasStyle(ES_MULTILINE); }
  bool ReadOnly() const { return HasStyle(ES_READONLY); }
  bool Wraps() const;
  bool Masked() const { return password_ != 0 && !Multiline(); }
  size_t SelMin() const { return std::min(anchor_, active_); }
  size_t SelMax() const { return std::max(anchor_, active_); }
  size_t MaxLimit() const;

  void OnCreate(const CREATESTRUCTA* cs);
  LRESULT OnChar(unsigned char c);
  void OnKeyDown(int vk);
  void OnMouse(UINT message, POINT pt, WPARAM keys);
  void OnPaint();
  void OnScroll(int code);

  // Replaces the selection with text cut to the limit; notifies when user is set or when
  // the text changed through EM_REPLACESEL (which also notifies on Windows).
  bool ReplaceSelection(std::string text, bool notify);
  void SetText(const char* text);
  void Select(size_t anchor, size_t active);
  void MoveCaret(size_t pos, bool extend);
  bool Copy() const;
  void Paste();
  void NotifyChange();

  // Layout and geometry. Layout recomputes the lines; the others use the current lines.
  void Layout();
  int CharWidth(HDC dc, size_t pos);
  std::vector<int> LineOffsets(HDC dc, const Line& line);
  int LineOrigin(int lineWidth) const;
  size_t LineOf(size_t pos) const;
  int VisibleLines() const;
  RECT TextArea() const;
  int TextTop() const;
  size_t HitTest(POINT client);
  POINT PositionOf(size_t pos);
  void ScrollToCaret();
  void UpdateCaret();
  void UpdateScrollBar();
  bool ForwardToCombo(int vk) const;

  std::string text_;
  size_t anchor_ = 0;  // the fixed end of the selection
  size_t active_ = 0;  // the moving end, where the caret is
  size_t limit_ = 30000;
  char password_ = 0;
  bool modified_ = false;
  unsigned char pendingLead_ = 0;  // lead byte waiting for its trail byte
  int xOffset_ = 0;                // pixels scrolled to the left (unwrapped text)
  int firstLine_ = 0;              // first visible line (multi-line)
  int preferredX_ = -1;            // caret column kept while moving up and down
  bool tracking_ = false;          // selecting with the mouse
  bool comboChild_ = false;
  int lineHeight_ = 16;
  std::vector<Line> lines_{Line{0, 0, 0}};
  std::unordered_map<unsigned, int> widths_;  // of the current font, by character code
};

}  // namespace platform::controls
