#pragma once
// The web view with the MFC shape: a child window that navigates to addresses and tells
// its owner about it through the browser's events and host hooks. No HTML engine is
// embedded: the view draws a plain white panel with the page's address (nothing for
// "about:blank"), with a scroll-bar strip and a sunken border unless the host flags
// (OnGetHostInfo, read when a page is hosted) turn them off.
//
// Navigation: Navigate asks OnBeforeNavigate2 (which may cancel), then completes
// asynchronously (a posted message): the address becomes the location, the host flags are
// read, and OnNavigateComplete2 and OnDocumentComplete follow. Stop drops a navigation
// that has not completed. A right click asks OnShowContextMenu; unless it answers S_OK the
// view shows its own menu ("刷新", "停止").
//
// Threads: the UI thread.

#include <vector>

#include "platform/app/CWnd.h"
#include "platform/gdi/CImage.h"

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

class CHtmlView : public CWnd {
  DECLARE_DYNAMIC(CHtmlView)

 public:
  CHtmlView() = default;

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
  // Script error dialogs off; with no scripts run here it is kept as the view's state.
  void SetSilent(BOOL silent) { silent_ = silent != FALSE; }
  BOOL GetSilent() const { return silent_ ? TRUE : FALSE; }
  CString GetLocationURL() const { return location_; }
  BOOL GetBusy() const { return busy_ ? TRUE : FALSE; }
  // The flags of the page hosted last.
  DWORD GetHostFlags() const { return hostFlags_; }

  // ---- browser events and host hooks ----
  virtual void OnBeforeNavigate2(LPCTSTR url, DWORD flags, LPCTSTR targetFrame, CByteArray& postData, LPCTSTR headers,
                                 BOOL* cancel);
  virtual void OnNavigateComplete2(LPCTSTR url);
  virtual void OnDocumentComplete(LPCTSTR url);
  // S_OK: the host handled it (no menu); S_FALSE (the default): the view shows its menu.
  virtual HRESULT OnShowContextMenu(DWORD id, LPPOINT point, LPUNKNOWN commandTarget, LPDISPATCH object);
  // S_OK with the flags the host wants; the default E_NOTIMPL keeps the browser's own.
  virtual HRESULT OnGetHostInfo(DOCHOSTUIINFO* info);

 protected:
  void OnPaint();
  BOOL OnEraseBkgnd(CDC* dc);
  void OnRButtonUp(UINT flags, CPoint point);
  LRESULT OnNavigationDone(WPARAM serial, LPARAM refresh);

  DECLARE_MESSAGE_MAP()

 private:
  void Start(bool refresh);

  CString location_;
  CString pending_;
  bool busy_ = false;
  bool silent_ = false;
  unsigned serial_ = 0;
  DWORD hostFlags_ = 0;
};
