/*
 * Edits and formats text in a rich edit window through messages. Much of it works on the current
 * selection: SetSel chooses the range, then ReplaceSel, InsertImage or SetSelectionCharFormat acts
 * on it. Text, selection and formats live in the control, so code that moves the selection for its
 * own ends should save it with GetSel and put it back. The format calls share two private helpers
 * that stamp the structure size.
 */
#pragma once
// The rich edit wrapper ("RichEdit20A"): character positions count characters (a GBK
// double-byte character, a paragraph end and an inline picture are one each).
// Threads: the window's thread.

#include "platform/app/CWnd.h"
#include "platform/controls/Controls.h"

class CRichEditCtrl : public CWnd {
  DECLARE_DYNAMIC(CRichEditCtrl)

 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(0, RICHEDIT_CLASSA, "", style | WS_CHILD, rect, parent, id);
  }
  // The previous background colour; sysColor TRUE returns to the window colour.
  COLORREF SetBackgroundColor(BOOL sysColor, COLORREF color) {
    return static_cast<COLORREF>(SendMessage(EM_SETBKGNDCOLOR, sysColor, color));
  }
  // Only the attributes named in format.dwMask are applied; the caller sets that mask along with
  // the values.
  BOOL SetDefaultCharFormat(CHARFORMAT2A& format) { return SetCharFormat(SCF_DEFAULT, format); }
  BOOL SetSelectionCharFormat(CHARFORMAT2A& format) { return SetCharFormat(SCF_SELECTION, format); }
  BOOL SetAllCharFormat(CHARFORMAT2A& format) { return SetCharFormat(SCF_ALL, format); }
  DWORD GetDefaultCharFormat(CHARFORMAT2A& format) const { return GetCharFormat(SCF_DEFAULT, format); }
  // In the returned mask, a bit is set for an attribute that is the same across the whole
  // selection; a clear bit means mixed values.
  DWORD GetSelectionCharFormat(CHARFORMAT2A& format) const { return GetCharFormat(SCF_SELECTION, format); }
  // (0, -1) selects everything; (-1, -1) puts the caret at the end.
  void SetSel(LONG start, LONG end) {
    CHARRANGE range{start, end};
    SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
  }
  void SetSel(CHARRANGE& range) { SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range)); }
  // The end is exclusive: 2 and 5 mean characters 2, 3 and 4. Equal values mean a bare caret.
  void GetSel(LONG& start, LONG& end) const {
    CHARRANGE range{0, 0};
    SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    start = range.cpMin;
    end = range.cpMax;
  }
  // With nothing selected, the text is inserted at the caret. To append, call SetSel(-1, -1)
  // first. canUndo decides whether the user can undo the change.
  void ReplaceSel(LPCTSTR text, BOOL canUndo = FALSE) {
    SendMessage(EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(text));
  }
  // A copy of the bitmap at the selection, as one character.
  BOOL InsertImage(HBITMAP bitmap) { return RichEdit_InsertImage(m_hWnd, bitmap); }
  // Display lines, wrapping included.
  int GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
  int GetFirstVisibleLine() const { return static_cast<int>(SendMessage(EM_GETFIRSTVISIBLELINE)); }
  BOOL LineScroll(int lines, int chars = 0) {
    // The message takes the horizontal count in wParam and the lines in lParam, the reverse of
    // this method's parameters. Negative lines scroll up.
    return static_cast<BOOL>(SendMessage(EM_LINESCROLL, static_cast<WPARAM>(chars), lines));
  }
  BOOL SetReadOnly(BOOL readOnly = TRUE) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly)); }
  // Replaces the whole mask and returns the old one. The parent gets notifications such as
  // EN_CHANGE only while their bit is set, so add a bit by combining it with GetEventMask().
  DWORD SetEventMask(DWORD mask) {
    return static_cast<DWORD>(SendMessage(EM_SETEVENTMASK, 0, static_cast<LPARAM>(mask)));
  }
  DWORD GetEventMask() const { return static_cast<DWORD>(SendMessage(EM_GETEVENTMASK)); }
  // Zero asks for the control's default limit, not for no limit.
  void LimitText(LONG chars = 0) { SendMessage(EM_EXLIMITTEXT, 0, chars); }
  LONG GetTextLengthEx(DWORD flags = GTL_DEFAULT, UINT codepage = 0) const {
    GETTEXTLENGTHEX info{flags, codepage};
    return static_cast<LONG>(SendMessage(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&info)));
  }
  LONG GetTextLength() const { return static_cast<LONG>(SendMessage(WM_GETTEXTLENGTH)); }

 private:
  BOOL SetCharFormat(WPARAM which, CHARFORMAT2A& format) {
    // The control tells the versions of the structure apart by cbSize, so it is set here and
    // callers need not fill it.
    format.cbSize = sizeof(CHARFORMAT2A);
    return static_cast<BOOL>(SendMessage(EM_SETCHARFORMAT, which, reinterpret_cast<LPARAM>(&format)));
  }
  DWORD GetCharFormat(WPARAM which, CHARFORMAT2A& format) const {
    format.cbSize = sizeof(CHARFORMAT2A);
    SendMessage(EM_GETCHARFORMAT, which, reinterpret_cast<LPARAM>(&format));
    // The control rewrites dwMask to show which attributes are valid, so it is read after the
    // call.
    return format.dwMask;
  }
};
