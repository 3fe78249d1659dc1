/*
 * Carries a draw from the button press to the totals. The request raises pending_, an accepted
 * answer trades it for spinning_, and the result records wait in results_ while the wheel plays
 * them one at a time, drawIndex_ naming the one on show. A stop of the wheel comes back through
 * OnSpinEnd, which starts the next record or closes the series. Prize list chunks collect
 * separately in prizeText_ and reach the wheel only as a whole, readable list.
 */
#include "services/lottery/CUILottery.h"

#include <memory>

#include "base/HighResClock.h"
#include "framework/VFRestrictedReader.h"
#include "framework/VFVarBase.h"
#include "lobby/core/CGameManager.h"
#include "lobby/core/CMessageBox.h"
#include "lobby/core/CSoundManager.h"
#include "lobby/core/LobbyHooks.h"
#include "lobby/core/VFCliConnector.h"
#include "lobby/core/VFCliManager.h"
#include "lobby/core/VFPayload.h"
#include "services/lottery/CUILotteryWnd.h"
#include "ui/controls/UIStatic.h"
#include "ui/core/ScriptNode.h"
#include "ui/core/UiLog.h"

namespace {

struct VarDeleter {
  void operator()(VField::VFVarBase* variable) const { delete variable; }
};

// CUILotteryWnd::Update subtracts this start time from its own tick time, so both must come from
// the same clock.
float Now() { return static_cast<float>(HighResClock::GetInstance().Sample()); }

}  // namespace

CUILottery::~CUILottery() = default;

bool CUILottery::Load(HWND host, VField::VFVarBase* node, void* base) {
  CUIGameWnd::Load(host, node, base);
  CSoundManager& sounds = CSoundManager::GetInstance();
  sounds.LoadSound(MTS::_String(kStartSound));
  sounds.LoadSound(MTS::_String(kEndSound));
  label_ = dynamic_cast<CUIStatic*>(FindByName(MTS::_String("提示")));
  wheel_ = dynamic_cast<CUILotteryWnd*>(FindByName(MTS::_String("抽奖窗")));
  button_ = FindByName(MTS::_String("抽奖按钮"));
  return true;
}

void CUILottery::SetButton(bool enabled) {
  if (!button_) return;
  button_->SetEnable(enabled);
  button_->RedrawNow();
}

void CUILottery::ShowBox(const char* text) {
  CMessageBox::ShowOk(dynamic_cast<CWnd*>(lobby::MainWindow()), MTS::_String("提示"), MTS::_String(text));
}

void CUILottery::UpdateDrawCount() {
  if (!label_) return;
  MTS::_String text;
  text = MTS::_String::Format("今天剩余抽奖次数：%d", CGameManager::GetInstance().lotteryDrawsLeft);
  label_->SetText(text);
  label_->RedrawNow();
}

void CUILottery::SendDraw() {
  SetButton(false);
  CGameManager& game = CGameManager::GetInstance();
  VFCliConnector* hall = VFCliManager::GetInstance()->GetHallConnector();
  if (!game.loggedIn || !hall || !hall->IsConnected()) return;
  // IsBusy reports the draw from here until OnDrawReply, OnHallClosed or Reset lowers the flag.
  pending_ = true;
  const LobbyRequestHead request = game.MakeRequestHead(LobbyCode::kLobby, LotterySub::kDraw);
  hall->SendData(reinterpret_cast<const unsigned char*>(&request), sizeof request, 0);
}

void CUILottery::OnDrawsLeftMsg(const VFPayload& package) {
  if (package.Record<VFDrawsLeftReply>()) UpdateDrawCount();
}

void CUILottery::OnDrawReply(const VFPayload& package) {
  const auto* reply = package.Record<VFDrawReply>();
  if (!reply) {
    package.Require(sizeof(VFDrawReply), "5/17");
    return;
  }
  pending_ = false;
  CGameManager::GetInstance().lotteryDrawsLeft = reply->drawsLeft;
  UpdateDrawCount();
  switch (reply->result) {
    // The results come in a message of their own; spinning_ bridges the gap so that IsBusy stays
    // true between the two.
    case DrawResult::kAccepted: spinning_ = true; break;
    case DrawResult::kNoneLeft:
    case DrawResult::kNoneLeft2: ShowBox("您的抽奖次数已用完！"); break;
    case DrawResult::kInGame: ShowBox("已在游戏中,不能抽奖！"); break;
    default: ShowBox("抽奖失败！"); break;
  }
}

void CUILottery::OnItemListMsg(const VFPayload& package) {
  const auto* head = package.Record<VFPrizeTextMsg>();
  if (!head) {
    package.Require(sizeof(VFPrizeTextMsg), "5/19");
    return;
  }
  // The chunk is copied out before it is terminated: the package is the dispatcher's, and
  // a length that fills it leaves no byte behind the text.
  const int length = package.Clamp(head->length, 1, sizeof(VFPrizeTextMsg));
  const char* text = reinterpret_cast<const char*>(package.Bytes() + sizeof(VFPrizeTextMsg));
  OnItemListText(MTS::_String(std::string(text, static_cast<std::size_t>(length)).c_str()), head->flags);
}

// The flags are bits: 1 starts a list and 4 ends it, so 5 is a list in a single chunk, and a
// middle chunk needs some other bit, such as 2, because 0 is ignored.
void CUILottery::OnItemListText(const MTS::_String& text, std::uint8_t flags) {
  if (flags == 0) return;
  if (flags & PrizeText::kFirstChunk) {
    prizeText_.clear();
    prizeOverflow_ = false;
  }
  if (!prizeOverflow_) {
    const std::size_t length = static_cast<std::size_t>(text.GetLength());
    // With 1,048,000 bytes collected, a chunk of 576 still fits the limit of 1,048,576 and one of
    // 577 drops the list; its remaining chunks are then skipped until a last or a new first chunk.
    if (prizeText_.size() + length > kMaxPrizeText) {
      ui::Log("抽奖: 奖品列表超过%zu字节, 不再接收", kMaxPrizeText);
      prizeOverflow_ = true;
      prizeText_.clear();
    } else {
      prizeText_.append(text.GetString(), length);
    }
  }
  if (!(flags & PrizeText::kLastChunk)) return;
  // The state is cleared before the list is read, so the next list starts empty even when this one
  // is refused.
  const bool overflow = prizeOverflow_;
  const MTS::_String whole(prizeText_.c_str());
  prizeText_.clear();
  prizeOverflow_ = false;
  if (overflow) return;
  std::vector<VFLotteryInfo> prizes;
  if (ReadPrizeList(whole, prizes) && wheel_) wheel_->SetItems(std::move(prizes));
}

bool CUILottery::ReadPrizeList(const MTS::_String& text, std::vector<VFLotteryInfo>& prizes) {
  std::unique_ptr<VField::VFVarBase, VarDeleter> entry(new VField::VFVarBase());
  entry->SetGlobal(false);
  VField::VFRestrictedReader reader(MTS::_String("VFListType;VFNullType;VFLotteryInfo;VFIntType;VFStringType"),
                                    VField::VFRestrictedReader::kDefaultMaxDepth, static_cast<int>(kMaxPrizeText));
  // The caller's list is touched only after a successful read, so a refused text leaves it as it
  // was.
  if (!reader.Read(entry.get(), text)) {
    ui::Log("抽奖: 奖品列表不读: %s", reader.GetError().GetString());
    return false;
  }
  prizes.clear();
  for (const ui::ScriptNode& element : ui::ScriptNode(entry.get(), nullptr).Elements()) {
    // Skipped elements take no index: the reel numbers of a draw count VFLotteryInfo records
    // alone.
    if (!(element.TypeName() == "VFLotteryInfo")) continue;
    VFLotteryInfo prize;
    prize.id = element.Int("ID", 0);
    prize.rate = element.Int("Rate", 0);
    prize.image = element.Text("Image");
    prize.kind = element.Int("Kind", 0);
    prize.value = element.Int("Value", 0);
    prize.reserved = element.Int("Reserved", 0);
    prizes.push_back(prize);
  }
  return true;
}

void CUILottery::OnDrawResults(const VFPayload& package) {
  const auto* head = package.Record<VFDrawResultsMsg>();
  if (!head) {
    package.Require(sizeof(VFDrawResultsMsg), "5/21");
    return;
  }
  // Records of 12 bytes follow the 649-byte head, so three of them are read at offsets 649, 661
  // and 673.
  const int count = package.Clamp(head->count, sizeof(VFLotteryOnce), sizeof(VFDrawResultsMsg));
  results_.clear();
  for (int i = 0; i < count; ++i) {
    VFLotteryOnce once;
    package.Read(static_cast<int>(sizeof(VFDrawResultsMsg) + i * sizeof(VFLotteryOnce)), once);
    results_.push_back(once);
  }
  drawIndex_ = 0;
  // With nothing to spin no wheel stop will follow, so the busy state set by the accepted reply
  // ends here.
  if (results_.empty() || !wheel_) {
    spinning_ = false;
    return;
  }
  spinning_ = true;
  SpinRecord(0);
}

// Callers make sure that wheel_ is set and that index lies inside results_.
void CUILottery::SpinRecord(int index) {
  wheel_->StartSpin(results_[static_cast<std::size_t>(index)], Now());
  CSoundManager::GetInstance().PlaySound(MTS::_String(kStartSound), false, false);
}

// For three records the stops at drawIndex_ 0 and 1 show the short notice and start the next spin;
// the stop at 2 goes on to the totals. The first test also swallows a stop message that arrives
// after Reset has emptied results_.
void CUILottery::OnSpinEnd() {
  if (results_.empty() || !wheel_) {
    spinning_ = false;
    return;
  }
  if (drawIndex_ < static_cast<int>(results_.size()) - 1) {
    if (notices_) notices_->ShowAgain();
    // A reset while the notice was open ended the series.
    if (results_.empty()) return;
    ++drawIndex_;
    SpinRecord(drawIndex_);
    return;
  }
  CSoundManager::GetInstance().PlaySound(MTS::_String(kEndSound), false, false);
  if (ILobbyMainWindow* main = lobby::MainWindow()) main->RefreshUserInfo();
  VFLotteryTotal totals;
  wheel_->ComputeTotals(results_, totals);
  if (notices_) notices_->ShowTotals(totals);
  results_.clear();
  drawIndex_ = 0;
  spinning_ = false;
  if (CGameManager::GetInstance().lotteryDrawsLeft > 0) SetButton(true);
}

void CUILottery::Reset() {
  SetButton(true);
  pending_ = spinning_ = false;
  // Emptied before the wheel is reset: ending a running spin posts WM_LOTTERYSPUN, and OnSpinEnd
  // must find no records when it arrives.
  results_.clear();
  drawIndex_ = 0;
  if (wheel_) wheel_->Reset();
  CSoundManager& sounds = CSoundManager::GetInstance();
  sounds.StopSound(MTS::_String(kStartSound));
  sounds.StopSound(MTS::_String(kEndSound));
}
