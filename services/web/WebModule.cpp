/*
 * Lists the module's pages, makes the two web dialogs once the main window is built and destroys
 * them at tear-down. A dialog whose creation fails is dropped, so its getter returns null.
 */
#include "services/web/WebModule.h"

namespace services {

WebModule::WebModule() = default;
WebModule::~WebModule() = default;

std::span<const lobby::PageName> WebModule::Pages() const {
  static const lobby::PageName kPages[] = {{kWebPage, "游戏树"}, {kMatchPage, "我的信息页"}, {"网页游戏窗口"}, {"摇奖窗"}};
  return kPages;
}

void WebModule::OnBuilt(ILobbyMainWindow& window) {
  CWnd* owner = window.GetMainWnd();
  webGame_ = std::make_unique<CWebGameView>(owner);
  if (!webGame_->Create(CWebGameView::kTemplate, owner)) webGame_.reset();
  webLottery_ = std::make_unique<CYaoJiangDlg>(owner);
  if (!webLottery_->Create(CYaoJiangDlg::kTemplate, owner)) webLottery_.reset();
}

void WebModule::OnTornDown() {
  // The windows are destroyed while their C++ objects still exist; the resets below then delete
  // those.
  for (CWnd* dialog : {static_cast<CWnd*>(webGame_.get()), static_cast<CWnd*>(webLottery_.get())})
    if (dialog && dialog->GetSafeHwnd()) dialog->DestroyWindow();
  webGame_.reset();
  webLottery_.reset();
}

}  // namespace services
