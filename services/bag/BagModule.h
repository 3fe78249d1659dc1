#pragma once
// services::BagModule: the bag page as a page module of the main window (see
// lobby/core/PageModule.h). It owns "我的背包页" (back to the game grid) and the bag's
// tooltip, which all places share; the use reply 15/13 goes to the page, and every new
// own record (15/5, after the main window has taken it) redraws the page.
//
// Threads: the UI thread.

#include <memory>

#include "lobby/core/PageModule.h"
#include "services/bag/CUIBag.h"
#include "services/items/CTipDlg.h"
#include "ui/core/UIRef.h"

namespace services {

class BagModule : public lobby::IPageModule {
 public:
  static constexpr const char* kBagPage = "我的背包页";

  std::span<const lobby::PageName> Pages() const override;
  void AddRoutes(lobby::HallRouter& router) override;
  void OnBuilt(ILobbyMainWindow& window) override;
  void OnTornDown() override;

 private:
  ui::UIRef<CUIBag> bag_;
  std::unique_ptr<CTipDlg> tip_;
};

}  // namespace services
