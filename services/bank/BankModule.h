#pragma once
// services::BankModule: the bank page as a page module of the main window (see
// lobby/core/PageModule.h). It owns "我的银行页", which goes back to the game grid, and
// hands the bank's hall replies (17/5, 17/7, 17/9, 17/11) to it.
//
// Threads: the UI thread.

#include "lobby/core/PageModule.h"
#include "services/bank/CUIBank.h"
#include "ui/core/UIRef.h"

namespace services {

class BankModule : public lobby::IPageModule {
 public:
  static constexpr const char* kBankPage = "我的银行页";

  std::span<const lobby::PageName> Pages() const override;
  void AddRoutes(lobby::HallRouter& router) override;
  void OnBuilt(ILobbyMainWindow& window) override;
  CUIBank* GetBank() const { return bank_.Get(); }

 private:
  ui::UIRef<CUIBank> bank_;
};

}  // namespace services
