/*
 * Shows the account's lock state from the game manager and sends the user's wish to change it.
 * SendLock never writes the stored flag, so a click alone switches no control: the page follows at
 * the next Refresh after the flag has changed.
 */
#include "services/security/CUISecurityPage.h"

#include <cstring>

#include "lobby/core/CGameManager.h"
#include "lobby/core/VFCliConnector.h"
#include "lobby/core/VFCliManager.h"
#include "socket/MacAddr.h"

CUISecurityPage::~CUISecurityPage() = default;

void CUISecurityPage::Refresh() {
  const CGameManager& game = CGameManager::GetInstance();
  if (!game.loggedIn) return;
  const bool locked = game.accountLocked != 0;
  const struct {
    const char* name;
    bool shown;
  } children[] = {{"锁定状态", locked}, {"未锁定", locked}, {"未锁定状态", !locked}, {"锁定", !locked}};
  for (const auto& child : children) {
    // A control the page's script lacks is skipped, and the others are still set.
    CUIWnd* control = FindByName(MTS::_String(child.name));
    if (!control) continue;
    control->SetVisibleFlag(child.shown);
    control->RedrawNow();
  }
  // A control that went hidden leaves its place to the page behind it.
  RedrawNow();
}

VFAccountLockReq CUISecurityPage::MakeLockRequest(const LobbyRequestHead& head, bool lock, const MTS::_String& address) {
  VFAccountLockReq request;
  request.head = head;
  request.lock = lock ? 1 : 0;
  // At most 15 characters are copied: a 20-character text loses its last 5, and the sixteenth byte
  // keeps the zero from the member's initialiser as terminator.
  const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(address.GetLength()), sizeof request.address - 1);
  std::memcpy(request.address, address.GetString(), length);
  return request;
}

void CUISecurityPage::SendLock(bool lock) {
  CGameManager& game = CGameManager::GetInstance();
  VFCliConnector* hall = VFCliManager::GetInstance()->GetHallConnector();
  if (!game.loggedIn || !hall) return;
  const VFAccountLockReq request = MakeLockRequest(game.MakeRequestHead(LobbyCode::kLobby, SecuritySub::kLock), lock,
                                                   sock::MacAddr::GetInstance().GetAddrText(0));
  hall->SendData(reinterpret_cast<const unsigned char*>(&request), sizeof request, 0);
}
