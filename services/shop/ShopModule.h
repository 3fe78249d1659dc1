#pragma once
// services::ShopModule: the item shop as a page module of the main window (see
// lobby/core/PageModule.h): it owns the dialog "商城窗口", made hidden when the main
// window stands, with its list built from the catalogue; after the hall's answer to a
// purchase (5/11) and every new own record (15/5) it shows the balances again.
//
// Threads: the UI thread.

#include <memory>

#include "lobby/core/PageModule.h"
#include "services/shop/CItemStoreDlg.h"

namespace services {

class ShopModule : public lobby::IPageModule {
 public:
  std::span<const lobby::PageName> Pages() const override;
  void AddRoutes(lobby::HallRouter& router) override;
  void OnBuilt(ILobbyMainWindow& window) override;
  void OnTornDown() override;

 private:
  std::unique_ptr<CItemStoreDlg> shop_;
};

}  // namespace services
