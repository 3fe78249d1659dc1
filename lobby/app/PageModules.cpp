#include "lobby/app/PageModules.h"

#include "lobby/app/CLobbyClientDlg.h"
#include "room/GameGridModule.h"
#include "services/lottery/LotteryModule.h"
#include "services/security/SecurityModule.h"
#include "services/userinfo/UserInfoModule.h"
#include "services/web/WebModule.h"

namespace lobby {

std::vector<std::unique_ptr<IPageModule>> CreatePageModules(CLobbyClientDlg& window) {
  (void)window;  // for modules that need the main window's model (its game tree)
  std::vector<std::unique_ptr<IPageModule>> modules;
  // One line per module (README.md, "Adding a page").
  modules.push_back(std::make_unique<room::GameGridModule>());
  modules.push_back(std::make_unique<services::LotteryModule>());
  modules.push_back(std::make_unique<services::SecurityModule>());
  modules.push_back(std::make_unique<services::UserInfoModule>());
  modules.push_back(std::make_unique<services::WebModule>());
  return modules;
}

}  // namespace lobby
