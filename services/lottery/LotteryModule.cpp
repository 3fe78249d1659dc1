/*
 * Connects the page to the hall's message router and to the window that owns its dialogs.
 * AddRoutes registers one step for the lottery replies and for closed connections, and Deliver
 * sorts them again by code and sub-code. OnBuilt finds the page and makes the module its notice
 * provider; while there is no page, Deliver drops what arrives.
 */
#include "services/lottery/LotteryModule.h"

#include "framework/VFRNetBuffer.h"
#include "lobby/core/HallRouter.h"
#include "lobby/core/LobbyWire.h"
#include "lobby/core/VFCliConnector.h"
#include "lobby/core/VFCliManager.h"
#include "lobby/core/VFPayload.h"
#include "services/ResultNotices.h"

namespace services {

namespace {

// The hall connection closed by the peer or an error (a close of the program's own is no
// loss).
bool HallLost(const VFPayload& package) {
  std::uint8_t closer = 0;
  if (package.Sub() != LobbyCode::kEventClosed || !package.Read(17, closer) || closer == 0) return false;
  const VField::VFRNetBuffer* head = VField::VFRNetBuffer::FromPayload(package.Bytes());
  VFCliConnector* hall = VFCliManager::GetInstance()->GetHallConnector();
  // Closes of other connections can take the same route; only one whose source is the hall
  // connector counts. The cast makes the address compared that of the connector's VFPureDevice
  // base.
  return head && hall && head->source == static_cast<VField::VFPureDevice*>(hall);
}

}  // namespace

std::span<const lobby::PageName> LotteryModule::Pages() const {
  static const lobby::PageName kPages[] = {{kPage, "游戏树"}};
  return kPages;
}

void LotteryModule::AddRoutes(lobby::HallRouter& router) {
  using Step = lobby::HallRouter::Step;
  // The step captures this, so the module must outlive the routes it adds.
  const auto step = [this](const VFPayload& package) { Deliver(package); };
  for (std::uint8_t sub : {LotterySub::kDrawsLeft, LotterySub::kDrawReply, LotterySub::kPrizeText})
    router.Add(LobbyCode::kLobby, sub, step);
  router.Add(LobbyCode::kLobby, LotterySub::kDrawResults, step, Step::kBeforeMainWindow);
  router.Add(LobbyCode::kSocketEvent, LobbyCode::kEventClosed, step, Step::kBeforeMainWindow);
}

void LotteryModule::Deliver(const VFPayload& package) {
  CUILottery* page = page_.Get();
  if (!page) return;
  if (package.Code() == LobbyCode::kSocketEvent) {
    if (HallLost(package)) page->OnHallClosed();
    return;
  }
  if (package.Code() != LobbyCode::kLobby) return;
  switch (package.Sub()) {
    case LotterySub::kDrawsLeft: page->OnDrawsLeftMsg(package); break;
    case LotterySub::kDrawReply: page->OnDrawReply(package); break;
    case LotterySub::kPrizeText: page->OnItemListMsg(package); break;
    case LotterySub::kDrawResults: page->OnDrawResults(package); break;
    default: break;
  }
}

void LotteryModule::OnBuilt(ILobbyMainWindow& window) {
  owner_ = window.GetMainWnd();
  page_ = lobby::FindPage<CUILottery>(window, kPage);
  if (page_) page_->SetNotices(this);
}

// The page keeps a plain pointer to this module as its notices, so it is unset before the module
// can go.
void LotteryModule::OnTornDown() {
  if (page_) page_->SetNotices(nullptr);
  owner_ = nullptr;
}

// DoModal returns when the notice is closed, which holds back the page's next spin until then.
void LotteryModule::ShowAgain() {
  CLotteryAgainDlg notice(owner_);
  notice.DoModal();
}

void LotteryModule::ShowTotals(const VFLotteryTotal& totals) {
  CLotteryResultDlg notice(owner_);
  notice.SetStarCoins(totals.gold);
  notice.DoModal();
}

}  // namespace services
