#include "services/security/SecurityModule.h"


namespace services {

std::span<const lobby::PageName> SecurityModule::Pages() const {
  static const lobby::PageName kPages[] = {{kPage, "游戏树"}};
  return kPages;
}

void SecurityModule::OnBuilt(ILobbyMainWindow& window) {
  page_ = lobby::FindPage<CUISecurityPage>(window, kPage);
  // The log-in's lock state, for the first look at the page.
  if (page_) page_->Refresh();
}

}  // namespace services
