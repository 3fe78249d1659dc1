/*
 * Builds a window and its controls from a dialog template and runs it modal or modeless. Create
 * and CreateIndirect go straight to CreateFromTemplate; DoModal disables the owner, calls the same
 * function, pumps messages in RunModalLoop until the dialog ends, and destroys the window.
 * EndDialog hides the window without destroying it, so a modeless dialog's window outlives the
 * call.
 */
#include "platform/app/CDialog.h"

#include "platform/app/CWinApp.h"
#include "platform/kernel/MessageBox.h"
#include "platform/kernel/Thread.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() {
  // The window goes first (CWnd's destructor would only do it after this one), then its font.
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) {
    // Detached first, so messages sent during the destruction no longer reach this half-destroyed
    // object.
    HWND hwnd = Detach();
    if (::IsWindow(hwnd)) ::DestroyWindow(hwnd);
  }
  // Deleted last because the controls draw with it while they exist.
  if (font_) ::DeleteObject(font_);
}

bool CDialog::Template(UINT id, platform::app::DialogTemplate* out) const {
  // A template from InitModalIndirect takes precedence over the id.
  if (indirect_) {
    *out = *indirect_;
    return true;
  }
  return platform::app::DialogTemplates::Find(id, out);
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  m_nIDTemplate = templateId;
  // A null parent keeps the one set earlier, for example by the constructor.
  if (parent) m_pParentWnd = parent;
  platform::app::DialogTemplate t;
  if (!platform::app::DialogTemplates::Find(templateId, &t)) return FALSE;
  HWND owner = m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr;
  return CreateFromTemplate(t, owner);
}

BOOL CDialog::CreateIndirect(const platform::app::DialogTemplate& dialogTemplate, CWnd* parent) {
  if (parent) m_pParentWnd = parent;
  return CreateFromTemplate(dialogTemplate, m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr);
}

BOOL CDialog::InitModalIndirect(const platform::app::DialogTemplate& dialogTemplate, CWnd* parent) {
  indirect_ = dialogTemplate;
  if (parent) m_pParentWnd = parent;
  return TRUE;
}

BOOL CDialog::CreateFromTemplate(const platform::app::DialogTemplate& t, HWND owner) {
  if (m_hWnd) return FALSE;
  platform::app::RegisterDialogClass();
  // The font of an earlier run goes before the new template decides whether it needs one.
  if (font_) {
    ::DeleteObject(font_);
    font_ = nullptr;
  }
  // Points become pixels at 96 per inch, with 36 added to round: 9 points give (864 + 36) / 72 =
  // 12. The minus sign asks for a character height instead of a cell height.
  if (t.style & DS_SETFONT)
    font_ = ::CreateFontA(-((t.pointSize * 96 + 36) / 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                          t.fontFace.c_str());
  const SIZE units = platform::app::DialogBaseUnitsOf(font_);
  // Template units are quarters of the base width and eighths of the base height. With base units
  // of 6 by 13, an item of 50 by 14 becomes 75 by 22 pixels, the fraction dropped.
  auto px = [&](int v) { return v * units.cx / 4; };
  auto py = [&](int v) { return v * units.cy / 8; };

  // Created hidden, so the user does not see the controls appear one by one or before
  // initialisation.
  const DWORD style = t.style & ~WS_VISIBLE;
  // The template measures the client area; the frame is added around it, which can make left and
  // top negative, so the size is taken as a difference.
  RECT frame{0, 0, px(t.cx), py(t.cy)};
  ::AdjustWindowRectEx(&frame, style, FALSE, t.exStyle);
  POINT at{px(t.x), py(t.y)};
  if (style & WS_CHILD) {
    // A child dialog sits in its parent's client area.
  } else if (owner && !(t.style & DS_ABSALIGN)) {
    ::ClientToScreen(owner, &at);
  }
  if (!CreateEx(t.exStyle, kDialogClass, t.caption.c_str(), style, at.x, at.y, frame.right - frame.left,
                frame.bottom - frame.top, owner, nullptr, nullptr))
    return FALSE;
  HWND self = m_hWnd;
  platform::app::SetDialogBaseUnits(self, units);
  if (font_) ::SendMessageA(self, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  for (const platform::app::DialogItem& item : t.items) {
    HWND child = ::CreateWindowExA(item.exStyle, item.className.c_str(), item.text.c_str(), item.style | WS_CHILD,
                                   px(item.x), py(item.y), px(item.cx), py(item.cy), self,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(item.id)), nullptr, nullptr);
    if (!child) {
      // As the dialog manager does: a control that cannot be made fails the dialog.
      ::DestroyWindow(self);
      return FALSE;
    }
    if (font_) ::SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  }
  if (t.style & DS_CENTER) CenterWindow();
  HWND first = ::GetNextDlgTabItem(self, nullptr, FALSE);
  const LRESULT focusDefault = ::SendMessageA(self, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), 0);
  // The handler may have destroyed the window or detached this object; nothing after this may then
  // touch it.
  if (!::IsWindow(self) || m_hWnd != self) return FALSE;
  // Zero means the handler has placed the focus itself.
  if (focusDefault) {
    // The initialisation may have changed the controls: the first tab stop again.
    HWND focus = ::GetNextDlgTabItem(self, nullptr, FALSE);
    // A hidden window cannot usefully take the focus, so the control is remembered for later.
    if (::IsWindowVisible(self))
      ::SetFocus(focus ? focus : self);
    else
      platform::app::SetDialogFocusTarget(self, focus);
  }
  if (t.style & WS_VISIBLE) ::ShowWindow(self, SW_SHOWNORMAL);
  return TRUE;
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

BOOL CDialog::OnInitDialog() {
  // A failed exchange ends the dialog with -1, which DoModal then returns.
  if (!UpdateData(FALSE)) {
    EndDialog(-1);
    return FALSE;
  }
  return TRUE;
}

void CDialog::OnOK() {
  // When the exchange fails the dialog stays open and the user can correct the input.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::PreTranslateMessage(MSG* msg) {
  if (!m_hWnd || msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return FALSE;
  // Keys meant for other windows of the thread pass by untouched.
  if (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd)) return FALSE;
  return ::IsDialogMessageA(m_hWnd, msg);
}

void CDialog::EndDialog(int result) {
  // Without a modal run there is no loop to end, so only the result is kept.
  if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL))
    EndModalLoop(result);
  else
    m_nModalResult = result;
  if (m_hWnd) ::ShowWindow(m_hWnd, SW_HIDE);
}

HWND CDialog::ModalOwner() const {
  if (ownerless_) return nullptr;
  HWND owner = m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr;
  if (!owner) {
    CWnd* main = AfxGetMainWnd();
    owner = main ? main->GetSafeHwnd() : nullptr;
  }
  if (!owner || !::IsWindow(owner)) return nullptr;
  // Disabling a child alone would leave the rest of its top-level window usable.
  owner = ::GetAncestor(owner, GA_ROOT);
  // Only a window of this thread can wait for this loop; another thread's is no owner.
  if (::GetWindowThreadProcessId(owner, nullptr) != GetCurrentThreadId()) return nullptr;
  return owner;
}

INT_PTR CDialog::DoModal() {
  // An object with a window cannot be run again; -1 also reports a missing template.
  if (m_hWnd) return -1;
  platform::app::DialogTemplate t;
  if (!Template(m_nIDTemplate, &t)) return -1;
  HWND owner = ModalOwner();
  bool enableOwner = false;
  // Only an owner found enabled is disabled and later enabled, so a nested dialog does not free a
  // window that an outer one still blocks.
  if (owner && ::IsWindowEnabled(owner)) {
    ::EnableWindow(owner, FALSE);
    enableOwner = true;
  }
  // Remains the answer when creation fails or WM_QUIT breaks the loop before a result is set.
  m_nModalResult = -1;
  // Set before the window exists, so an EndDialog in OnInitDialog ends the run at once.
  m_nFlags |= WF_CONTINUEMODAL;
  if (CreateFromTemplate(t, owner) && ContinueModal()) RunModalLoop();
  m_nFlags &= ~(WF_CONTINUEMODAL | WF_MODALLOOP);
  if (m_hWnd) ::ShowWindow(m_hWnd, SW_HIDE);
  // Must come before the activation below, as a disabled owner could not take input.
  if (enableOwner && ::IsWindow(owner)) ::EnableWindow(owner, TRUE);
  if (owner && ::IsWindow(owner) && ::IsWindowVisible(owner)) {
    HWND active = ::GetActiveWindow();
    if (!active || active == m_hWnd) ::SetActiveWindow(owner);
  }
  // The result outlives the window because it is kept in the object.
  DestroyWindow();
  return m_nModalResult;
}

void CDialog::RunModalLoop() {
  m_nFlags |= WF_MODALLOOP;
  ::ShowWindow(m_hWnd, SW_SHOWNORMAL);
  ::UpdateWindow(m_hWnd);
  while (ContinueModal()) {
    MSG msg;
    if (!AfxPumpMessage(&msg)) {
      // WM_QUIT ends this loop and every loop around it.
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
  }
  m_nFlags &= ~WF_MODALLOOP;
}
