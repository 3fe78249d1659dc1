#pragma once
// services::SecurityModule: the account security page as a page module of the main window
// (see lobby/core/PageModule.h). It owns "账号安全页", which goes back to the game grid. The
// hall's answer 5/23 is the main window's step: it stores the state, refreshes the page
// (CLobbyClientDlg::RefreshSecurity) and shows its box.
//
// Threads: the UI thread.

#include "lobby/core/PageModule.h"
#include "services/security/CUISecurityPage.h"
#include "ui/core/UIRef.h"

namespace services {

class SecurityModule : public lobby::IPageModule {
 public:
  static constexpr const char* kPage = "账号安全页";

  std::span<const lobby::PageName> Pages() const override;
  void OnBuilt(ILobbyMainWindow& window) override;

 private:
  ui::UIRef<CUISecurityPage> page_;
};

}  // namespace services
