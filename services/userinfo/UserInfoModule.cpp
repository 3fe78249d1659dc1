/*
 * Connects the hall's user information messages to the two pages and the avatar picker. OnBuilt
 * looks up the pages and makes the picker, and the routes then call the handlers. These pass no
 * message data on: the pages read the game manager, so it must hold the new values before a
 * handler runs. Pages and picker may be missing, and each use tests for that.
 */
#include "services/userinfo/UserInfoModule.h"

#include "lobby/core/HallRouter.h"
#include "lobby/core/LobbyTemplates.h"
#include "lobby/core/VFPayload.h"
#include "services/ResultNotices.h"
#include "services/userinfo/UserInfoWire.h"

namespace services {

UserInfoModule::UserInfoModule() = default;
UserInfoModule::~UserInfoModule() = default;

std::span<const lobby::PageName> UserInfoModule::Pages() const {
  // Static, because the returned span only points at the array and has to stay valid after the
  // call.
  static const lobby::PageName kPages[] = {{kInfoPage, "游戏树"}, {kChangePage, kInfoPage}, {kPicker}};
  return kPages;
}

void UserInfoModule::AddRoutes(lobby::HallRouter& router) {
  router.Add(LobbyCode::kUserInfo, UserInfoSub::kUserInfo, [this](const VFPayload& package) {
    if (package.Record<VFUserInfo>(15)) OnUserInfo();
  });
  router.Add(LobbyCode::kUserInfo, UserInfoSub::kChangeReply, [this](const VFPayload& package) { OnChangeReply(package); });
}

void UserInfoModule::OnBuilt(ILobbyMainWindow& window) {
  owner_ = window.GetMainWnd();
  info_ = lobby::FindPage<CUIUserInfo>(window, kInfoPage);
  change_ = lobby::FindPage<CUIUserInfoChange>(window, kChangePage);
  if (info_) info_->SetExpTab(window.GetExpTable());
  picker_ = std::make_unique<CShowDlg>(owner_);
  // Without its window the picker is dropped, and later calls find a null picker_ and skip it.
  if (!picker_->Create(LobbyTemplate::kAvatarPicker, owner_)) {
    picker_.reset();
    return;
  }
  picker_->SetEditPage(change_.Get());
}

void UserInfoModule::OnTornDown() {
  if (picker_ && picker_->GetSafeHwnd()) picker_->DestroyWindow();
  picker_.reset();
}

void UserInfoModule::OnUserInfo() {
  if (change_) change_->Refresh();
  if (info_) info_->Refresh(true);
  if (picker_) picker_->RefreshAvatars();
}

void UserInfoModule::OnChangeReply(const VFPayload& package) {
  // The result byte is tested before the full reply is asked for, so a refusal ends here whatever
  // follows it.
  std::uint8_t result = 1;
  // The main window has stored the change and refreshed its panel, or shown the refusal.
  if (!package.Read(14, result) || result != 0 || !package.Record<VFUserInfoChangeReply>()) return;
  if (change_) {
    change_->Refresh();
    change_->RedrawNow();
  }
  if (info_) {
    info_->Refresh(true);
    info_->RedrawNow();
  }
  // DoModal returns only when the notice is closed; both pages are redrawn before it, so the new
  // values already show behind it.
  CModifyUserOkDlg notice(owner_);
  notice.DoModal();
}

}  // namespace services
