#include "lobby/app/LobbyClasses.h"

#include <iterator>

#include "lobby/core/CUIBoughtItem.h"
#include "lobby/core/CUIGameWnd.h"
#include "room/CUIGameNode.h"
#include "room/CUIGameTree.h"
#include "room/CUIRoom.h"
#include "room/CUIRoomPage.h"
#include "ui/core/UIMgr.h"

namespace {

using Enter = void (*)(BinderMap<CUIWnd>& registry, const char* name);

template <class T>
void EnterClass(BinderMap<CUIWnd>& registry, const char* name) {
  registry.Register<T>(MTS::_String(name));
}

// The lobby's classes in the lobby's order, each with the function that enters it, or
// null while its page is not part of the build (its module brings the class along: the
// null becomes &EnterClass<T>). The names and the registrations both come from here.
constexpr struct {
  const char* name;
  Enter enter;
} kLobbyClasses[] = {
    {"CUIGameWnd", &EnterClass<CUIGameWnd>},
    {"CUIGameShortCut", &EnterClass<CUIGameShortCut>},
    {"CUIUserInfo", nullptr},
    {"CUIUserInfoChange", nullptr},
    {"CUIBank", nullptr},
    {"CUIBankLogin", nullptr},
    {"CUIBankOperate", nullptr},
    {"CUIBankSetPage", nullptr},
    {"CUIBankStorePage", nullptr},
    {"CUIBag", nullptr},
    {"CUIBagPage", nullptr},
    {"CUIItemSlot", nullptr},
    {"CUIMatch", nullptr},
    {"CUIWeb", nullptr},
    {"CUINode", &EnterClass<CUINode>},
    {"CUIGameNode", &EnterClass<CUIGameNode>},
    {"CUIServerNode", &EnterClass<CUIServerNode>},
    {"CUIGameTree", &EnterClass<CUIGameTree>},
    {"CUIRoom", &EnterClass<CUIRoom>},
    {"CUIRoomPage", &EnterClass<CUIRoomPage>},
    {"CUIShowPage", nullptr},
    {"CUIShowSlot", nullptr},
    {"CUIStoreItem", nullptr},
    {"CUIBoughtItem", &EnterClass<CUIBoughtItem>},
    {"CUILottery", nullptr},
    {"CUILotteryWnd", nullptr},
    {"CUISecurityPage", nullptr},
};
static_assert(std::size(kLobbyClasses) == 27, "the lobby has 27 classes");

}  // namespace

const std::vector<const char*>& LobbyClassNames() {
  static const std::vector<const char*> names = [] {
    std::vector<const char*> all;
    for (const auto& entry : kLobbyClasses) all.push_back(entry.name);
    return all;
  }();
  return names;
}

void RegisterLobbyClasses() {
  BinderMap<CUIWnd>& registry = CUIMgr::Registry();
  for (const auto& entry : kLobbyClasses)
    if (entry.enter) entry.enter(registry, entry.name);
}
