#pragma once
// The web view with the MFC shape: a child window that shows web pages (HTML and CSS,
// with their images; no script is run) and tells its owner about navigation through the
// browser's events and host hooks.
//
// Navigation: Navigate asks OnBeforeNavigate2 (which may cancel); the page is then
// fetched off the UI thread (http, https and file addresses; "about:blank" is blank) and
// completes asynchronously, through a posted message: when the page (and its style
// sheets) have arrived it replaces the page shown, the address becomes the location, the
// host flags are read and OnNavigateComplete2 follows; when its images are in too,
// OnDocumentComplete. A page that cannot be had reports OnNavigateError and, unless that
// cancels, shows a plain error page inside the view (never a box), after which
// OnNavigateComplete2 and OnDocumentComplete follow as for any page. A new navigation or
// Stop ends the transfers in flight, and nothing more is reported of them. Refresh loads
// the location again (OnDocumentComplete only).
//
// Host flags (OnGetHostInfo, read each time a page is hosted): the view has a sunken
// border unless DOCHOSTUIFLAG_NO3DBORDER, and scroll bars (shown when the page is larger
// than the view; the wheel scrolls too) unless DOCHOSTUIFLAG_SCROLL_NO, which also keeps
// the page from scrolling. Links show the hand cursor; a click on one navigates, through
// OnBeforeNavigate2. A right click asks OnShowContextMenu; unless it answers S_OK the view
// shows its own menu ("刷新", "停止"). Silent mode is kept as the view's state: the view
// never shows a box of its own, silent or not.
//
// Threads: the UI thread.

#include <memory>
#include <vector>

#include "platform/app/CWnd.h"
#include "platform/gdi/CImage.h"
#include "platform/web/Fetcher.h"

namespace platform::web {
class WebPage;
struct PageEvent;
}  // namespace platform::web

struct IUnknown;
struct IDispatch;
using LPUNKNOWN = IUnknown*;
using LPDISPATCH = IDispatch*;
using OLECHAR = char16_t;
using CByteArray = std::vector<BYTE>;

inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);

struct DOCHOSTUIINFO {
  ULONG cbSize;
  DWORD dwFlags;
  DWORD dwDoubleClick;
  OLECHAR* pchHostCss;
  OLECHAR* pchHostNS;
};

inline constexpr DWORD DOCHOSTUIFLAG_DIALOG = 0x00000001;
inline constexpr DWORD DOCHOSTUIFLAG_DISABLE_HELP_MENU = 0x00000002;
inline constexpr DWORD DOCHOSTUIFLAG_NO3DBORDER = 0x00000004;
inline constexpr DWORD DOCHOSTUIFLAG_SCROLL_NO = 0x00000008;
inline constexpr DWORD CONTEXT_MENU_DEFAULT = 0;

// The status codes of OnNavigateError besides HTTP statuses (400 and above).
inline constexpr DWORD INET_E_INVALID_URL = 0x800C0002;
inline constexpr DWORD INET_E_CANNOT_CONNECT = 0x800C0004;
inline constexpr DWORD INET_E_RESOURCE_NOT_FOUND = 0x800C0005;  // the server's name does not resolve
inline constexpr DWORD INET_E_OBJECT_NOT_FOUND = 0x800C0006;    // a file that does not exist
inline constexpr DWORD INET_E_DOWNLOAD_FAILURE = 0x800C0008;    // also a page over the size limit
inline constexpr DWORD INET_E_CONNECTION_TIMEOUT = 0x800C000B;

class CHtmlView : public CWnd {
  DECLARE_DYNAMIC(CHtmlView)

 public:
  CHtmlView();
  ~CHtmlView() override;

  // A child window of parent (className and windowName are not used).
  BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              void* context = nullptr) override;

  void Navigate(LPCTSTR url, DWORD flags = 0, LPCTSTR targetFrame = nullptr, LPCTSTR headers = nullptr,
                LPVOID postData = nullptr, DWORD postLength = 0);
  void Navigate2(LPCTSTR url, DWORD flags = 0, LPCTSTR targetFrame = nullptr, LPCTSTR headers = nullptr,
                 LPVOID postData = nullptr, DWORD postLength = 0) {
    Navigate(url, flags, targetFrame, headers, postData, postLength);
  }
  void Stop();
  // Loads the current page again (OnDocumentComplete follows).
  void Refresh();
  // Script error boxes off; no script is run here, so it is kept as the view's state.
  void SetSilent(BOOL silent) { silent_ = silent != FALSE; }
  BOOL GetSilent() const { return silent_ ? TRUE : FALSE; }
  CString GetLocationURL() const { return location_; }
  BOOL GetBusy() const { return busy_ ? TRUE : FALSE; }
  // The flags of the page hosted last.
  DWORD GetHostFlags() const { return hostFlags_; }
  // The limits of every transfer of the view from the next navigation on (time, size,
  // redirects).
  void SetFetchLimits(const platform::web::FetchLimits& limits);

  // ---- browser events and host hooks ----
  virtual void OnBeforeNavigate2(LPCTSTR url, DWORD flags, LPCTSTR targetFrame, CByteArray& postData, LPCTSTR headers,
                                 BOOL* cancel);
  virtual void OnNavigateComplete2(LPCTSTR url);
  virtual void OnDocumentComplete(LPCTSTR url);
  // statusCode: the HTTP status, or one of the INET_E_ codes above. Cancelling keeps the
  // page shown before, without an error page and without further events.
  virtual void OnNavigateError(LPCTSTR url, LPCTSTR frame, DWORD statusCode, BOOL* cancel);
  // S_OK: the host handled it (no menu); S_FALSE (the default): the view shows its menu.
  virtual HRESULT OnShowContextMenu(DWORD id, LPPOINT point, LPUNKNOWN commandTarget, LPDISPATCH object);
  // S_OK with the flags the host wants; the default E_NOTIMPL keeps the browser's own.
  virtual HRESULT OnGetHostInfo(DOCHOSTUIINFO* info);

 protected:
  void OnPaint();
  BOOL OnEraseBkgnd(CDC* dc);
  void OnDestroy();
  void OnSize(UINT type, int cx, int cy);
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnMouseLeave();
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnRButtonUp(UINT flags, CPoint point);
  LRESULT OnPageResults(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()

 private:
  void Load(const CString& url, bool refresh);
  void Handle(const std::vector<platform::web::PageEvent>& events);
  void Hosted();
  void UpdateLayout();
  void ScrollTo(int x, int y);
  void Scroll(int bar, UINT code);

  std::unique_ptr<platform::web::WebPage> page_;
  platform::web::FetchLimits limits_;
  CString location_;
  CString pending_;
  bool busy_ = false;
  bool refresh_ = false;
  bool silent_ = false;
  unsigned serial_ = 0;  // changes with every navigation and Stop
  DWORD hostFlags_ = 0;
  bool scrollable_ = true;
  int scrollX_ = 0;
  int scrollY_ = 0;
  bool layingOut_ = false;
  bool trackingLeave_ = false;
};
