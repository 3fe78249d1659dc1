#pragma once
// Skinned scroll bars for a standard window with scroll bars of its own (a list view, the
// chat box): SkinWndScroll puts the window into a frame (CSkinScrollWnd) and, inside it,
// into the clipping child "LIMIT", just small enough to cut the window's own bars away;
// two CSkinScrollBar controls of the frame lie where those bars were. The window keeps
// its full size and does not know it was wrapped: the frame forwards the bars' scroll
// messages to it, and follows its scroll state through a subclass of the window (on its
// erases and its non-client layout) and a 200 ms timer. Callers show, hide and move the
// frame instead of the window; the frame goes when the window is destroyed.
//
// Threads: the UI thread.

#include "platform/app/CWnd.h"
#include "ui/standard/SkinScrollBar.h"

// Posted by the window's subclass to its frame after every non-client layout: wParam the
// WS_VSCROLL bit of the window's style, lParam the WS_EX_LEFTSCROLLBAR bit of its
// extended style.
inline constexpr UINT WM_SKINSCROLL_LAYOUT = WM_USER + 100;

class CSkinScrollWnd : public CWnd {
  DECLARE_DYNAMIC(CSkinScrollWnd)

 public:
  static constexpr UINT kLimitId = 500;
  static constexpr UINT kHorzId = 501;
  static constexpr UINT kVertId = 502;
  static constexpr UINT_PTR kFollowTimer = 100;

  CSkinScrollWnd() = default;

  CSkinScrollBar& HorzBar() { return horz_; }
  CSkinScrollBar& VertBar() { return vert_; }
  CWnd& Limit() { return limit_; }
  // The wrapped window (null once it has been given back).
  HWND Skinned() const { return skinned_; }
  // 0 none, 1 both bars with the vertical bar on the left, 2 on the right.
  int Corner() const { return corner_; }

 protected:
  void OnSize(UINT type, int cx, int cy);
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  void OnPaint();
  void OnTimer(UINT_PTR id);
  LRESULT OnLayout(WPARAM vertical, LPARAM leftBars);
  void PostNcDestroy() override;
  DECLARE_MESSAGE_MAP()

 private:
  friend CSkinScrollWnd* SkinWndScroll(CWnd* window, HBITMAP bitmap);
  friend int UnskinWndScroll(CWnd* window);
  static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void Forward(UINT message, UINT code, UINT pos, CScrollBar* bar);
  // Copies the window's scroll state of one direction to its bar when they differ; with
  // enable, the bar is enabled exactly when the content does not fit.
  void Follow(int bar, CSkinScrollBar& skin, bool enable);
  void PlaceBars(const RECT& client, DWORD style, DWORD exStyle);

  int barWidth_ = 16;
  CSkinScrollBar horz_;
  CSkinScrollBar vert_;
  CWnd limit_;
  HBITMAP bitmap_ = nullptr;  // not owned
  bool forwarding_ = false;
  int corner_ = 0;
  WNDPROC previous_ = nullptr;
  HWND skinned_ = nullptr;
};

// Wraps the window; the frame (returned) lives until the window is destroyed. Null when
// the window does not exist or the frame cannot be made.
CSkinScrollWnd* SkinWndScroll(CWnd* window, HBITMAP bitmap);
// Gives the window back to the frame's parent at the frame's place and destroys the frame;
// 1 (also for a window that was not wrapped). Borders moved to the frame stay there.
int UnskinWndScroll(CWnd* window);
