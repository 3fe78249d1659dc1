#pragma once
// CSkinScrollBar: a scroll bar drawn from one skin bitmap of 9 x 3 square cells (cell w =
// bitmap width / 9, also the bar's thickness). Rows are the states: 0 normal, 1 hover,
// 2 pressed. Columns 0 to 3 are the vertical bar's up arrow, down arrow, thumb and track,
// 4 to 7 the horizontal bar's, 8 the corner square where two bars meet (SkinScrollWnd.h).
//
// The bar keeps its own scroll state (SBM_SETSCROLLINFO and SBM_GETSCROLLINFO are answered
// here, so SetScrollInfo and GetScrollInfo with SB_CTL work on it) and tells its parent
// what the user does, as WM_VSCROLL or WM_HSCROLL with MAKEWPARAM(code, position) and the
// bar in lParam: the arrows and the track send their line and page codes at the press,
// again after 500 ms and then every 100 ms while held (a page repeat stops once the thumb
// reaches the pointer, a line repeat at either end of the range); the thumb sends
// SB_THUMBTRACK while dragged and SB_THUMBPOSITION when released. A double click acts as
// one press.
//
// Along the bar (integers, products first): track = length - 2w; thumb = page * track /
// (max - min + 1), at least 6 pixels, none when the track is shorter than 6 or everything
// fits; the thumb's offset in the track = (track - thumb) * pos / (max - min - page + 1).
// A page larger than the range counts as everything fitting, and positions never go past
// the last one, max - page + 1, nor does a line repeat wait for a position beyond it.
//
// Threads: the UI thread.

#include "platform/app/CScrollBar.h"

class CSkinScrollBar : public CScrollBar {
  DECLARE_DYNAMIC(CSkinScrollBar)

 public:
  static constexpr int kNone = -1;
  static constexpr UINT_PTR kRepeatTimer = 100;  // every 100 ms while a part is held
  static constexpr UINT_PTR kDelayTimer = 200;   // the first 500 ms of a hold

  CSkinScrollBar();

  // The skin bitmap (not owned); the bar's thickness becomes its cell size.
  void SetBitmap(HBITMAP bitmap);
  int GetCellSize() const { return w_; }
  bool IsVertical() const;
  bool IsDragging() const { return dragging_; }
  const SCROLLINFO& Info() const { return info_; }

  // A part's rectangle in client coordinates (SB_LINEUP, SB_LINEDOWN, SB_PAGEUP,
  // SB_PAGEDOWN, SB_THUMBTRACK); empty for a part the bar does not show.
  CRect GetPartRect(int part) const;
  // The part at a client point (only the coordinate along the bar counts), or kNone.
  int HitTest(int x, int y) const;
  // The source cell of a part in a row of the bitmap.
  CRect GetCellRect(int part, int row) const;
  void DrawArrow(int part, int row);
  void DrawThumb(HDC dc, const CRect& rect, HDC bitmapDC, const CRect& cell);
  void TileBlt(HDC dc, const CRect& rect, HDC bitmapDC, const CRect& source);

 protected:
  LRESULT OnSetScrollInfo(WPARAM redraw, LPARAM info);
  LRESULT OnGetScrollInfo(WPARAM, LPARAM info);
  LRESULT OnDoubleClick(WPARAM, LPARAM);
  void OnSize(UINT type, int cx, int cy);
  void OnPaint();
  void OnLButtonDown(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnTimer(UINT_PTR id);
  void OnMouseLeave();
  DECLARE_MESSAGE_MAP()

 private:
  struct Geometry {
    int track = 0;
    int thumb = 0;
    int arrow = 0;
    int offset = 0;
  };
  // The parts along the bar; with hitTest, a thumb that is there even when everything fits.
  Geometry Measure(bool hitTest) const;
  CRect Segment(int from, int to) const;  // a range along the bar, across its whole thickness
  int Span() const { return info_.nMax - info_.nMin - static_cast<int>(info_.nPage) + 1; }
  int LastPos() const;
  int Along(CPoint point) const { return IsVertical() ? point.y : point.x; }
  int Position() const { return dragging_ ? info_.nTrackPos : info_.nPos; }
  void Send(int code, int pos) const;
  void RepeatStep();
  void StopRepeat();
  // Draws with the bitmap in a memory DC; nothing without a bitmap.
  template <typename F>
  void WithBitmap(HDC dc, F&& draw) const;
  void DrawPart(HDC dc, HDC bitmapDC, int part, int row);
  void DrawTrackAndThumb(HDC dc, HDC bitmapDC, int thumbRow);

  HBITMAP bitmap_ = nullptr;  // not owned
  int w_ = 0;
  int length_ = 0;
  SCROLLINFO info_{};
  bool dragging_ = false;
  CPoint dragPoint_;
  int dragPos_ = 0;
  int pressed_ = kNone;
  bool repeating_ = false;
  int hovered_ = kNone;
  bool outside_ = false;
  bool leaveRequested_ = false;
};
