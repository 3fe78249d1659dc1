/*
 * Ties the bank page to the main window: declares its name, finds it once the window is built and
 * passes it the hall's replies.
 */
#include "services/bank/BankModule.h"

#include "lobby/core/HallRouter.h"
#include "services/bank/BankWire.h"

namespace services {

std::span<const lobby::PageName> BankModule::Pages() const {
  static const lobby::PageName kPages[] = {{kBankPage, "游戏树"}};
  return kPages;
}

void BankModule::AddRoutes(lobby::HallRouter& router) {
  for (const std::uint8_t sub : {bank::kLogin, bank::kDeposit, bank::kWithdraw, bank::kChangePassword}) {
    // A reply's sub-command is its request's plus one, so log-in 4 listens on 5; without a page
    // the reply is dropped.
    router.Add(bank::kCode, static_cast<std::uint8_t>(sub + 1), [this](const VFPayload& package) {
      if (CUIBank* page = bank_.Get()) page->OnHallReply(package);
    });
  }
}

void BankModule::OnBuilt(ILobbyMainWindow& window) { bank_ = lobby::FindPage<CUIBank>(window, kBankPage); }

}  // namespace services
