#pragma once
// CHtmlBrower (the class is spelled so): the toolkit's web page view. It is the platform's
// web view placed by a UI script entry (IResource: Pos and Size, used only when both sizes
// are above 0; CaptionText is read and not used), with three switches: whether it
// navigates at all (off: an address is remembered and not opened; switching off forgets
// it), whether pages show scroll bars, and whether the browser's own context menu shows.
// The scroll bar switch counts from the next page hosted. Users create the window with
// Create, load it from its entry, set the switches, and stop the current page before they
// open a new address; "about:blank" blanks the view.
//
// Threads: the UI thread.

#include "platform/app/CHtmlView.h"
#include "ui/core/IResource.h"

class CHtmlBrower : public CHtmlView, public IResource {
  DECLARE_DYNAMIC(CHtmlBrower)

 public:
  CHtmlBrower() = default;
  ~CHtmlBrower() override;

  // host is not used: the view places itself in its parent.
  bool Load(HWND host, VField::VFVarBase* node, void* base) override;

  // Remembers the address and, when navigation is on, opens it at once.
  void OpenURL(LPCTSTR url);
  // No change does nothing; on opens the remembered address (when the window exists and
  // there is one); off forgets it. The new value.
  bool SetActive(bool active);
  void SetShowScrollBars(bool show) { scrollBars_ = show; }
  void SetShowContextMenu(bool show) { contextMenu_ = show; }

  const CString& GetURL() const { return address_; }
  bool IsActive() const { return active_; }

  HRESULT OnShowContextMenu(DWORD id, LPPOINT point, LPUNKNOWN commandTarget, LPDISPATCH object) override;
  HRESULT OnGetHostInfo(DOCHOSTUIINFO* info) override;
  void OnBeforeNavigate2(LPCTSTR url, DWORD flags, LPCTSTR targetFrame, CByteArray& postData, LPCTSTR headers,
                         BOOL* cancel) override;
  void OnDocumentComplete(LPCTSTR url) override;

 protected:
  // Answered without erasing: nothing flickers behind the page.
  BOOL OnEraseBkgnd(CDC* dc);

  DECLARE_MESSAGE_MAP()

 private:
  CString address_;
  bool active_ = true;
  bool scrollBars_ = true;
  bool contextMenu_ = true;
};
