#include "lobby/app/PageModules.h"

#include "lobby/app/CLobbyClientDlg.h"
#include "room/GameGridModule.h"
#include "services/bag/BagModule.h"
#include "services/bank/BankModule.h"
#include "services/shop/ShopModule.h"

namespace lobby {

std::vector<std::unique_ptr<IPageModule>> CreatePageModules(CLobbyClientDlg& window) {
  (void)window;  // for modules that need the main window's model (its game tree)
  std::vector<std::unique_ptr<IPageModule>> modules;
  // One line per module (README.md, "Adding a page").
  modules.push_back(std::make_unique<room::GameGridModule>());
  modules.push_back(std::make_unique<services::BankModule>());
  modules.push_back(std::make_unique<services::BagModule>());
  modules.push_back(std::make_unique<services::ShopModule>());
  return modules;
}

}  // namespace lobby
