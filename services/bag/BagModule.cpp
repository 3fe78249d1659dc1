/*
 * Ties the bag page to the hall's replies and lends it the tooltip this module owns, from OnBuilt
 * until OnTornDown; each step asks bag_ for the page anew and does nothing without one.
 */
#include "services/bag/BagModule.h"

#include "lobby/core/HallRouter.h"
#include "services/bag/BagWire.h"

namespace services {

std::span<const lobby::PageName> BagModule::Pages() const {
  static const lobby::PageName kPages[] = {{kBagPage, "游戏树"}};
  return kPages;
}

void BagModule::AddRoutes(lobby::HallRouter& router) {
  router.Add(bag::kCode, bag::kUse + 1, [this](const VFPayload& package) {
    if (CUIBag* page = bag_.Get()) page->OnUseItemReply(package);
  });
  router.Add(bag::kCode, 5, [this](const VFPayload&) {
    if (CUIBag* page = bag_.Get()) page->RefreshPage();
  });
}

void BagModule::OnBuilt(ILobbyMainWindow& window) {
  bag_ = lobby::FindPage<CUIBag>(window, kBagPage);
  tip_ = std::make_unique<CTipDlg>(window.GetMainWnd());
  // A tooltip whose window can't be made is dropped, and the page then gets null.
  if (!tip_->CreateTip(window.GetMainWnd())) tip_.reset();
  if (CUIBag* page = bag_.Get()) page->SetTip(tip_.get());
}

void BagModule::OnTornDown() {
  // The page gives up its plain pointer before the tooltip is destroyed.
  if (CUIBag* page = bag_.Get()) page->SetTip(nullptr);
  tip_.reset();
}

}  // namespace services
