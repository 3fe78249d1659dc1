/*
 * Shows a small popup tip after a delay and takes it away again, driven by two timers. RelayEvent
 * looks up the tool under the cursor and calls Show, which stores text and position, hides the
 * window and starts the show timer. When that fires, OnTimer shapes and places the window and
 * starts the hide timer, whose ticks end in Hide. point_ ties these steps together: it is where
 * the tip was asked for, and both the move check and the hide check compare the cursor with it.
 */
#include "ui/controls/XInfoTip.h"

#include <algorithm>

#include "platform/app/CPaintDC.h"
#include "platform/kernel/Thread.h"
#include "platform/controls/Control.h"
#include "ui/util/DcState.h"

namespace {

constexpr char kTipClass[] = "XInfoTip";

void RegisterTipClass() {
  static const bool registered = [] {
    WNDCLASSA wc{};
    wc.lpszClassName = kTipClass;
    return AfxRegisterClass(wc, DefWindowProcA);
  }();
  (void)registered;
}

}  // namespace

BEGIN_MESSAGE_MAP(CXInfoTip, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_TIMER()
ON_WM_PAINT()
END_MESSAGE_MAP()

CXInfoTip::CXInfoTip() : textColor_(GetSysColor(COLOR_INFOTEXT)), backColor_(GetSysColor(COLOR_INFOBK)) {
  RegisterTipClass();
}

CXInfoTip::~CXInfoTip() {
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
}

BOOL CXInfoTip::Create(CWnd* owner, BOOL balloon, BOOL trackMouse) {
  balloon_ = balloon != FALSE;
  track_ = trackMouse != FALSE;
  const BOOL created = CreateEx(0, kTipClass, "", WS_POPUP, 0, 0, 0, 0, owner ? owner->GetSafeHwnd() : nullptr,
                                nullptr);
  // Replaces a font given before Create, so SetFont has to come after it. Stock fonts need no
  // DeleteObject.
  font_ = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  return created;
}

int CXInfoTip::OnCreate(LPCREATESTRUCT) { return Default() == -1 ? -1 : 0; }

void CXInfoTip::OnDestroy() {
  StopTimers();
  Default();
}

void CXInfoTip::StopTimers() {
  if (!m_hWnd) return;
  KillTimer(kShowTimer);
  KillTimer(kHideTimer);
  timer_ = 0;
}

void CXInfoTip::Show(const CString& text, const POINT* point) {
  if (point)
    point_ = *point;
  else
    ::GetCursorPos(&point_);
  text_ = text;
  if (!m_hWnd) return;
  ShowWindow(SW_HIDE);
  // A request while the hide check of an earlier one still runs must not let that check
  // hide the new tip early: both timers stop before the show delay starts again.
  StopTimers();
  timer_ = SetTimer(kShowTimer, static_cast<UINT>(std::max(0, showDelay_)));
}

void CXInfoTip::Hide() {
  StopTimers();
  if (m_hWnd) ShowWindow(SW_HIDE);
}

void CXInfoTip::SetIcon(HICON icon) {
  icon_ = icon;
  // No icon of this platform has a picture: it takes no room.
  iconSize_ = SIZE{0, 0};
  if (icon && m_hWnd) Redraw();
}

void CXInfoTip::SetFont(HFONT font) {
  font_ = font;
  if (m_hWnd) Redraw();
}

void CXInfoTip::Redraw() {
  Invalidate(TRUE);
  UpdateWindow();
}

BOOL CXInfoTip::AddTool(CWnd* window, LPCTSTR text, const RECT* rect, int id, HICON icon) {
  Tool tool;
  tool.text = text ? text : "";
  tool.icon = icon;
  tool.window = window ? window->GetSafeHwnd() : nullptr;
  if (rect) {
    tool.rect = *rect;
    tool.id = id;
  } else {
    if (tool.window) ::GetClientRect(tool.window, &tool.rect);
    tool.id = 0;
  }
  // An id other than 0 names a tool within its window, and adding it again replaces the entry;
  // tools with id 0 are appended each time.
  if (tool.id != 0) {
    for (Tool& existing : tools_) {
      if (existing.window == tool.window && existing.id == tool.id) {
        existing = tool;
        return TRUE;
      }
    }
  }
  tools_.push_back(tool);
  return TRUE;
}

void CXInfoTip::RemoveTool(CWnd* window, int id) {
  const HWND hwnd = window ? window->GetSafeHwnd() : nullptr;
  tools_.erase(std::remove_if(tools_.begin(), tools_.end(),
                              [&](const Tool& t) { return t.window == hwnd && t.id == id; }),
               tools_.end());
}

const CXInfoTip::Tool* CXInfoTip::FindToolOf(HWND window, POINT screen) const {
  if (!window) return nullptr;
  // Tool rectangles are in client coordinates, the cursor in screen ones. The first match in the
  // order of the list wins.
  POINT client = screen;
  ::ScreenToClient(window, &client);
  for (const Tool& tool : tools_)
    if (tool.window == window && PtInRect(&tool.rect, client)) return &tool;
  return nullptr;
}

const CXInfoTip::Tool* CXInfoTip::FindTool(CWnd* window, POINT screen) const {
  return FindToolOf(window ? window->GetSafeHwnd() : nullptr, screen);
}

void CXInfoTip::RelayEvent(const MSG* msg) {
  if (!track_ || !msg || !m_hWnd) return;
  switch (msg->message) {
    case WM_MOUSEMOVE: {
      POINT cursor;
      ::GetCursorPos(&cursor);
      // Windows can send WM_MOUSEMOVE without a movement, for instance when a window appears under
      // the pointer; acting on it would hide the tip and start its delay again.
      if (cursor.x == point_.x && cursor.y == point_.y) return;
      if (const Tool* tool = FindToolOf(::WindowFromPoint(cursor), cursor)) {
        point_ = cursor;
        SetIcon(tool->icon);
        Show(tool->text, &cursor);
      }
      // True only when no tool was found, as the branch above sets point_ to the cursor.
      if (cursor.x != point_.x || cursor.y != point_.y) Hide();
      return;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      Hide();
      return;
    default:
      return;
  }
}

// Text of 88 by 16 without an icon gives a body of 100 by 24; a balloon gets 12 more rows, size
// 100 by 36, and a tail with its point at (94, 32). The caller owns the region.
HRGN CXInfoTip::MakeRegion(HDC dc, SIZE* size) {
  RECT text{0, 0, 0, 0};
  {
    ui::SelectedObject font(dc, font_);
    DrawTextA(dc, text_.GetString(), text_.GetLength(), &text, DT_CALCRECT);
  }
  int w = text.right - text.left + 12, h = text.bottom - text.top + 8;
  if (icon_ && iconSize_.cx > 0) w += iconSize_.cx + 5;
  h = std::max<int>(h, iconSize_.cy);
  if (!balloon_) {
    *size = SIZE{w, h};
    return CreateRectRgn(0, 0, w, h);
  }
  *size = SIZE{w, h + 12};
  HRGN body = CreateRoundRectRgn(0, 0, w, h, 6, 4);
  const POINT pointer[3] = {{w - 6, h - 4}, {w - 6, h + 8}, {w - 18, h - 4}};
  HRGN tail = CreatePolygonRgn(pointer, 3, ALTERNATE);
  CombineRgn(body, body, tail, RGN_OR);
  DeleteObject(tail);
  return body;
}

void CXInfoTip::KeepOnScreen(RECT& r) const {
  const int fullWidth = std::max(1, GetSystemMetrics(SM_CXFULLSCREEN));
  const int fullHeight = GetSystemMetrics(SM_CYFULLSCREEN);
  const int width = r.right - r.left, height = r.bottom - r.top;
  // Screens are taken as lying side by side, each fullWidth wide. Negative x rounds down: with
  // 1920, -1 gives (-1 - 1919) / 1920 = -1, where plain division would give screen 0.
  const int screen = point_.x >= 0 ? point_.x / fullWidth : (point_.x - fullWidth + 1) / fullWidth;
  if (r.left < screen * fullWidth) {
    r.left = screen * fullWidth;
  } else if (r.right > (screen + 1) * fullWidth) {
    r.left = (screen + 1) * fullWidth - width;
  }
  r.right = r.left + width;
  if (r.top < 0) r.top = 0;
  if (r.top + height > fullHeight) r.top = fullHeight - height;
  r.bottom = r.top + height;
}

void CXInfoTip::OnTimer(UINT_PTR id) {
  if (id == kShowTimer) {
    // WM_TIMER repeats until killed, and the show step must run once.
    StopTimers();
    SIZE size{0, 0};
    HRGN region;
    {
      platform::controls::ClientDC dc(m_hWnd);
      region = MakeRegion(dc.dc(), &size);
    }
    // The window owns the region from here on, so it is not deleted, unlike the one in OnPaint.
    SetWindowRgn(region, TRUE);
    RECT r;
    if (balloon_) {
      const int bodyHeight = size.cy - 12;
      // Puts the tail's point on point_: with size 100 by 36 the window starts at x - 94, y - 32,
      // which cancels the (94, 32) from MakeRegion.
      r.left = point_.x - size.cx + 6;
      r.top = point_.y - (bodyHeight + 12) + 4;
    } else {
      r.left = point_.x;
      r.top = point_.y + 20;
    }
    r.right = r.left + size.cx;
    r.bottom = r.top + size.cy;
    KeepOnScreen(r);
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, r.left, r.top, size.cx, size.cy, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    timer_ = SetTimer(kHideTimer, static_cast<UINT>(std::max(0, hideDelay_)));
    return;
  }
  if (id == kHideTimer) {
    POINT cursor;
    ::GetCursorPos(&cursor);
    // With tracking the tip stays while the pointer rests; the timer keeps running and checks
    // again after each hideDelay_.
    if (track_ && cursor.x == point_.x && cursor.y == point_.y) return;
    Hide();
  }
}

void CXInfoTip::OnPaint() {
  CPaintDC paint(this);
  HDC dc = paint.GetSafeHdc();
  SIZE size{0, 0};
  HRGN region = MakeRegion(dc, &size);
  HBRUSH back = CreateSolidBrush(backColor_);
  FillRgn(dc, region, back);
  DeleteObject(back);
  HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWTEXT));
  FrameRgn(dc, region, frame, 1, 1);
  DeleteObject(frame);
  DeleteObject(region);
  RECT text;
  GetClientRect(&text);
  // The margins of 6 and 4 are half the 12 and 8 that MakeRegion adds around the text.
  text.left += icon_ && iconSize_.cx > 0 ? iconSize_.cx + 11 : 6;
  text.top += 4;
  ui::SelectedObject font(dc, font_);
  ui::BkMode mode(dc, TRANSPARENT);
  ui::TextColor color(dc, textColor_);
  DrawTextA(dc, text_.GetString(), text_.GetLength(), &text, 0);
}
