#pragma once
// CXInfoTip: a small pop-up tip, drawn by the toolkit, as a plain rectangle shown below a
// point or as a balloon whose pointer touches the point.
//
// With mouse tracking, a window registers tools (rectangles of its client area with a
// text) and relays its messages (RelayEvent, from PreTranslateMessage): the tip shows a
// tool's text when the pointer has rested on it for the show delay, stays while the
// pointer does not move, and hides when it moves off or a button is pressed. Without
// tracking the owner asks for a text at a point (Show) and the tip hides itself after the
// hide delay. Timers: 100 shows (after the show delay), 101 checks for hiding (after the
// hide delay, again and again while a tracked pointer rests on the point).
//
// Icons: the platform's icons carry no picture, so a tool's icon takes no room and draws
// nothing; the tip keeps it as given.
//
// Threads: the UI thread.

#include <vector>

#include "platform/app/CWnd.h"

class CXInfoTip : public CWnd {
 public:
  static constexpr UINT_PTR kShowTimer = 100;
  static constexpr UINT_PTR kHideTimer = 101;

  struct Tool {
    CString text;
    HICON icon = nullptr;
    HWND window = nullptr;
    int id = 0;
    RECT rect{0, 0, 0, 0};  // in the window's client coordinates
  };

  CXInfoTip();
  ~CXInfoTip() override;

  // A hidden popup owned by the owner's window, at (0, 0) without size.
  BOOL Create(CWnd* owner, BOOL balloon = FALSE, BOOL trackMouse = FALSE);
  // At the screen point, or at the cursor without one. Any timer of an earlier request
  // stops first, so a second request while the tip shows starts afresh.
  void Show(const CString& text, const POINT* point = nullptr);
  void Hide();
  void SetIcon(HICON icon);
  void SetShowDelay(int ms) { showDelay_ = ms; }
  void SetHideDelay(int ms) { hideDelay_ = ms; }
  // The font of the text from now on (not owned); redraws a shown tip at once.
  void SetFont(HFONT font);
  // Without a rectangle the tool is the window's whole client area with id 0. A non-zero
  // id that the window already has replaces that tool.
  BOOL AddTool(CWnd* window, LPCTSTR text, const RECT* rect = nullptr, int id = 0, HICON icon = nullptr);
  void RemoveTool(CWnd* window, int id);
  // The first tool of the window whose rectangle holds the screen point, or none.
  const Tool* FindTool(CWnd* window, POINT screen) const;
  void RelayEvent(const MSG* msg);

  const CString& GetText() const { return text_; }
  POINT GetPoint() const { return point_; }
  const std::vector<Tool>& GetTools() const { return tools_; }

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  void OnDestroy();
  void OnTimer(UINT_PTR id);
  void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  // The tip's shape for its text; *size receives the window size.
  HRGN MakeRegion(HDC dc, SIZE* size);
  void KeepOnScreen(RECT& r) const;
  void Redraw();
  void StopTimers();
  const Tool* FindToolOf(HWND window, POINT screen) const;

  int showDelay_ = 500;
  POINT point_{0, 0};
  CString text_;
  UINT_PTR timer_ = 0;
  HICON icon_ = nullptr;
  SIZE iconSize_{0, 0};
  HFONT font_ = nullptr;
  std::vector<Tool> tools_;
  bool balloon_ = false;
  bool track_ = false;
  int hideDelay_ = 500;
  COLORREF textColor_;
  COLORREF backColor_;
};
