#pragma once
// room::GameGridModule: the game grid as a page module of the main window (see
// lobby/core/PageModule.h). It owns the page "游戏树", which has no back link and is the
// main window's first page: shown when the window is built. The grid hears of the hall's
// tree messages through its tree (the main window feeds the tree), so it adds no steps
// of its own to the hall's router.
//
// Threads: the UI thread.

#include "lobby/core/PageModule.h"

namespace room {

class GameGridModule : public lobby::IPageModule {
 public:
  static constexpr const char* kGridPage = "游戏树";

  std::span<const lobby::PageName> Pages() const override;
  void OnBuilt(ILobbyMainWindow& window) override;
};

}  // namespace room
