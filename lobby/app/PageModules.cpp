/*
 * Builds the main window's page modules as one ordered list that the caller owns. Two of them
 * reach back into the window: the room module through a RoomHostLink, the shell dialogs through a
 * callback. Both hold a reference, so the window must outlive their use of it.
 */
#include "lobby/app/PageModules.h"

#include "lobby/app/CLobbyClientApp.h"
#include "lobby/app/CLobbyClientDlg.h"
#include "lobby/app/CLoginDlg.h"
#include "lobby/app/RoomHostLink.h"
#include "lobby/app/ShellDialogsModule.h"
#include "platform/app/Afx.h"
#include "room/GameGridModule.h"
#include "room/RoomModule.h"
#include "services/bag/BagModule.h"
#include "services/bank/BankModule.h"
#include "services/shop/ShopModule.h"
#include "services/lottery/LotteryModule.h"
#include "services/security/SecurityModule.h"
#include "services/userinfo/UserInfoModule.h"
#include "services/web/WebModule.h"

namespace lobby {

std::vector<std::unique_ptr<IPageModule>> CreatePageModules(CLobbyClientDlg& window) {
  std::vector<std::unique_ptr<IPageModule>> modules;
  // One line per module (README.md, "Adding a page").
  modules.push_back(std::make_unique<room::GameGridModule>());
  modules.push_back(std::make_unique<room::RoomModule>(std::make_unique<RoomHostLink>(window)));
  modules.push_back(std::make_unique<services::BankModule>());
  modules.push_back(std::make_unique<services::BagModule>());
  modules.push_back(std::make_unique<services::ShopModule>());
  modules.push_back(std::make_unique<services::LotteryModule>());
  modules.push_back(std::make_unique<services::SecurityModule>());
  modules.push_back(std::make_unique<services::UserInfoModule>());
  modules.push_back(std::make_unique<services::WebModule>());
  // The connection and the log-in dialog are looked up when the callbacks run, not here, since the
  // window is still being constructed. Without a CLobbyClientApp or a log-in dialog the second
  // callback does nothing.
  modules.push_back(std::make_unique<ShellDialogsModule>([&window] { return window.GetRoomConnection(); }, [] {
    auto* app = dynamic_cast<CLobbyClientApp*>(AfxGetApp());
    if (CLoginDlg* login = app ? app->GetLoginDlg() : nullptr) login->ForgetSavedPassword();
  }));
  return modules;
}

}  // namespace lobby
