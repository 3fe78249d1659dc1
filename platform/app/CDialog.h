#pragma once
// Dialogs from in-code templates (DialogTemplate.h): modeless (Create) or modal (DoModal).
//
// DoModal disables the owner only when it was enabled, and enables it again only then;
// runs a nested loop that keeps delivering sent and posted messages, input and timers,
// with PreTranslateMessage; and returns the EndDialog value (-1 when the dialog could not
// be made or its window went without EndDialog). The owner is the parent's top-level
// window (the main window without a parent) when it belongs to the calling thread.
//
// EndDialog hides the window at once; a modal loop ends after the running handler has
// returned. A modeless dialog is only hidden. Enter and Escape become IDOK and IDCANCEL
// commands, which OnOK and OnCancel handle; WM_CLOSE becomes IDCANCEL too.
//
// Threads: the thread that makes the dialog; its window belongs to it.

#include <optional>

#include "platform/app/CWnd.h"
#include "platform/app/DialogApi.h"
#include "platform/app/DialogTemplate.h"

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)

 public:
  CDialog() = default;
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);
  ~CDialog() override;

  UINT m_nIDTemplate = 0;
  CWnd* m_pParentWnd = nullptr;

  // Modeless: the window from the template; shown when the template has WS_VISIBLE.
  virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
  BOOL CreateIndirect(const platform::app::DialogTemplate& dialogTemplate, CWnd* parent = nullptr);
  // Modal from a template given here instead of by id.
  BOOL InitModalIndirect(const platform::app::DialogTemplate& dialogTemplate, CWnd* parent = nullptr);
  virtual INT_PTR DoModal();
  void EndDialog(int result);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  BOOL PreTranslateMessage(MSG* msg) override;

  void SetDefID(UINT id) { SendMessage(DM_SETDEFID, id, 0); }
  DWORD GetDefID() const { return static_cast<DWORD>(SendMessage(DM_GETDEFID, 0, 0)); }
  void GotoDlgCtrl(CWnd* control) {
    if (control) SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->GetSafeHwnd()), TRUE);
  }
  void NextDlgCtrl() const { SendMessage(WM_NEXTDLGCTL, 0, FALSE); }
  void PrevDlgCtrl() const { SendMessage(WM_NEXTDLGCTL, 1, FALSE); }

 protected:
  LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
  // A modal run without owner (MessageBoxA with a null window).
  void SetOwnerless(bool ownerless) { ownerless_ = ownerless; }

  DECLARE_MESSAGE_MAP()

 private:
  bool Template(UINT id, platform::app::DialogTemplate* out) const;
  BOOL CreateFromTemplate(const platform::app::DialogTemplate& dialogTemplate, HWND owner);
  HWND ModalOwner() const;
  void RunModalLoop();

  std::optional<platform::app::DialogTemplate> indirect_;
  HFONT font_ = nullptr;  // the template's font, owned; kept until the next window or the end
  bool ownerless_ = false;
};
