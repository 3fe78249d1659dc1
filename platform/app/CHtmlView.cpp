/*
 * Runs a WebPage inside a child window. Navigate and Refresh go through Load, which starts the
 * transfer; the fetching thread only posts kPageResults, and OnPageResults then pumps the page's
 * events on the UI thread into Handle, which updates the state and calls the virtual hooks. Hooks
 * may navigate, stop or destroy the window, so serial_ and page_ are tested again after those that
 * can be followed by more work. Layout and scrolling meet in UpdateLayout and ScrollTo, which keep
 * the page size, the scroll bars and the offsets in step.
 */
#include "platform/app/CHtmlView.h"

#include <algorithm>

#include "platform/app/CMenu.h"
#include "platform/app/CPaintDC.h"
#include "platform/app/CScrollBar.h"
#include "platform/web/WebAddress.h"
#include "platform/web/WebPage.h"

IMPLEMENT_DYNAMIC(CHtmlView, CWnd)

namespace {

using platform::web::FetchError;
using platform::web::PageEvent;

// Carries no data: the message only says that Pump has something to deliver.
constexpr UINT kPageResults = WM_USER + 0x3A1;
constexpr UINT kRefreshCommand = 1;
constexpr UINT kStopCommand = 2;
constexpr int kLineStep = 20;    // pixels per scroll-bar arrow click
constexpr int kWheelStep = 48;   // pixels per wheel notch (three lines of text)

// An HTTP failure passes its own status on, for example 404; the other kinds become INET_E_ codes,
// and a kind without a case of its own counts as a download failure.
DWORD StatusCodeOf(const PageEvent& failure) {
  switch (failure.error) {
    case FetchError::HttpStatus: return static_cast<DWORD>(failure.status);
    case FetchError::Timeout: return INET_E_CONNECTION_TIMEOUT;
    case FetchError::HostNotFound: return INET_E_RESOURCE_NOT_FOUND;
    case FetchError::CannotConnect: return INET_E_CANNOT_CONNECT;
    case FetchError::NotFound: return INET_E_OBJECT_NOT_FOUND;
    case FetchError::BadAddress: return INET_E_INVALID_URL;
    default: return INET_E_DOWNLOAD_FAILURE;
  }
}

}  // namespace

BEGIN_MESSAGE_MAP(CHtmlView, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_VSCROLL()
ON_WM_HSCROLL()
ON_WM_MOUSEWHEEL()
ON_WM_MOUSEMOVE()
ON_WM_MOUSELEAVE()
ON_WM_SETCURSOR()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONUP()
ON_MESSAGE(kPageResults, &CHtmlView::OnPageResults)
END_MESSAGE_MAP()

CHtmlView::CHtmlView() = default;

CHtmlView::~CHtmlView() {
  // The page's transfers end before the window goes, so nothing posts to it any more.
  page_.reset();
}

// The window is made before the page because the page's callback needs its handle. Until page_
// exists, the handlers that messages reach during creation do nothing with it.
BOOL CHtmlView::Create(LPCTSTR, LPCTSTR, DWORD style, const RECT& rect, CWnd* parent, UINT id, void*) {
  if (!CreateEx(WS_EX_CLIENTEDGE, nullptr, "", style | WS_CHILD, rect, parent, id)) return FALSE;
  // Captured by value, so the fetching thread never reads a member of this object.
  const HWND hwnd = m_hWnd;
  // Runs on the fetching thread: it only posts.
  page_ = std::make_unique<platform::web::WebPage>([hwnd] { ::PostMessageA(hwnd, kPageResults, 0, 0); });
  page_->SetLimits(limits_);
  return TRUE;
}

// The limits are stored as well as passed on, so a call before Create takes effect when the page
// is made.
void CHtmlView::SetFetchLimits(const platform::web::FetchLimits& limits) {
  limits_ = limits;
  if (page_) page_->SetLimits(limits);
}

void CHtmlView::Navigate(LPCTSTR url, DWORD flags, LPCTSTR targetFrame, LPCTSTR headers, LPVOID postData,
                         DWORD postLength) {
  if (!m_hWnd || !url || !page_) return;
  // A copy, so the hook gets a vector it may change while the caller's buffer stays as it was.
  CByteArray post;
  if (postData && postLength) {
    const auto* bytes = static_cast<const BYTE*>(postData);
    post.assign(bytes, bytes + postLength);
  }
  BOOL cancel = FALSE;
  OnBeforeNavigate2(url, flags, targetFrame ? targetFrame : "", post, headers ? headers : "", &cancel);
  // The hook may have destroyed the window, and OnDestroy drops page_. A cancel leaves a load that
  // is already under way running.
  if (cancel || !page_) return;
  Load(url, false);
}

void CHtmlView::Refresh() {
  if (!m_hWnd || !page_ || location_.IsEmpty()) return;
  Load(location_, true);
}

// The state is set before the page starts, so events of this load find the right pending_ and
// refresh_. location_ stays at the old page until Arrived.
void CHtmlView::Load(const CString& url, bool refresh) {
  pending_ = url;
  busy_ = true;
  refresh_ = refresh;
  // Makes a Handle loop that is still on the stack, below the hook that led here, give up its
  // remaining events.
  ++serial_;
  // An address that names nothing this view opens fails as such (an error page).
  page_->Load(platform::web::NormalizeAddress(static_cast<LPCTSTR>(url)), refresh);
}

// Does nothing when idle, so a finished page is left alone and serial_ is unchanged.
void CHtmlView::Stop() {
  if (!busy_ || !page_) return;
  busy_ = false;
  ++serial_;
  page_->Stop();
}

LRESULT CHtmlView::OnPageResults(WPARAM, LPARAM) {
  if (page_) Handle(page_->Pump());
  return 0;
}

// Delivers events in order for one navigation. The serial is taken once at the start; a hook that
// calls Navigate, Refresh or Stop changes it, and the rest of the batch is then stale.
void CHtmlView::Handle(const std::vector<PageEvent>& events) {
  const unsigned serial = serial_;
  for (const PageEvent& event : events) {
    // A handler that navigated or stopped ends what is left of this navigation.
    if (serial != serial_ || !page_) return;
    switch (event.kind) {
      case PageEvent::Failed: {
        BOOL cancel = FALSE;
        // A local copy, because the hook may navigate and overwrite pending_ while it still uses
        // the string.
        const CString url = pending_;
        OnNavigateError(url, "", StatusCodeOf(event), &cancel);
        if (serial != serial_ || !page_) return;
        // Ends the navigation as Stop does; location_ and the page shown are not touched.
        if (cancel) {
          busy_ = false;
          ++serial_;
          page_->Stop();
          return;
        }
        // The error page's events take the same path as a normal page's, with pending_ still the
        // failed address. What is left of the failed batch is dropped.
        Handle(page_->ShowErrorPage());
        return;
      }
      case PageEvent::Arrived: {
        location_ = pending_;
        Hosted();
        // refresh_ is set by Load, so a reload of the same address does not report a completed
        // navigation again.
        if (!refresh_) {
          const CString url = location_;
          OnNavigateComplete2(url);
        }
        break;
      }
      case PageEvent::LayoutChanged:
        UpdateLayout();
        Invalidate(FALSE);
        break;
      case PageEvent::Complete: {
        // Cleared before the hook: GetBusy is already FALSE inside it, and a navigation started
        // there keeps its own TRUE.
        busy_ = false;
        const CString url = location_;
        OnDocumentComplete(url);
        break;
      }
    }
  }
}

// A page has come into the view: the host's flags for it, its layout, its first place.
void CHtmlView::Hosted() {
  DOCHOSTUIINFO info{sizeof(DOCHOSTUIINFO), 0, 0, nullptr, nullptr};
  // The default hook answers E_NOTIMPL, which gives zero flags: border on and scrolling allowed.
  hostFlags_ = SUCCEEDED(OnGetHostInfo(&info)) ? info.dwFlags : 0;
  // The hook above is host code and may have destroyed the window.
  if (!m_hWnd || !page_) return;
  const bool border = !(hostFlags_ & DOCHOSTUIFLAG_NO3DBORDER);
  // The style is touched only when it differs; SWP_FRAMECHANGED makes the window recompute its
  // frame.
  if (border != ((GetExStyle() & WS_EX_CLIENTEDGE) != 0))
    ModifyStyleEx(border ? 0 : WS_EX_CLIENTEDGE, border ? WS_EX_CLIENTEDGE : 0, SWP_FRAMECHANGED);
  scrollable_ = !(hostFlags_ & DOCHOSTUIFLAG_SCROLL_NO);
  scrollX_ = scrollY_ = 0;
  UpdateLayout();
  // Comes after UpdateLayout, because ScrollTo clamps against the content height that the layout
  // yields.
  if (const std::optional<int> top = page_->FragmentTop()) ScrollTo(0, *top);
  Invalidate(FALSE);
}

// Lays the page out for the client area and sets the bars to match. Changing a bar can resize the
// client area and send WM_SIZE, which leads back here through OnSize; layingOut_ turns that inner
// call away.
void CHtmlView::UpdateLayout() {
  if (!m_hWnd || !page_ || layingOut_) return;
  layingOut_ = true;
  // Showing or hiding a scroll bar changes the width the page has, so the layout may need
  // a second pass (and a third when that brings back the other bar).
  CRect client;
  for (int pass = 0; pass < 3; ++pass) {
    GetClientRect(&client);
    page_->Layout(client.Width(), client.Height());
    if (!scrollable_) break;
    // The range's upper end is inclusive, hence the -1: content 1000 high in a view of 400 gives
    // range 0 to 999 and page 400, so the last position is 600, the same maximum ScrollTo
    // computes.
    SCROLLINFO v{sizeof v, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(page_->ContentHeight() - 1, 0),
                 static_cast<UINT>(std::max<LONG>(client.Height(), 0)), scrollY_, 0};
    SetScrollInfo(SB_VERT, &v);
    SCROLLINFO h{sizeof h, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(page_->ContentWidth() - 1, 0),
                 static_cast<UINT>(std::max<LONG>(client.Width(), 0)), scrollX_, 0};
    SetScrollInfo(SB_HORZ, &h);
    CRect after;
    GetClientRect(&after);
    // An unchanged client area means the bars fit the layout just made.
    if (after == client) break;
  }
  if (!scrollable_) {
    // Bars left from an earlier page go away, and the page is laid out again for the space they
    // free.
    ShowScrollBar(SB_BOTH, FALSE);
    GetClientRect(&client);
    page_->Layout(client.Width(), client.Height());
    scrollX_ = scrollY_ = 0;
  }
  layingOut_ = false;
  // The content may have shrunk, so the old offsets are clamped again.
  ScrollTo(scrollX_, scrollY_);
}

// The one place that moves the offsets within their limits. With content 1000 high and a view of
// 400, y = 700 becomes 600 and y = -20 becomes 0; content smaller than the view stays at 0.
void CHtmlView::ScrollTo(int x, int y) {
  if (!page_) return;
  CRect client;
  GetClientRect(&client);
  const int maxX = scrollable_ ? std::max(page_->ContentWidth() - static_cast<int>(client.Width()), 0) : 0;
  const int maxY = scrollable_ ? std::max(page_->ContentHeight() - static_cast<int>(client.Height()), 0) : 0;
  x = std::clamp(x, 0, maxX);
  y = std::clamp(y, 0, maxY);
  if (scrollable_) {
    // Set before the early return, so a bar still gets its position when the offsets have not
    // changed.
    SetScrollPos(SB_HORZ, x);
    SetScrollPos(SB_VERT, y);
  }
  if (x == scrollX_ && y == scrollY_) return;
  scrollX_ = x;
  scrollY_ = y;
  Invalidate(FALSE);
}

// Callers check page_ first. The new position may lie out of range here; ScrollTo clamps it.
void CHtmlView::Scroll(int bar, UINT code) {
  CRect client;
  GetClientRect(&client);
  const bool vertical = bar == SB_VERT;
  // A page step keeps one line step of overlap: 380 pixels in a view 400 high, and never less than
  // 20.
  const int page = std::max(static_cast<int>(vertical ? client.Height() : client.Width()) - kLineStep, kLineStep);
  int pos = vertical ? scrollY_ : scrollX_;
  switch (code) {
    case SB_LINEUP: pos -= kLineStep; break;
    case SB_LINEDOWN: pos += kLineStep; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = vertical ? page_->ContentHeight() : page_->ContentWidth(); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      // The thumb position is read from the bar because the scroll message carries only 16 bits of
      // it.
      SCROLLINFO info{sizeof info, SIF_TRACKPOS, 0, 0, 0, 0, 0};
      ::GetScrollInfo(m_hWnd, bar, &info);
      pos = info.nTrackPos;
      break;
    }
    default: return;
  }
  if (vertical)
    ScrollTo(scrollX_, pos);
  else
    ScrollTo(pos, scrollY_);
}

void CHtmlView::OnVScroll(UINT code, UINT, CScrollBar*) {
  if (page_ && scrollable_) Scroll(SB_VERT, code);
}

void CHtmlView::OnHScroll(UINT code, UINT, CScrollBar*) {
  if (page_ && scrollable_) Scroll(SB_HORZ, code);
}

BOOL CHtmlView::OnMouseWheel(UINT flags, short delta, CPoint point) {
  if (!page_ || !scrollable_) return CWnd::OnMouseWheel(flags, delta, point);
  // A positive delta means up: one notch of 120 moves the offset back by 48 pixels.
  ScrollTo(scrollX_, scrollY_ - delta * kWheelStep / WHEEL_DELTA);
  return TRUE;
}

void CHtmlView::OnSize(UINT, int, int) {
  UpdateLayout();
  Invalidate(FALSE);
}

void CHtmlView::OnDestroy() {
  // The transfers end while the window handle is still valid, since their callback posts to it.
  page_.reset();
  CWnd::OnDestroy();
}

void CHtmlView::OnMouseMove(UINT, CPoint point) {
  if (!page_) return;
  // TrackMouseEvent reports one leave per request, so it is asked again after OnMouseLeave has
  // cleared the flag.
  if (!trackingLeave_) {
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, m_hWnd, 0};
    trackingLeave_ = ::TrackMouseEvent(&track) != FALSE;
  }
  // The page gets the point twice, in content coordinates and in view coordinates. At scrollY_
  // 200, a point at y = 30 is passed as 230 and 30.
  if (page_->MouseMove(point.x + scrollX_, point.y + scrollY_, point.x, point.y)) Invalidate(FALSE);
  // The cursor follows the element under the pointer at once, not at the next move.
  ::SetCursor(::LoadCursorA(nullptr, page_->OverLink() ? IDC_HAND : IDC_ARROW));
}

void CHtmlView::OnMouseLeave() {
  trackingLeave_ = false;
  if (page_ && page_->MouseLeave()) Invalidate(FALSE);
}

BOOL CHtmlView::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  // Outside links and the client area, the base class picks the cursor.
  if (hitTest == HTCLIENT && page_ && page_->OverLink()) {
    ::SetCursor(::LoadCursorA(nullptr, IDC_HAND));
    return TRUE;
  }
  return CWnd::OnSetCursor(wnd, hitTest, message);
}

void CHtmlView::OnLButtonDown(UINT, CPoint point) {
  SetFocus();
  if (page_ && page_->LButtonDown(point.x + scrollX_, point.y + scrollY_, point.x, point.y)) Invalidate(FALSE);
}

void CHtmlView::OnLButtonUp(UINT, CPoint point) {
  if (!page_) return;
  std::optional<platform::web::LinkClick> click;
  if (page_->LButtonUp(point.x + scrollX_, point.y + scrollY_, point.x, point.y, &click)) Invalidate(FALSE);
  // Goes through Navigate, so OnBeforeNavigate2 can refuse a clicked link like any other address.
  if (click && !click->url.empty()) Navigate(click->url.c_str(), 0, click->target.c_str());
}

void CHtmlView::OnBeforeNavigate2(LPCTSTR, DWORD, LPCTSTR, CByteArray&, LPCTSTR, BOOL*) {}

void CHtmlView::OnNavigateComplete2(LPCTSTR) {}

void CHtmlView::OnDocumentComplete(LPCTSTR) {}

void CHtmlView::OnNavigateError(LPCTSTR, LPCTSTR, DWORD, BOOL*) {}

HRESULT CHtmlView::OnShowContextMenu(DWORD, LPPOINT, LPUNKNOWN, LPDISPATCH) { return S_FALSE; }

HRESULT CHtmlView::OnGetHostInfo(DOCHOSTUIINFO*) { return E_NOTIMPL; }

// TRUE reports the background as done; OnPaint fills it in white itself, which avoids an extra
// erase and its flicker.
BOOL CHtmlView::OnEraseBkgnd(CDC*) { return TRUE; }

void CHtmlView::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  CRect area;
  // The paint DC exists already, so the update region is validated even when there is nothing to
  // draw.
  if (!area.IntersectRect(client, dc.m_ps.rcPaint)) return;
  dc.FillSolidRect(&area, RGB(255, 255, 255));
  // The negated offsets place the content's origin: at scrollY_ 200 the page starts 200 pixels
  // above the view.
  if (page_) page_->Draw(dc.GetSafeHdc(), -scrollX_, -scrollY_, area);
}

void CHtmlView::OnRButtonUp(UINT, CPoint point) {
  POINT screen = point;
  // Both the hook and the menu take screen coordinates.
  ClientToScreen(&screen);
  if (OnShowContextMenu(CONTEXT_MENU_DEFAULT, &screen, nullptr, nullptr) == S_OK) return;
  CMenu menu;
  if (!menu.CreatePopupMenu()) return;
  menu.AppendMenu(MF_STRING, kRefreshCommand, "刷新");
  menu.AppendMenu(MF_STRING | (busy_ ? 0 : MF_GRAYED), kStopCommand, "停止");
  // TPM_RETURNCMD returns the chosen id instead of sending a command; a dismissed menu gives 0,
  // which matches neither test below.
  const UINT chosen = static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, this));
  if (chosen == kRefreshCommand) Refresh();
  if (chosen == kStopCommand) Stop();
}
