/*
 * Fills the labels of the profile page from the logged-in player's data. Load keeps the page's
 * first child as the panel, and the label lookups start there, so a Refresh before a successful
 * Load shows nothing. Refresh takes its values from the game manager, partly from the player's own
 * record and partly from the login data, and writes the texts through SetLabel. Show runs its
 * short form, so the profile part changes only when a caller asks for a full refresh.
 */
#include "services/userinfo/CUIUserInfo.h"

#include "lobby/core/AvatarPath.h"
#include "lobby/core/CCityMgr.h"
#include "lobby/core/CExpTab.h"
#include "lobby/core/CGameManager.h"
#include "lobby/core/GSNPCObject.h"
#include "services/userinfo/UserInfoWire.h"
#include "ui/controls/UIStatic.h"
#include "ui/res/ResMgr.h"

CUIUserInfo::~CUIUserInfo() = default;

bool CUIUserInfo::Load(HWND host, VField::VFVarBase* node, void* base) {
  CUIGameWnd::Load(host, node, base);
  // The page may come without children; panel_ is then null and Refresh returns early.
  panel_ = children_.GetCount() > 0 ? children_.GetAt(0) : nullptr;
  if (!panel_) return true;
  for (const char* name : {"手机验证", "绑定手机", "邮箱验证", "绑定邮箱"})
    if (CUIWnd* badge = panel_->FindByName(MTS::_String(name))) badge->SetCursor(LoadCursorA(nullptr, IDC_HAND));
  return true;
}

void CUIUserInfo::Show() {
  Refresh(false);
  CUIGameWnd::Show();
}

void CUIUserInfo::SetLabel(const char* name, const MTS::_String& text) {
  // panel_ is not tested here, so callers must have done it, as Refresh does. The label's present
  // format is handed back so that only the text changes.
  if (auto* label = dynamic_cast<CUIStatic*>(panel_->FindByName(MTS::_String(name)))) label->SetText(text, label->GetFormat());
}

void CUIUserInfo::Refresh(bool full) {
  const CGameManager& game = CGameManager::GetInstance();
  if (!game.loggedIn || !game.ownPlayer || !panel_) return;
  const VFUserInfo& own = game.ownPlayer->Info();
  const VFLoginInfo& login = game.loginInfo;
  if (full) {
    if (auto* picture = dynamic_cast<CUIStatic*>(panel_->FindByName(MTS::_String("秀")))) {
      const MTS::_String path = GetAvatarImagePath(own.avatar, 0);
      // An empty path takes the picture away instead of being looked up as an image.
      picture->SetImage(path.IsEmpty() ? nullptr : CResMgr::GetInstance().GetImage(path));
    }
    // States 1 and below: not verified (the link to verify shows); 2: verified; others: neither.
    const auto badges = [&](std::uint8_t state, const char* verified, const char* bind) {
      if (CUIWnd* v = panel_->FindByName(MTS::_String(verified))) v->SetVisibleFlag(state == 2);
      if (CUIWnd* b = panel_->FindByName(MTS::_String(bind))) b->SetVisibleFlag(state <= 1);
    };
    badges(login.phoneState, "手机验证", "绑定手机");
    badges(login.emailState, "邮箱验证", "绑定邮箱");
    SetLabel("昵称", MTS::_String("昵    称： ") + MTS::_String(own.nickname));
    SetLabel("性别", MTS::_String("性    别： ") + (own.sex != 0 ? "女" : "男"));
    SetLabel("城市", MTS::_String("城    市： ") + CCityMgr::GetInstance().GetFullName(login.district));
    // strnlen stops at the field's size, so a number that fills the field without a closing zero
    // is not read past its end.
    const std::string phone(login.phone, strnlen(login.phone, sizeof login.phone));
    const std::string email(login.email, strnlen(login.email, sizeof login.email));
    SetLabel("手机", MTS::_String("手    机： ") + phone.c_str());
    SetLabel("邮箱", MTS::_String("邮    箱： ") + email.c_str());
  }
  SetLabel("在线时间", MTS::_String("在线时间： ") + game.GetTimeLeftText());
  SetLabel("我的星币", MTS::_String::Format("我的星币： %lld", static_cast<long long>(own.gold)));
  SetLabel("我的元宝", MTS::_String::Format("我的元宝： %lld", static_cast<long long>(own.ingots)));
  SetLabel("平台币", MTS::_String("鹭 川 币： ") + FormatHundredths(own.platformCoins));
  SetLabel("称号", MTS::_String("称    号： ") + (titles_ ? titles_->GetTitle(own.level) : MTS::_String()));
}
