#include "lobby/app/CLoginDlg.h"

#include "lobby/core/LobbyTemplates.h"

CLoginDlg::CLoginDlg(CWnd* parent) : CFixedDialog(LobbyTemplate::kLogin, parent) {}

CLoginDlg::~CLoginDlg() = default;

BOOL CLoginDlg::OnInitDialog() {
  CFixedDialog::OnInitDialog();
  LoadLayout();
  return TRUE;
}

void CLoginDlg::LoadLayout() {
  LoadScript(MTS::_String("登陆"));
  CenterWindow();
}

void CLoginDlg::OnCancel() {
  DestroyWindow();
  PostQuitMessage(0);
}

int CLoginDlg::OnSocketEvent(std::uint16_t, std::uint8_t*) { return 0; }
