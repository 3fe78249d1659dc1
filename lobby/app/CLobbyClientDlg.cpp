#include "lobby/app/CLobbyClientDlg.h"

#include <atomic>

#include "lobby/app/StartupSteps.h"
#include "lobby/core/LobbyTemplates.h"
#include "lobby/core/VFCliConnector.h"
#include "ui/core/ScriptNode.h"

namespace {

std::atomic<CLobbyClientDlg*> g_mainDlg{nullptr};

}  // namespace

BEGIN_MESSAGE_MAP(CLobbyClientDlg, CFixedDialog)
ON_MESSAGE(WM_NETEVENT, &CLobbyClientDlg::OnNetEvent)
END_MESSAGE_MAP()

CLobbyClientDlg::CLobbyClientDlg() : CFixedDialog(LobbyTemplate::kMainWindow, nullptr) {
  lobby::SwapSelfUpdate();
  lobby::AppendCurrentFolderToPath();
}

CLobbyClientDlg::~CLobbyClientDlg() {
  CLobbyClientDlg* self = this;
  g_mainDlg.compare_exchange_strong(self, nullptr);
}

CLobbyClientDlg* CLobbyClientDlg::GetMainDlg() { return g_mainDlg.load(); }

BOOL CLobbyClientDlg::OnInitDialog() {
  CFixedDialog::OnInitDialog();
  g_mainDlg.store(this);
  const ui::ScriptNode frame = ui::ScriptNode::AtPath(MTS::_String("UIRes[大厅]"));
  Load(m_hWnd, frame.Var(), frame.Base());
  if (CUIBtn* minimize = GetTitleButton(kMinimize)) minimize->SetVisibleFlag(true);
  return TRUE;
}

int CLobbyClientDlg::OnSocketEvent(std::uint16_t, std::uint8_t*) { return 0; }

LRESULT CLobbyClientDlg::OnNetEvent(WPARAM code, LPARAM payload) { return VFCliConnector::RouteNetEvent(code, payload); }
