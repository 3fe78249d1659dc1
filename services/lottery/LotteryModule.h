#pragma once
// services::LotteryModule: the lottery page as a page module of the main window (see
// lobby/core/PageModule.h). It owns "抽奖页", which goes back to the game grid, hands the
// page the hall's lottery replies after the main window's own steps (5/21's results before
// them, while the package still holds the series) and the loss of the hall connection, and
// shows the page's notices over the main window.
//
// Threads: the UI thread.

#include "lobby/core/PageModule.h"
#include "services/lottery/CUILottery.h"
#include "ui/core/UIRef.h"

class CWnd;

namespace services {

class LotteryModule : public lobby::IPageModule, private ILotteryNotices {
 public:
  static constexpr const char* kPage = "抽奖页";

  std::span<const lobby::PageName> Pages() const override;
  void AddRoutes(lobby::HallRouter& router) override;
  void OnBuilt(ILobbyMainWindow& window) override;
  void OnTornDown() override;

  // The page's steps of one hall reply (the router's, and the tests' stand-in for it).
  void Deliver(const VFPayload& package);
  CUILottery* GetPage() const { return page_.Get(); }

 private:
  void ShowAgain() override;
  void ShowTotals(const VFLotteryTotal& totals) override;

  ui::UIRef<CUILottery> page_;
  CWnd* owner_ = nullptr;
};

}  // namespace services
