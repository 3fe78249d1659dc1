/*
 * Names the game grid as the module's single page and shows it after building, when the window has
 * it.
 */
#include "room/GameGridModule.h"

#include "room/CUIGameTree.h"

namespace room {

std::span<const lobby::PageName> GameGridModule::Pages() const {
  static const lobby::PageName kPages[] = {{kGridPage}};
  return kPages;
}

void GameGridModule::OnBuilt(ILobbyMainWindow& window) {
  if (CUIGameTree* grid = lobby::FindPage<CUIGameTree>(window, kGridPage)) grid->Show();
}

}  // namespace room
