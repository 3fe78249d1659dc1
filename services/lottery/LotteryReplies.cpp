/*
 * Passes one hall package to the page step for its sub-code and ignores other packages. A
 * closed-connection event ends a pending draw whichever connection it came from, so the caller
 * passes only the hall's.
 */
#include "services/lottery/LotteryReplies.h"

#include "lobby/core/LobbyWire.h"
#include "lobby/core/VFPayload.h"
#include "services/lottery/CUILottery.h"

void DeliverLotteryReply(CUILottery& page, const VFPayload& package) {
  if (package.Code() == LobbyCode::kSocketEvent) {
    if (package.Sub() == LobbyCode::kEventClosed) page.OnHallClosed();
    return;
  }
  if (package.Code() != LobbyCode::kLobby) return;
  switch (package.Sub()) {
    case LotterySub::kDrawsLeft: page.OnDrawsLeftMsg(package); break;
    case LotterySub::kDrawReply: page.OnDrawReply(package); break;
    case LotterySub::kPrizeText: page.OnItemListMsg(package); break;
    case LotterySub::kDrawResults: page.OnDrawResults(package); break;
    default: break;
  }
}
