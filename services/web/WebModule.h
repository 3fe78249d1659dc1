#pragma once
// services::WebModule: the web page "浏览器页" (back to the game grid, renewed each time it
// is shown from another page) and the match page "比赛信息页" (back to the information
// page) as a page module of the main window (see lobby/core/PageModule.h).
//
// Threads: the UI thread.

#include "lobby/core/PageModule.h"
#include "services/web/CUIWeb.h"

namespace services {

class WebModule : public lobby::IPageModule {
 public:
  static constexpr const char* kWebPage = "浏览器页";
  static constexpr const char* kMatchPage = "比赛信息页";

  std::span<const lobby::PageName> Pages() const override;
};

}  // namespace services
