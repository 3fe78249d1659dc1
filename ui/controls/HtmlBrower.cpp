/*
 * Wraps the platform's web view so that a script entry places it and switches decide what it does.
 * OpenURL stores an address first, then navigates if navigation is on; otherwise SetActive opens
 * the stored address when it is switched on. The browser's host callbacks consult the scroll bar
 * and menu switches and defer to the base class while those are on.
 */
#include "ui/controls/HtmlBrower.h"

#include "ui/core/Placement.h"
#include "ui/core/ScriptNode.h"

IMPLEMENT_DYNAMIC(CHtmlBrower, CHtmlView)

BEGIN_MESSAGE_MAP(CHtmlBrower, CHtmlView)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CHtmlBrower::~CHtmlBrower() = default;

bool CHtmlBrower::Load(HWND, VField::VFVarBase* node, void* base) {
  const ui::ScriptNode n(node, base);
  ui::Placement::Read(n).Apply(*this);
  (void)n.Text("CaptionText");  // the script may name the view; nothing shows it
  return true;
}

void CHtmlBrower::OpenURL(LPCTSTR url) {
  // A null address is stored as an empty string, which SetActive will not open.
  address_ = url ? url : "";
  if (active_) Navigate(address_);
}

bool CHtmlBrower::SetActive(bool active) {
  // Leaving early keeps a repeated switch-on from loading the page again.
  if (active == active_) return active_;
  active_ = active;
  if (!active_) {
    address_.Empty();
  } else if (m_hWnd && !address_.IsEmpty()) {
    Navigate(address_);
  }
  return active_;
}

HRESULT CHtmlBrower::OnShowContextMenu(DWORD id, LPPOINT point, LPUNKNOWN commandTarget, LPDISPATCH object) {
  if (contextMenu_) return CHtmlView::OnShowContextMenu(id, point, commandTarget, object);
  // S_OK tells the browser that the host has dealt with the menu, so it shows none of its own.
  return S_OK;
}

HRESULT CHtmlBrower::OnGetHostInfo(DOCHOSTUIINFO* info) {
  if (scrollBars_) return CHtmlView::OnGetHostInfo(info);
  info->dwFlags = DOCHOSTUIFLAG_SCROLL_NO;
  return S_OK;
}

void CHtmlBrower::OnBeforeNavigate2(LPCTSTR url, DWORD flags, LPCTSTR targetFrame, CByteArray& postData,
                                    LPCTSTR headers, BOOL* cancel) {
  CHtmlView::OnBeforeNavigate2(url, flags, targetFrame, postData, headers, cancel);
}

void CHtmlBrower::OnDocumentComplete(LPCTSTR url) { CHtmlView::OnDocumentComplete(url); }

// A nonzero answer tells Windows that the background needs no further erasing.
BOOL CHtmlBrower::OnEraseBkgnd(CDC*) { return TRUE; }
