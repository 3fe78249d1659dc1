/*
 * Ties the shop dialog to the main window's life; the hall handlers reach it through shop_ at each
 * message and do nothing while it is null.
 */
#include "services/shop/ShopModule.h"

#include "lobby/core/HallRouter.h"
#include "services/shop/ShopWire.h"

namespace services {

std::span<const lobby::PageName> ShopModule::Pages() const {
  static const lobby::PageName kPages[] = {{"商城窗口"}};
  return kPages;
}

void ShopModule::AddRoutes(lobby::HallRouter& router) {
  const auto money = [this](const VFPayload&) {
    if (shop_) shop_->UpdateMoney();
  };
  router.Add(shop::kCode, shop::kBuy + 1, money);
  router.Add(15, 5, money);
}

void ShopModule::OnBuilt(ILobbyMainWindow& window) {
  shop_ = std::make_unique<CItemStoreDlg>(window.GetMainWnd());
  // A dialog whose window could not be made is dropped, which keeps shop_ null.
  if (!shop_->CreateShop(window.GetMainWnd())) {
    shop_.reset();
    return;
  }
  shop_->RefreshList(true, false, false, false);
}

void ShopModule::OnTornDown() { shop_.reset(); }

}  // namespace services
