#include "lobby/app/PageModules.h"

#include "lobby/app/CLobbyClientDlg.h"
#include "lobby/app/RoomHostLink.h"
#include "room/GameGridModule.h"
#include "room/RoomModule.h"

namespace lobby {

std::vector<std::unique_ptr<IPageModule>> CreatePageModules(CLobbyClientDlg& window) {
  std::vector<std::unique_ptr<IPageModule>> modules;
  // One line per module (README.md, "Adding a page").
  modules.push_back(std::make_unique<room::GameGridModule>());
  modules.push_back(std::make_unique<room::RoomModule>(std::make_unique<RoomHostLink>(window)));
  return modules;
}

}  // namespace lobby
