#include "platform/app/CHtmlView.h"

#include <cstring>

#include "platform/app/CMenu.h"
#include "platform/app/CPaintDC.h"

IMPLEMENT_DYNAMIC(CHtmlView, CWnd)

namespace {

constexpr UINT kNavigationDone = WM_USER + 0x3A1;
constexpr UINT kRefreshCommand = 1;
constexpr UINT kStopCommand = 2;
constexpr int kScrollStrip = 16;

}  // namespace

BEGIN_MESSAGE_MAP(CHtmlView, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_RBUTTONUP()
ON_MESSAGE(kNavigationDone, &CHtmlView::OnNavigationDone)
END_MESSAGE_MAP()

BOOL CHtmlView::Create(LPCTSTR, LPCTSTR, DWORD style, const RECT& rect, CWnd* parent, UINT id, void*) {
  return CreateEx(0, nullptr, "", style | WS_CHILD, rect, parent, id);
}

void CHtmlView::Navigate(LPCTSTR url, DWORD flags, LPCTSTR targetFrame, LPCTSTR headers, LPVOID postData,
                         DWORD postLength) {
  if (!m_hWnd || !url) return;
  CByteArray post;
  if (postData && postLength) {
    const auto* bytes = static_cast<const BYTE*>(postData);
    post.assign(bytes, bytes + postLength);
  }
  BOOL cancel = FALSE;
  OnBeforeNavigate2(url, flags, targetFrame ? targetFrame : "", post, headers ? headers : "", &cancel);
  if (cancel) return;
  pending_ = url;
  Start(false);
}

void CHtmlView::Refresh() {
  if (!m_hWnd || location_.IsEmpty()) return;
  pending_ = location_;
  Start(true);
}

void CHtmlView::Start(bool refresh) {
  busy_ = true;
  ++serial_;
  PostMessage(kNavigationDone, serial_, refresh ? 1 : 0);
  Invalidate(FALSE);
}

void CHtmlView::Stop() {
  if (!busy_) return;
  busy_ = false;
  ++serial_;  // the posted completion of the dropped navigation finds a newer serial
  Invalidate(FALSE);
}

LRESULT CHtmlView::OnNavigationDone(WPARAM serial, LPARAM refresh) {
  if (!busy_ || serial != serial_) return 0;
  busy_ = false;
  location_ = pending_;
  DOCHOSTUIINFO info{sizeof(DOCHOSTUIINFO), 0, 0, nullptr, nullptr};
  hostFlags_ = SUCCEEDED(OnGetHostInfo(&info)) ? info.dwFlags : 0;
  const CString url = location_;  // handlers may navigate again
  if (!refresh) OnNavigateComplete2(url);
  OnDocumentComplete(url);
  Invalidate(FALSE);
  return 0;
}

void CHtmlView::OnBeforeNavigate2(LPCTSTR, DWORD, LPCTSTR, CByteArray&, LPCTSTR, BOOL*) {}

void CHtmlView::OnNavigateComplete2(LPCTSTR) {}

void CHtmlView::OnDocumentComplete(LPCTSTR) {}

HRESULT CHtmlView::OnShowContextMenu(DWORD, LPPOINT, LPUNKNOWN, LPDISPATCH) { return S_FALSE; }

HRESULT CHtmlView::OnGetHostInfo(DOCHOSTUIINFO*) { return E_NOTIMPL; }

BOOL CHtmlView::OnEraseBkgnd(CDC*) { return TRUE; }

void CHtmlView::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, RGB(255, 255, 255));
  CRect page = client;
  if (!(hostFlags_ & DOCHOSTUIFLAG_NO3DBORDER)) {
    CRect edge = client;
    dc.DrawEdge(&edge, EDGE_SUNKEN, BF_RECT);
    page.DeflateRect(2, 2);
  }
  if (!(hostFlags_ & DOCHOSTUIFLAG_SCROLL_NO) && page.Width() > kScrollStrip) {
    CRect strip(page.right - kScrollStrip, page.top, page.right, page.bottom);
    dc.FillSolidRect(&strip, ::GetSysColor(COLOR_SCROLLBAR));
    page.right = strip.left;
  }
  const CString shown = busy_ ? pending_ : location_;
  if (shown.IsEmpty() || shown.CompareNoCase("about:blank") == 0) return;
  CFont* old = dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(96, 96, 96));
  CRect text = page;
  text.DeflateRect(8, 8);
  dc.DrawText(shown, &text, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  dc.SelectObject(old);
}

void CHtmlView::OnRButtonUp(UINT, CPoint point) {
  POINT screen = point;
  ClientToScreen(&screen);
  if (OnShowContextMenu(CONTEXT_MENU_DEFAULT, &screen, nullptr, nullptr) == S_OK) return;
  CMenu menu;
  if (!menu.CreatePopupMenu()) return;
  menu.AppendMenu(MF_STRING, kRefreshCommand, "刷新");
  menu.AppendMenu(MF_STRING | (busy_ ? 0 : MF_GRAYED), kStopCommand, "停止");
  const UINT chosen = static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, this));
  if (chosen == kRefreshCommand) Refresh();
  if (chosen == kStopCommand) Stop();
}
