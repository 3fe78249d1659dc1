#pragma once
// services::WebModule: the web page "浏览器页" (back to the game grid, renewed each time it
// is shown from another page) and the match page "比赛信息页" (back to the information
// page) as a page module of the main window (see lobby/core/PageModule.h), with the web game
// and web lottery dialogs, which it makes hidden when the window is built.
//
// Threads: the UI thread.

#include "lobby/core/PageModule.h"
#include <memory>

#include "services/web/CUIWeb.h"
#include "services/web/CWebDialogs.h"

namespace services {

class WebModule : public lobby::IPageModule {
 public:
  static constexpr const char* kWebPage = "浏览器页";
  static constexpr const char* kMatchPage = "比赛信息页";

  WebModule();
  ~WebModule() override;

  std::span<const lobby::PageName> Pages() const override;
  void OnBuilt(ILobbyMainWindow& window) override;
  void OnTornDown() override;

  CWebGameView* GetWebGame() const { return webGame_.get(); }
  CYaoJiangDlg* GetWebLottery() const { return webLottery_.get(); }

 private:
  std::unique_ptr<CWebGameView> webGame_;
  std::unique_ptr<CYaoJiangDlg> webLottery_;
};

}  // namespace services
