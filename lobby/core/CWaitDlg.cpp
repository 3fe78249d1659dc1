/*
 * Shows one line of status text in a disabled window over a scripted frame. ShowWait picks the
 * text and shows the window, and PaintDialog draws the text on top of what the base class painted;
 * until a known type has been given there is no text to draw.
 */
#include "lobby/core/CWaitDlg.h"

#include <iterator>

#include "lobby/core/LobbyTemplates.h"
#include "ui/core/ScriptNode.h"
#include "ui/res/ResMgr.h"
#include "ui/util/DcState.h"

BEGIN_MESSAGE_MAP(CWaitDlg, CFixedDialog)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CWaitDlg::CWaitDlg(CWnd* parent) : CFixedDialog(LobbyTemplate::kWait, parent) {}

CWaitDlg::~CWaitDlg() = default;

BOOL CWaitDlg::OnInitDialog() {
  CFixedDialog::OnInitDialog();
  const ui::ScriptNode frame = ui::ScriptNode::AtPath(MTS::_String("UIRes[等待窗]"));
  Load(m_hWnd, frame.Var(), frame.Base());
  if (CUIBtn* close = GetTitleButton(kClose)) close->SetVisibleFlag(false);
  EnableWindow(FALSE);
  return TRUE;
}

void CWaitDlg::ShowWait(int type) {
  if (!m_hWnd) return;
  // The order matches WaitType: type 1, kFetchingRoom, picks the second text.
  static const char* const kTexts[] = {"正在连接游戏服务器", "正在获取房间信息", "正在请求开始游戏"};
  if (type >= 0 && type < static_cast<int>(std::size(kTexts))) text_ = kTexts[type];
  ShowWindow(SW_SHOW);
  // ShowWindow repaints nothing when the window is already visible, so a changed text needs this.
  Invalidate(FALSE);
}

void CWaitDlg::HideWait() {
  if (m_hWnd) ShowWindow(SW_HIDE);
}

void CWaitDlg::OnShowWindow(BOOL show, UINT status) {
  CFixedDialog::OnShowWindow(show, status);
  // Status 0: a show request, not the parent being shown or restored.
  if (show && status == 0) CenterWindow();
}

void CWaitDlg::PaintDialog(CDC* dc) {
  CFixedDialog::PaintDialog(dc);
  if (!dc || text_.IsEmpty()) return;
  HDC target = dc->GetSafeHdc();
  CUIFont* font = GetDlgFont() ? GetDlgFont() : CResMgr::GetInstance().GetFontManager().GetDefaultFont();
  ui::SelectedObject selected(target, font ? font->GetHFont() : nullptr);
  ui::TextColor color(target, textColor_);
  ui::BkMode mode(target, TRANSPARENT);
  CRect client;
  GetClientRect(&client);
  // The line starts 10 pixels above the middle: in a client area 120 high, at 50.
  RECT line{0, client.Height() / 2 - 10, client.Width(), client.Height()};
  DrawTextA(target, text_.GetString(), text_.GetLength(), &line, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOCLIP);
}
