/*
 * Answers the tooltip messages by keeping a list of tools and showing one of them at a time. Hover
 * and tracking both end in Show, which measures the text, places and shapes the window and leaves
 * the layout in shape_ for OnPaint. Relayed mouse messages pick the hovered tool and start a
 * timer; its first firing shows the tip, the next one hides it. shown_ and hover_ are indexes into
 * the list, -1 for none, so removing a tool must correct both. While tracking_ is set, relayed
 * messages are ignored.
 */
#include "platform/controls/ToolTipControl.h"

#include <algorithm>

namespace platform::controls {

namespace {

// One id serves both the wait before showing and the wait before hiding, so setting one replaces
// the other; waiting_ tells which is running.
constexpr UINT_PTR kTimer = 0x7017;
constexpr int kStemLeft = 16;   // x of the stem's tip and its near edge in a balloon
constexpr int kStemWidth = 16;
constexpr int kStemHeight = 12;
// Width and height of the corner ellipse, so the rounding itself takes half of this on each side.
constexpr int kCorner = 16;
constexpr int kBelowPointer = 20;  // a hover tip stands this far below the pointer

bool IsButtonDown(UINT message) {
  return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
         message == WM_NCLBUTTONDOWN || message == WM_NCRBUTTONDOWN || message == WM_NCMBUTTONDOWN;
}

}  // namespace

ToolTipControl::~ToolTipControl() {
  if (titleFont_) DeleteObject(titleFont_);
}

int ToolTipControl::Find(HWND hwnd, UINT_PTR id) const {
  for (size_t i = 0; i < tools_.size(); ++i)
    if (tools_[i].hwnd == hwnd && tools_[i].id == id) return static_cast<int>(i);
  return -1;
}

// Tools are tried in the order they were added, so the first match wins where rectangles overlap.
// The message must carry client coordinates in lParam, as WM_MOUSEMOVE does.
int ToolTipControl::ToolAt(const MSG& msg) const {
  for (size_t i = 0; i < tools_.size(); ++i) {
    const Tool& tool = tools_[i];
    if (tool.flags & TTF_IDISHWND) {
      // A whole-window tool matches by handle alone; its rectangle is not looked at.
      if (reinterpret_cast<HWND>(tool.id) == msg.hwnd) return static_cast<int>(i);
      continue;
    }
    if (!tool.hwnd) continue;
    // The message's point in the tool window's client coordinates.
    POINT pt{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    if (msg.hwnd != tool.hwnd) MapWindowPoints(msg.hwnd, tool.hwnd, &pt, 1);
    if (PtInRect(&tool.rect, pt)) return static_cast<int>(i);
  }
  return -1;
}

HFONT ToolTipControl::TitleFont() {
  HFONT base = Font();
  // The bold font is kept until the control's font handle differs from the one it was derived
  // from.
  if (titleFont_ && titleBase_ == base) return titleFont_;
  if (titleFont_) DeleteObject(titleFont_);
  LOGFONTA lf{};
  GetObjectA(base, sizeof lf, &lf);
  lf.lfWeight = FW_BOLD;
  titleFont_ = CreateFontIndirectA(&lf);
  titleBase_ = base;
  return titleFont_;
}

// Lays out the tip in window coordinates without moving anything. Show calls it again with the
// stem on the other side when the first layout finds no room.
ToolTipControl::Shape ToolTipControl::Measure(const Tool& tool, bool stemBelow) {
  Shape s;
  s.stemBelow = stemBelow;
  ClientDC dc(Hwnd(), Font());
  const UINT prefix = (Style() & TTS_NOPREFIX) ? DT_NOPREFIX : 0;
  // The default width of -1 becomes 0 here. DT_CALCRECT then widens the rectangle for a single
  // line, or with DT_WORDBREAK keeps to the given width and grows downwards.
  RECT text{0, 0, std::max(maxWidth_, 0), 0};
  DrawTextA(dc.dc(), tool.text.c_str(), -1, &text,
            DT_CALCRECT | prefix | (maxWidth_ > 0 ? DT_WORDBREAK : DT_SINGLELINE));
  RECT title{0, 0, 0, 0};
  if (!title_.empty()) {
    HGDIOBJ old = SelectObject(dc.dc(), TitleFont());
    DrawTextA(dc.dc(), title_.c_str(), -1, &title, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    // The old font goes back before the DC is released, so the title font is not left selected
    // when TitleFont later deletes it.
    SelectObject(dc.dc(), old);
  }
  const int pad = Balloon() ? 8 : 3;
  const int titleHeight = title_.empty() ? 0 : title.bottom + 2;
  const int contentWidth = std::max(text.right, title.right);
  int width = contentWidth + 2 * pad;
  const int height = titleHeight + text.bottom + 2 * pad;
  // Room for the stem and the rounded right corner beside it: content 20 wide gives 20 + 16 = 36,
  // which is raised to 16 + 16 + 8 = 40.
  if (Balloon()) width = std::max(width, kStemLeft + kStemWidth + kCorner / 2);
  const int stem = Balloon() ? kStemHeight : 0;
  // The window is taller than the body by the stem. With the stem on top the body starts at y 12,
  // and the title and text rectangles follow because they are built from the body.
  s.body = stemBelow ? RECT{0, 0, width, height} : RECT{0, stem, width, stem + height};
  s.window = SIZE{width, height + stem};
  s.title = RECT{s.body.left + pad, s.body.top + pad, s.body.left + pad + contentWidth, s.body.top + pad + titleHeight};
  s.text = RECT{s.body.left + pad, s.body.top + pad + titleHeight, s.body.left + pad + contentWidth,
                s.body.top + pad + titleHeight + text.bottom};
  return s;
}

void ToolTipControl::NotifyTool(UINT code, int index) const {
  // A tool added without a window has nobody to tell and is skipped.
  if (index < 0 || index >= static_cast<int>(tools_.size()) || !tools_[static_cast<size_t>(index)].hwnd) return;
  NMHDR nm{Hwnd(), tools_[static_cast<size_t>(index)].id, code};
  SendMessageA(tools_[static_cast<size_t>(index)].hwnd, WM_NOTIFY, nm.idFrom, reinterpret_cast<LPARAM>(&nm));
}

// Shows a tool or lays out the shown one afresh. It leaves waiting_ and the timer alone, so a
// refresh does not lengthen the time a hover tip stays.
void ToolTipControl::Show(int index, POINT at, bool fromTracking) {
  if (index < 0 || index >= static_cast<int>(tools_.size())) return;
  const bool wasShown = shown_ == index;
  // The raw point is stored, before any offset, so that Refresh can pass it in again without the
  // tip drifting.
  anchor_ = at;
  shape_ = Measure(tools_[static_cast<size_t>(index)], true);
  POINT place;
  if (Balloon()) {
    // Puts the stem's tip on the point: for a window 41 high and a point of (100, 200) the window
    // goes to (84, 159), and the tip at (16, 41) inside it lands on (100, 200).
    place = POINT{at.x - kStemLeft, at.y - shape_.window.cy};
    if (place.y < 0) {  // no room above: the balloon hangs below the point, stem up
      shape_ = Measure(tools_[static_cast<size_t>(index)], false);
      place.y = at.y;
    }
  } else {
    place = POINT{at.x, fromTracking ? at.y : at.y + kBelowPointer};
  }
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  // The inner max keeps the upper bound from falling below 0 for a tip larger than the screen,
  // since std::clamp needs ordered bounds; such a tip starts at 0.
  place.x = std::clamp<LONG>(place.x, 0, std::max(0, screenWidth - static_cast<int>(shape_.window.cx)));
  place.y = std::clamp<LONG>(place.y, 0, std::max(0, screenHeight - static_cast<int>(shape_.window.cy)));
  if (Balloon()) {
    const RECT& b = shape_.body;
    HRGN region = CreateRoundRectRgn(b.left, b.top, b.right + 1, b.bottom + 1, kCorner, kCorner);
    POINT stem[3];
    if (shape_.stemBelow) {
      // The stem's base reaches one pixel into the body so that the two regions join without a
      // gap.
      stem[0] = POINT{kStemLeft, b.bottom - 1};
      stem[1] = POINT{kStemLeft + kStemWidth, b.bottom - 1};
      stem[2] = POINT{kStemLeft, shape_.window.cy};
    } else {
      stem[0] = POINT{kStemLeft, b.top + 1};
      stem[1] = POINT{kStemLeft + kStemWidth, b.top + 1};
      stem[2] = POINT{kStemLeft, 0};
    }
    HRGN pointer = CreatePolygonRgn(stem, 3, ALTERNATE);
    CombineRgn(region, region, pointer, RGN_OR);
    DeleteObject(pointer);
    SetWindowRgn(Hwnd(), region, FALSE);  // the system owns it now
  }
  // Placed first, shown after, so that the whole new size is painted.
  SetWindowPos(Hwnd(), HWND_TOPMOST, place.x, place.y, shape_.window.cx, shape_.window.cy, SWP_NOACTIVATE);
  SetWindowPos(Hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  Invalidate();
  shown_ = index;
  // Moving or refreshing a tip that is already up sends no second TTN_SHOW.
  if (!wasShown) NotifyTool(TTN_SHOW, index);
}

void ToolTipControl::Hide() {
  waiting_ = Waiting::Nothing;
  KillTimer(Hwnd(), kTimer);
  if (shown_ < 0) return;
  const int index = shown_;
  // Cleared before the notification, so a handler that sends messages back finds the tip already
  // hidden.
  shown_ = -1;
  ShowWindow(Hwnd(), SW_HIDE);
  NotifyTool(TTN_POP, index);
}

void ToolTipControl::Refresh() {
  // tracking_ is passed on so that the stored point is read as before: a plain hover tip is again
  // put 20 below it.
  if (shown_ >= 0) Show(shown_, anchor_, tracking_);
}

void ToolTipControl::TimerProc(HWND hwnd, UINT, UINT_PTR, DWORD) {
  auto tip = Control::As<ToolTipControl>(hwnd);
  // Windows timers repeat until killed, so each firing stops the timer and the show step starts a
  // new one for the pop delay.
  KillTimer(hwnd, kTimer);
  if (!tip) return;
  // hover_ is -1 if the tool was deleted during the wait; then nothing is shown.
  if (tip->waiting_ == Waiting::Show && tip->hover_ >= 0) {
    POINT cursor;
    GetCursorPos(&cursor);
    tip->Show(tip->hover_, cursor, false);
    tip->waiting_ = Waiting::Pop;
    SetTimer(hwnd, kTimer, tip->popDelay_, TimerProc);
  } else if (tip->waiting_ == Waiting::Pop) {
    tip->Hide();
  }
}

void ToolTipControl::Relay(const MSG& msg) {
  if (!active_ || tracking_) return;
  if (IsButtonDown(msg.message)) {
    // Pressed: the tip goes and comes back only after the pointer left the tool.
    Hide();
    return;
  }
  if (msg.message != WM_MOUSEMOVE) return;
  // Without TTS_ALWAYSTIP, tips come up only while the top-level window under the pointer is the
  // active one.
  if (!(Style() & TTS_ALWAYSTIP) && GetActiveWindow() != GetAncestor(msg.hwnd, GA_ROOT)) return;
  const int tool = ToolAt(msg);
  // hover_ survives a button press and the automatic pop, so further moves over the same tool end
  // here and do not bring the tip back.
  if (tool == hover_) return;
  Hide();
  hover_ = tool;
  if (tool >= 0) {
    waiting_ = Waiting::Show;
    SetTimer(Hwnd(), kTimer, initialDelay_, TimerProc);
  }
}

LRESULT ToolTipControl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      background_ = GetSysColor(COLOR_INFOBK);
      text_ = GetSysColor(COLOR_INFOTEXT);
      // Never in the mouse's way and never in the task list.
      SetWindowLongA(Hwnd(), GWL_EXSTYLE,
                     GetWindowLongA(Hwnd(), GWL_EXSTYLE) | WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_TRANSPARENT);
      return 0;
    case WM_DESTROY: KillTimer(Hwnd(), kTimer); return 0;
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_SETFONT:
      // The redraw flag in lParam is dropped because Refresh measures and repaints a visible tip
      // itself.
      Control::Handle(message, wParam, 0);
      Refresh();
      return 0;
    case TTM_ADDTOOLA:
    case TTM_UPDATETIPTEXTA:
    case TTM_NEWTOOLRECTA: {
      const auto* info = reinterpret_cast<const TTTOOLINFOA*>(lParam);
      if (!info) return FALSE;
      int index = Find(info->hwnd, info->uId);
      if (message != TTM_ADDTOOLA && index < 0) return FALSE;
      // Adding a tool whose window and id are already listed overwrites that entry instead of
      // making a second one.
      if (index < 0) {
        tools_.push_back(Tool{});
        index = static_cast<int>(tools_.size()) - 1;
      }
      // Taken after push_back, which may move the whole list.
      Tool& tool = tools_[static_cast<size_t>(index)];
      if (message == TTM_ADDTOOLA) {
        tool.flags = info->uFlags;
        tool.hwnd = info->hwnd;
        tool.id = info->uId;
        tool.lParam = info->lParam;
      }
      if (message != TTM_UPDATETIPTEXTA) tool.rect = info->rect;
      if (message != TTM_NEWTOOLRECTA) {
        // Text from a resource or a callback is not offered here.
        const bool plain = info->lpszText && !IS_INTRESOURCE(info->lpszText) &&
                           info->lpszText != reinterpret_cast<LPSTR>(static_cast<LONG_PTR>(-1));
        tool.text = plain ? info->lpszText : "";
      }
      if (shown_ == index) Refresh();
      return TRUE;
    }
    case TTM_DELTOOLA: {
      const auto* info = reinterpret_cast<const TTTOOLINFOA*>(lParam);
      const int index = info ? Find(info->hwnd, info->uId) : -1;
      if (index < 0) return 0;
      // Hidden while the entry still exists, because TTN_POP needs the tool's window and id.
      if (shown_ == index) Hide();
      if (hover_ == index) hover_ = -1;
      tools_.erase(tools_.begin() + index);
      // Entries behind the erased one move down: with tool 3 shown, deleting tool 1 makes it tool
      // 2.
      if (shown_ > index) --shown_;
      if (hover_ > index) --hover_;
      return 0;
    }
    case TTM_GETTOOLCOUNT: return static_cast<LRESULT>(tools_.size());
    case TTM_ACTIVATE:
      active_ = wParam != 0;
      if (!active_) Hide();
      return 0;
    case TTM_RELAYEVENT:
      if (const auto* msg = reinterpret_cast<const MSG*>(lParam)) Relay(*msg);
      return 0;
    case TTM_TRACKACTIVATE: {
      const auto* info = reinterpret_cast<const TTTOOLINFOA*>(lParam);
      const int index = info ? Find(info->hwnd, info->uId) : -1;
      if (!wParam) {
        tracking_ = false;
        Hide();
      } else if (index >= 0) {
        // Set before Show so that mouse messages relayed during TTN_SHOW are already ignored. The
        // point is the last one from TTM_TRACKPOSITION, or (0, 0) if none came.
        tracking_ = true;
        Show(index, trackPoint_, true);
      }
      return 0;
    }
    case TTM_TRACKPOSITION:
      trackPoint_ = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (tracking_ && shown_ >= 0) Show(shown_, trackPoint_, true);
      return 0;
    case TTM_POP:
      tracking_ = false;
      Hide();
      return 0;
    case TTM_SETTIPBKCOLOR:
      background_ = static_cast<COLORREF>(wParam);
      Invalidate();
      return 0;
    case TTM_SETTIPTEXTCOLOR:
      text_ = static_cast<COLORREF>(wParam);
      Invalidate();
      return 0;
    case TTM_SETMAXTIPWIDTH: {
      const int old = maxWidth_;
      maxWidth_ = static_cast<int>(lParam);
      Refresh();
      return old;
    }
    case TTM_SETTITLEA:
      title_ = lParam ? reinterpret_cast<const char*>(lParam) : "";
      Refresh();
      return TRUE;
    case TTM_SETDELAYTIME: {
      // Read as a signed 16-bit value, so -1 in the low word restores the defaults. A new delay
      // takes effect the next time the timer is set.
      const int ms = static_cast<short>(LOWORD(lParam));
      switch (wParam) {
        case TTDT_INITIAL: initialDelay_ = ms < 0 ? 500 : ms; break;
        case TTDT_AUTOPOP: popDelay_ = ms < 0 ? 5000 : ms; break;
        case TTDT_AUTOMATIC:
          initialDelay_ = ms < 0 ? 500 : ms;
          // The automatic setting derives the pop delay from the initial one: 200 ms gives 2000
          // ms.
          popDelay_ = ms < 0 ? 5000 : ms * 10;
          break;
        default: break;
      }
      return 0;
    }
    case TTM_GETDELAYTIME:
      return wParam == TTDT_AUTOPOP ? popDelay_ : wParam == TTDT_INITIAL || wParam == TTDT_AUTOMATIC ? initialDelay_ : 0;
    // Reported as erased because OnPaint fills the whole client area.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: OnPaint(); return 0;
    default: return Control::Handle(message, wParam, lParam);
  }
}

void ToolTipControl::OnPaint() {
  PaintDC paint(Hwnd());
  HDC dc = paint.dc();
  const RECT client = Client();
  FillSolid(dc, client, background_);
  SolidBrush frame(text_);
  // GetWindowRgn copies into an existing region, so an empty one is made first; the copy belongs
  // to this method and is deleted below.
  HRGN outline = CreateRectRgn(0, 0, 0, 0);
  if (Balloon() && GetWindowRgn(Hwnd(), outline) != ERROR) {
    FrameRgn(dc, outline, frame.get(), 1, 1);
  } else {
    FrameRect(dc, &client, frame.get());
  }
  DeleteObject(outline);
  if (shown_ < 0) return;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, text_);
  if (!title_.empty()) {
    Selected bold(dc, TitleFont());
    RECT r = shape_.title;
    DrawTextA(dc, title_.c_str(), -1, &r, DT_SINGLELINE | DT_NOPREFIX);
  }
  Selected font(dc, Font());
  RECT r = shape_.text;
  const UINT prefix = (Style() & TTS_NOPREFIX) ? DT_NOPREFIX : 0;
  // The flags must match those in Measure, or the text would not fit the rectangle computed there.
  DrawTextA(dc, tools_[static_cast<size_t>(shown_)].text.c_str(), -1, &r,
            prefix | (maxWidth_ > 0 ? DT_WORDBREAK : DT_SINGLELINE));
}

}  // namespace platform::controls
