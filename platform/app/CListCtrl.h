/*
 * Turns list view operations into typed calls that each send one message to the control's window.
 * The control holds the columns, items and colours; the class adds no fields, so the getters ask
 * the window afresh. Columns must be inserted before report view can show any items, and the other
 * columns' text is set after InsertItem has created the row. Overloads taking a struct pass it
 * through unchanged, and the ones taking plain values build that struct in the .cpp file.
 */
#pragma once
// The list view wrapper ("SysListView32", report view). Threads: the window's thread.

#include "platform/app/CHeaderCtrl.h"
#include "platform/app/CImageList.h"

class CListCtrl : public CWnd {
  DECLARE_DYNAMIC(CListCtrl)

 public:
  // WS_CHILD is added here, so style needs only the list view and window bits such as LVS_REPORT
  // and WS_VISIBLE.
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(0, WC_LISTVIEWA, "", style | WS_CHILD, rect, parent, id);
  }
  // The list's header window: its attached object (a skinned header), or a temporary one.
  CHeaderCtrl* GetHeaderCtrl() const {
    return CWnd::FromHandleAs<CHeaderCtrl>(reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER)));
  }
  DWORD GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
  // Sets every extended style bit to newStyle's; the previous styles.
  DWORD SetExtendedStyle(DWORD newStyle) {
    // The zero wParam is the message's mask, and zero means that the whole style is replaced. To
    // add one bit, combine it with GetExtendedStyle() first.
    return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(newStyle)));
  }

  // ---- columns ----
  int InsertColumn(int column, const LVCOLUMNA* info) {
    return static_cast<int>(
        SendMessage(LVM_INSERTCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(info)));
  }
  int InsertColumn(int column, LPCTSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
  BOOL DeleteColumn(int column) {
    return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, static_cast<WPARAM>(column)));
  }
  int GetColumnWidth(int column) const {
    return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column)));
  }
  // The width travels in the low word, so only its low 16 bits arrive: 70000 would be sent as
  // 4464.
  BOOL SetColumnWidth(int column, int width) {
    return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MAKELPARAM(width, 0)));
  }

  // ---- items ----
  int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
  // Returns the new item's index, or -1 on failure. Use the returned index for later calls, since
  // a sorting list may place the item elsewhere than asked.
  int InsertItem(const LVITEMA* item) {
    return static_cast<int>(SendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(item)));
  }
  int InsertItem(int index, LPCTSTR text);
  int InsertItem(int index, LPCTSTR text, int image);
  // Later items move up by one. To delete rows 2 and 5, start with 5; deleting 2 first turns the
  // old row 5 into row 4.
  BOOL DeleteItem(int index) { return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(index))); }
  BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
  // The caller sets mask, iItem and iSubItem to choose what is read, and for text also pszText and
  // cchTextMax.
  BOOL GetItem(LVITEMA* item) const {
    return static_cast<BOOL>(SendMessage(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(item)));
  }
  BOOL SetItem(const LVITEMA* item) {
    return static_cast<BOOL>(SendMessage(LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(item)));
  }
  BOOL SetItemText(int index, int subItem, LPCTSTR text);
  CString GetItemText(int index, int subItem) const;
  // Copies into the caller's buffer, cutting the text to size with its terminating zero included;
  // the CString overload is built on this one.
  int GetItemText(int index, int subItem, LPTSTR buffer, int size) const;
  BOOL SetItemData(int index, DWORD_PTR data);
  DWORD_PTR GetItemData(int index) const;
  BOOL SetItemState(int index, UINT state, UINT mask);
  // Only the bits in mask are reported, so the result can be tested directly against them.
  UINT GetItemState(int index, UINT mask) const {
    return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(index), static_cast<LPARAM>(mask)));
  }
  // The search starts after index, so -1 begins at the first item, and -1 is the result when
  // nothing is left. With rows 2 and 5 selected and LVNI_SELECTED, passing -1 gives 2, passing 2
  // gives 5, and passing 5 gives -1.
  int GetNextItem(int index, int flags) const {
    return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(index), MAKELPARAM(flags, 0)));
  }
  UINT GetSelectedCount() const { return static_cast<UINT>(SendMessage(LVM_GETSELECTEDCOUNT)); }
  // As with GetNextItem, the item at start itself is skipped, and -1 searches from the top.
  int FindItem(LVFINDINFOA* info, int start = -1) const {
    return static_cast<int>(SendMessage(LVM_FINDITEMA, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(info)));
  }
  // code: LVIR_BOUNDS, LVIR_ICON, LVIR_LABEL, LVIR_SELECTBOUNDS.
  BOOL GetItemRect(int index, LPRECT rect, UINT code) const;
  BOOL GetSubItemRect(int index, int subItem, int code, CRect& rect) const;
  // The caller fills info->pt in client coordinates; the control fills flags and iItem. The result
  // is -1 when the point is on no item.
  int HitTest(LVHITTESTINFO* info) const {
    return static_cast<int>(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
  }
  int HitTest(CPoint point, UINT* flags = nullptr) const;
  // Unlike HitTest, this also fills iSubItem, so it can tell which column was hit.
  int SubItemHitTest(LVHITTESTINFO* info) {
    return static_cast<int>(SendMessage(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(info)));
  }
  // Marks the rows first to last, both included, for repainting; the drawing itself happens at the
  // next WM_PAINT.
  BOOL RedrawItems(int first, int last) {
    return static_cast<BOOL>(SendMessage(LVM_REDRAWITEMS, static_cast<WPARAM>(first), last));
  }

  // ---- colours, images, scrolling ----
  COLORREF GetTextColor() const { return static_cast<COLORREF>(SendMessage(LVM_GETTEXTCOLOR)); }
  BOOL SetTextColor(COLORREF c) { return static_cast<BOOL>(SendMessage(LVM_SETTEXTCOLOR, 0, c)); }
  COLORREF GetBkColor() const { return static_cast<COLORREF>(SendMessage(LVM_GETBKCOLOR)); }
  BOOL SetBkColor(COLORREF c) { return static_cast<BOOL>(SendMessage(LVM_SETBKCOLOR, 0, c)); }
  COLORREF GetTextBkColor() const { return static_cast<COLORREF>(SendMessage(LVM_GETTEXTBKCOLOR)); }
  // CLR_NONE leaves the text background unpainted, so the list's own background shows through.
  BOOL SetTextBkColor(COLORREF c) { return static_cast<BOOL>(SendMessage(LVM_SETTEXTBKCOLOR, 0, c)); }
  // The previous list of that kind (LVSIL_SMALL, ...), a temporary wrapper, or null.
  CImageList* SetImageList(CImageList* list, int kind);
  // Scrolls by pixels across and, in report view, by pixels down (rounded to rows).
  BOOL Scroll(CSize size) { return static_cast<BOOL>(SendMessage(LVM_SCROLL, static_cast<WPARAM>(size.cx), size.cy)); }
  // With partialOk TRUE, an item that is partly in view counts as visible and the list does not
  // scroll.
  BOOL EnsureVisible(int index, BOOL partialOk) {
    return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), partialOk));
  }
  int GetTopIndex() const { return static_cast<int>(SendMessage(LVM_GETTOPINDEX)); }
  // Counts only rows that fit completely, so a partly shown last row is not included.
  int GetCountPerPage() const { return static_cast<int>(SendMessage(LVM_GETCOUNTPERPAGE)); }
};
