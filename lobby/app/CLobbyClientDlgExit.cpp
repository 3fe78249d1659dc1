// The main window's way out: the exit dialog of the close button and of the caption
// menu's 退出, what its choices do, and the about box of the menu's 关于.

#include "lobby/app/CAboutDlg.h"
#include "lobby/app/CExitDlg.h"
#include "lobby/app/CLobbyClientApp.h"
#include "lobby/app/CLobbyClientDlg.h"
#include "lobby/app/CLoginDlg.h"
#include "lobby/app/ShellDialogsModule.h"
#include "lobby/core/VFCliManager.h"
#include "platform/app/Afx.h"
#include "lobby/core/VFCliConnector.h"
#include "room/CUIGameTree.h"
#include "room/CUIRoom.h"
#include "services/lottery/CUILottery.h"
#include "services/shop/CItemStoreDlg.h"

void CLobbyClientDlg::OnCancel() {
  RegisterAboutAndExitTemplates();
  // Either choice stops a draw under way, also when the running game then keeps the
  // user in the hall.
  CExitDlg exit(this, [this] { return RoomGameRunning(); }, [this] {
    if (CUILottery* lottery = GetLotteryPage()) lottery->Reset();
  });
  exit.DoModal();
  // Carried out once the modal run over this window has ended: the window must not be
  // destroyed or hidden beneath the loop that runs in it. A posted command also lets the
  // click that opened the dialog finish its dispatch first.
  if (exit.GetChoice() == CExitDlg::kLeave) PostMessage(WM_COMMAND, kCmdLeave, 0);
  if (exit.GetChoice() == CExitDlg::kBackToLogin) PostMessage(WM_COMMAND, kCmdBackToLogin, 0);
}

void CLobbyClientDlg::ShowAbout() {
  RegisterAboutAndExitTemplates();
  CAboutDlg about;
  about.DoModal();
}

void CLobbyClientDlg::Leave() {
  DestroyWindow();
  PostQuitMessage(0);
}

void CLobbyClientDlg::RoomExit() {
  if (CUIRoom* room = GetRoom()) room->ExitRoom();
}

VFCliConnector* CLobbyClientDlg::GetRoomConnection() {
  CUIRoom* room = GetRoom();
  VFCliConnector* connection = room ? room->GetConnector() : nullptr;
  return connection && connection->IsConnected() ? connection : nullptr;
}

lobby::ShellDialogsModule* CLobbyClientDlg::GetShellDialogs() {
  for (const auto& module : modules_)
    if (auto* dialogs = dynamic_cast<lobby::ShellDialogsModule*>(module.get())) return dialogs;
  return nullptr;
}

void CLobbyClientDlg::ReturnToLogin() {
  auto* app = dynamic_cast<CLobbyClientApp*>(AfxGetApp());
  CLoginDlg* login = app ? app->GetLoginDlg() : nullptr;
  if (!login || !login->GetSafeHwnd()) return;
  cliManager_->LogPrintf("返回登录界面, 切换账号!");
  RoomExit();
  tree_.Clear();
  if (CUIGameTree* grid = GetGameGrid()) {
    grid->Show();
    grid->ShowRoot();
  }
  if (CItemStoreDlg* shop = CItemStoreDlg::GetShop(); shop && shop->GetSafeHwnd()) shop->ShowWindow(SW_HIDE);
  // An updater still running was started for a server of the old account's tree; when
  // it ends nothing is entered, even if the next tree holds the same server.
  pendingServer_ = GSServerID{};
  login->CloseConnections();
  SetScrollRunning(false);
  ShowWindow(SW_HIDE);
  login->CenterWindow();
  login->ShowWindow(SW_SHOW);
  login->SetForegroundWindow();
  login->SetActiveWindow();
  login->BringWindowToTop();
}
