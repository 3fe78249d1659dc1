#pragma once
// The "SysListView32" class in report view (the only view here: other view styles draw as
// report view): rows of items with sub-item texts under the columns of its "SysHeader32"
// child, an optional small image list, selection and focus, text and background colours,
// and custom drawing by the parent.
//
// Layout: the header is placed by HDM_LAYOUT, sent to the header window (so a subclass of
// the header decides its height); the rows start where that layout leaves off. Column
// widths live in the header. Rows scroll vertically by whole rows and horizontally by
// pixels; the window's own scroll bars show as the content needs them.
//
// Custom draw (NM_CUSTOMDRAW to the parent in an NMLVCUSTOMDRAW): CDDS_PREPAINT for the
// control; CDDS_ITEMPREPAINT for every row when the answer asked for CDRF_NOTIFYITEMDRAW,
// with the row's text and text background colours to overwrite; CDDS_ITEMPREPAINT |
// CDDS_SUBITEM for every cell when the item's answer asked for CDRF_NOTIFYSUBITEMDRAW;
// CDDS_ITEMPOSTPAINT and CDDS_POSTPAINT when asked for. A row is drawn highlighted only
// when it is selected both in uItemState and, after its pre-paint, in its item state; so a
// parent that clears the selection during pre-paint draws the row in its own colours.
// Item states changed from inside a custom-draw notification neither notify nor repaint:
// they belong to the painting in progress.
//
// Notifications (WM_NOTIFY to the parent): LVN_ITEMCHANGING (nonzero refuses) and
// LVN_ITEMCHANGED for every state change, NM_CLICK, NM_DBLCLK, NM_RCLICK, NM_RETURN,
// NM_SETFOCUS, NM_KILLFOCUS; the header's notifications are passed on to the parent and its
// answers returned to the header (so HDN_BEGINTRACK can be refused there).
//
// Threads: the window's thread.

#include <string>
#include <vector>

#include "platform/controls/Control.h"

namespace platform::controls {

class ListViewControl : public Control {
 public:
  explicit ListViewControl(HWND hwnd) : Control(hwnd) {}
  ~ListViewControl() override;

 protected:
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  struct Cell {
    std::string text;
    int image = -1;
  };
  struct Item {
    std::vector<Cell> cells;  // one per column; the first is the item's own text and image
    UINT state = 0;
    LPARAM lParam = 0;
  };

  int Count() const { return static_cast<int>(items_.size()); }
  bool Valid(int index) const { return index >= 0 && index < Count(); }
  int Columns() const;
  RECT ColumnRect(int column) const;  // client x range of a column, rows' top and bottom open
  int ColumnFormat(int column) const;
  int TotalWidth() const;
  int CountPerPage() const;
  RECT RowRect(int index) const;
  SIZE SmallImageSize();
  bool ItemRect(int index, int subItem, int code, RECT* out);
  int HitTest(LVHITTESTINFO* info, bool subItems);
  COLORREF TextColor() const { return text_ == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : text_; }
  COLORREF TextBkColor() const { return textBk_ == CLR_DEFAULT ? background_ : textBk_; }

  void OnCreate();
  void Layout();
  void UpdateItemHeight();
  void UpdateScrollBars();
  void ClampScroll();
  void ScrollRows(int rows);
  void ScrollPixels(int dx);
  void InvalidateRow(int index);

  // State changes: index -1 is every item. Notifies unless painting.
  void SetState(int index, UINT state, UINT mask);
  void SelectOnly(int index);
  void Focus(int index);
  LRESULT NotifyState(UINT code, int index, UINT oldState, UINT newState);
  LRESULT NotifyActivate(UINT code, int index, int subItem, POINT pt);
  void OnMouseDown(UINT message, POINT pt, WPARAM keys);
  void OnKeyDown(int vk);
  void OnScroll(int bar, int code);

  LRESULT InsertItem(const LVITEMA& in);
  BOOL SetItem(const LVITEMA& in);
  BOOL GetItem(LVITEMA* out) const;
  LRESULT InsertColumn(int index, const LVCOLUMNA& in);

  void OnPaint();
  LRESULT CustomDraw(NMLVCUSTOMDRAW* cd);
  void DrawCell(HDC dc, int index, int column, const RECT& cell, COLORREF text, COLORREF back, bool selected);

  HWND header_ = nullptr;
  std::vector<Item> items_;
  COLORREF text_ = CLR_DEFAULT;
  COLORREF background_ = 0;
  COLORREF textBk_ = CLR_DEFAULT;
  DWORD extended_ = 0;
  HIMAGELIST normalImages_ = nullptr;
  HIMAGELIST smallImages_ = nullptr;
  HIMAGELIST stateImages_ = nullptr;
  SIZE smallSize_{0, 0};
  int top_ = 0;      // first row shown
  int scrollX_ = 0;  // pixels scrolled to the left
  int rowsTop_ = 0;  // where the rows start, below the header
  int itemHeight_ = 16;
  int mark_ = -1;  // the anchor of shift-click ranges
  bool painting_ = false;
  bool updatingBars_ = false;
  bool barsDirty_ = false;
  int pressed_ = -1;  // the item of a press that waits for its release (-2: a press on no item)
  POINT pressPoint_{};
  bool rightPress_ = false;
};

}  // namespace platform::controls
