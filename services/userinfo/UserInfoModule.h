#pragma once
// services::UserInfoModule: the user information pages and the avatar picker as a page
// module of the main window (see lobby/core/PageModule.h). It owns "我的信息页" (back to the
// game grid), "信息修改页" (back to the information page) and the picker "头像窗", which it
// makes hidden when the window is built. After the main window's own steps of the hall's
// user information (15/5) the pages and the picker show the new record; after a
// successful change (15/17) the pages show it and the notice says so.
//
// Threads: the UI thread.

#include <memory>

class VFPayload;

#include "lobby/core/PageModule.h"
#include "services/avatar/CShowDlg.h"
#include "services/userinfo/CUIUserInfo.h"
#include "services/userinfo/CUIUserInfoChange.h"
#include "ui/core/UIRef.h"

namespace services {

class UserInfoModule : public lobby::IPageModule {
 public:
  static constexpr const char* kInfoPage = "我的信息页";
  static constexpr const char* kChangePage = "信息修改页";
  static constexpr const char* kPicker = "头像窗";

  UserInfoModule();
  ~UserInfoModule() override;

  std::span<const lobby::PageName> Pages() const override;
  void AddRoutes(lobby::HallRouter& router) override;
  void OnBuilt(ILobbyMainWindow& window) override;
  void OnTornDown() override;

  CUIUserInfo* GetInfoPage() const { return info_.Get(); }
  CUIUserInfoChange* GetChangePage() const { return change_.Get(); }
  CShowDlg* GetPicker() const { return picker_.get(); }

 private:
  void OnUserInfo();
  void OnChangeReply(const VFPayload& package);

  ui::UIRef<CUIUserInfo> info_;
  ui::UIRef<CUIUserInfoChange> change_;
  std::unique_ptr<CShowDlg> picker_;
  CWnd* owner_ = nullptr;
};

}  // namespace services
