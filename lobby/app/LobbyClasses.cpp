#include "lobby/app/LobbyClasses.h"

#include "lobby/core/CUIBoughtItem.h"
#include "lobby/core/CUIGameWnd.h"
#include "room/CUIGameNode.h"
#include "room/CUIGameTree.h"
#include "services/lottery/CUILottery.h"
#include "services/lottery/CUILotteryWnd.h"
#include "ui/core/UIMgr.h"

namespace {

template <class T>
void Enter(BinderMap<CUIWnd>& registry) {
  registry.Register<T>(T::StaticClassName());
}

}  // namespace

const std::vector<const char*>& LobbyClassNames() {
  static const std::vector<const char*> names = {
      "CUIGameWnd",       "CUIGameShortCut", "CUIUserInfo",   "CUIUserInfoChange", "CUIBank",      "CUIBankLogin",
      "CUIBankOperate",   "CUIBankSetPage",  "CUIBankStorePage", "CUIBag",         "CUIBagPage",   "CUIItemSlot",
      "CUIMatch",         "CUIWeb",          "CUINode",       "CUIGameNode",       "CUIServerNode", "CUIGameTree",
      "CUIRoom",          "CUIRoomPage",     "CUIShowPage",   "CUIShowSlot",       "CUIStoreItem", "CUIBoughtItem",
      "CUILottery",       "CUILotteryWnd",   "CUISecurityPage"};
  return names;
}

void RegisterLobbyClasses() {
  BinderMap<CUIWnd>& registry = CUIMgr::Registry();
  // In the lobby's order; the pages of the services and the room view join as they are
  // built.
  Enter<CUIGameWnd>(registry);
  Enter<CUIGameShortCut>(registry);
  Enter<CUINode>(registry);
  Enter<CUIGameNode>(registry);
  Enter<CUIServerNode>(registry);
  Enter<CUIGameTree>(registry);
  Enter<CUIBoughtItem>(registry);
  Enter<CUILottery>(registry);
  Enter<CUILotteryWnd>(registry);
}
