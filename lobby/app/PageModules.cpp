#include "lobby/app/PageModules.h"

#include "lobby/app/CLobbyClientApp.h"
#include "lobby/app/CLobbyClientDlg.h"
#include "lobby/app/CLoginDlg.h"
#include "lobby/app/RoomHostLink.h"
#include "lobby/app/ShellDialogsModule.h"
#include "platform/app/Afx.h"
#include "room/GameGridModule.h"
#include "room/RoomModule.h"

namespace lobby {

std::vector<std::unique_ptr<IPageModule>> CreatePageModules(CLobbyClientDlg& window) {
  std::vector<std::unique_ptr<IPageModule>> modules;
  // One line per module (README.md, "Adding a page").
  modules.push_back(std::make_unique<room::GameGridModule>());
  modules.push_back(std::make_unique<room::RoomModule>(std::make_unique<RoomHostLink>(window)));
  modules.push_back(std::make_unique<ShellDialogsModule>([&window] { return window.GetRoomConnection(); }, [] {
    auto* app = dynamic_cast<CLobbyClientApp*>(AfxGetApp());
    if (CLoginDlg* login = app ? app->GetLoginDlg() : nullptr) login->ForgetSavedPassword();
  }));
  return modules;
}

}  // namespace lobby
