// The main window's hall events: every package of the hall connection after the entry
// into the hall, and the hall connection's own events, routed to the tree, the log-in
// state, the pages and the boxes; and the requests that follow the entry.

#include <cstring>

#include "framework/VFRNetBuffer.h"
#include "lobby/app/CLobbyClientDlg.h"
#include "lobby/core/CExpTab.h"
#include "lobby/core/CGameManager.h"
#include "lobby/core/CMessageBox.h"
#include "lobby/core/GSNPCObject.h"
#include "lobby/core/HallReplies.h"
#include "lobby/core/LobbyWire.h"
#include "lobby/core/VFCliConnector.h"
#include "lobby/core/VFCliManager.h"
#include "lobby/core/VFPayload.h"
#include "room/CUIGameTree.h"
#include "room/VFGameTreeWire.h"
#include "ui/util/Utilities.h"

namespace {

namespace HallSub {
// The tree's messages (3, 5, 6) are the tree's own: TreeMsg.
using TreeMsg::kNodeText;
using TreeMsg::kServerState;
using TreeMsg::kTreeText;
constexpr std::uint8_t kServerInHall = 8;
constexpr std::uint8_t kServerChanged = 9;
constexpr std::uint8_t kPurchase = 11;
constexpr std::uint8_t kDrawsLeft = 15;
constexpr std::uint8_t kDrawRecords = 21;
constexpr std::uint8_t kAccountLock = 23;
}  // namespace HallSub

// The string table's texts of the boxes here.
namespace Text {
constexpr UINT kTip = 103;               // "提示"
constexpr UINT kUnknownError = 119;      // "未知错误"
constexpr UINT kHallLost = 133;          // "同大厅断开连接"
constexpr UINT kInvalidAccount = 141;    // "无效账号"
constexpr UINT kNewPasswordSet = 162;    // "设置新密码成功"
constexpr UINT kNewPasswordFailed = 163;
constexpr UINT kNoGameList = 164;        // "获取游戏服务器信息失败"
constexpr UINT kNetworkError = 165;      // "网络错误"
constexpr UINT kFirstInfoRefusal = 172;  // 15/17 refusals 11 to 14: 172 "选择城市无效" to 175
constexpr UINT kBought = 180;            // "购买成功!"
constexpr UINT kNotBought = 181;         // "购买失败!"
constexpr UINT kFirstPurchaseRefusal = 183;  // 5/11 refusals 29 to 31: 183 "该道具不存在，购买失败！" to 185
}  // namespace Text

// Requests of the entry (5/14 draws left, 5/18 prizes, 5/4 the tree).
constexpr std::uint8_t kAskDrawsLeft = 14;
constexpr std::uint8_t kAskPrizes = 18;
constexpr std::uint8_t kAskTree = 4;

#pragma pack(push, 1)
struct TreeRequest {
  LobbyRequestHead head;
  std::uint16_t path = 0;
  std::uint8_t flags = 0;
};
#pragma pack(pop)
static_assert(sizeof(TreeRequest) == 17, "5/4 is 17 bytes");

}  // namespace

int CLobbyClientDlg::OnSocketEvent(std::uint16_t, std::uint8_t* payload) {
  // The code is the payload's own first field; the router reads it there.
  router_.Deliver(VFPayload::OfPackage(payload));
  return 0;
}

void CLobbyClientDlg::AddHallRoutes() {
  // Each of the main window's handlers picks its sub-commands itself; the pages' steps of
  // a reply follow them.
  const struct {
    std::uint16_t code;
    void (CLobbyClientDlg::*handler)(const VFPayload&);
  } kOwn[] = {{LobbyCode::kLobby, &CLobbyClientDlg::OnHallMsg},
              {LobbyCode::kSocketEvent, &CLobbyClientDlg::OnConnectionEvent},
              {LobbyCode::kUserInfo, &CLobbyClientDlg::OnUserInfoMsg},
              {LobbyCode::kMoneyInfo, &CLobbyClientDlg::OnBankMsg},
              {LobbyCode::kChat, &CLobbyClientDlg::OnChatMsg}};
  for (const auto& own : kOwn)
    router_.AddCode(own.code, [this, handler = own.handler](const VFPayload& package) { (this->*handler)(package); },
                    lobby::HallRouter::Step::kMainWindow);
}

void CLobbyClientDlg::RequestHallData() {
  cliManager_->LogPrintf("进入大厅完毕, 获得一些初始化信息(玩家当天剩余抽奖次数, 奖品信息, 服务器列表信息)!");
  const LobbyRequestHead draws = gameManager_->MakeRequestHead(LobbyCode::kLobby, kAskDrawsLeft);
  SendHall(&draws, sizeof draws);
  const LobbyRequestHead prizes = gameManager_->MakeRequestHead(LobbyCode::kLobby, kAskPrizes);
  SendHall(&prizes, sizeof prizes);
  TreeRequest tree;
  tree.head = gameManager_->MakeRequestHead(LobbyCode::kLobby, kAskTree);
  SendHall(&tree, sizeof tree);
  // Without it a hall that never finishes the tree leaves the player with no window at all.
  SetTimer(kHallDataTimerId, hallDataTimeoutMs_);
}

void CLobbyClientDlg::OnTimer(UINT_PTR id) {
  if (id != kHallDataTimerId) {
    CFixedDialog::OnTimer(id);
    return;
  }
  KillTimer(kHallDataTimerId);
  if (IsWindowVisible()) return;
  cliManager_->LogPrintf("大厅在%u毫秒内没有返回完整的服务器列表, 显示大厅!", hallDataTimeoutMs_);
  ShowHall();
}

void CLobbyClientDlg::ShowHall() {
  // The tree is complete now (or as complete as it will be); the grid is pointed at it
  // before it is seen.
  if (CUIGameTree* grid = GetGameGrid()) grid->SetRoot(tree_.GetRoot());
  BringForward();
}

bool CLobbyClientDlg::SendHall(const void* request, int length) {
  VFCliConnector* hall = cliManager_->GetHallConnector();
  return hall && hall->SendData(static_cast<const unsigned char*>(request), length, 0) > 0;
}

void CLobbyClientDlg::ShowBox(UINT title, UINT text) {
  ShowBox(static_cast<const char*>(LoadResString(title)), static_cast<const char*>(LoadResString(text)));
}

void CLobbyClientDlg::ShowBox(const char* title, const char* text) {
  CMessageBox::ShowOk(this, MTS::_String(title), MTS::_String(text));
}

void CLobbyClientDlg::BringForward() {
  if (!IsWindowVisible()) {
    ShowWindow(SW_SHOW);
    SetScrollRunning(true);
  }
  SetForegroundWindow();
  SetActiveWindow();
  BringWindowToTop();
}

// ---- code 8: the hall connection's own events ----

void CLobbyClientDlg::OnConnectionEvent(const VFPayload& package) {
  const VField::VFRNetBuffer* head = VField::VFRNetBuffer::FromPayload(package.Bytes());
  VFCliConnector* hall = cliManager_->GetHallConnector();
  const bool fromHall = hall && hall->IsSourceOf(head);
  if (package.Sub() == LobbyCode::kEventClosed) {
    std::uint8_t closer = 0;
    if (!fromHall || !package.Read(offsetof(VFRConnectionClosed, closer), closer) || closer == 0) return;
    cliManager_->LogPrintf("大厅连接断开!关闭方:%d[0自己, 1对方, 2异常]", closer);
    BringForward();
    ShowBox(Text::kTip, Text::kHallLost);
    PostQuitMessage(0);
  } else if (package.Sub() == LobbyCode::kEventConnectResult && fromHall) {
    cliManager_->LogPrintf("大厅连接成功!");
  }
}

// ---- code 5: the hall ----

void CLobbyClientDlg::OnHallMsg(const VFPayload& package) {
  switch (package.Sub()) {
    case HallSub::kServerState:
      // The grid hears of every change from the tree.
      tree_.OnServerStateMsg(package);
      break;
    case HallSub::kTreeText: {
      const int flags = tree_.OnTreeTextMsg(package);
      if (flags == 0) {
        // The hall has no game list for this user: nothing to play, the program ends.
        ShowBox(Text::kNetworkError, Text::kNoGameList);
        DestroyWindow();
        PostQuitMessage(0);
      } else if (flags > 0 && (flags & TreeMsg::kLastChunk)) {
        const LobbyRequestHead read = gameManager_->MakeRequestHead(LobbyCode::kLobby, TreeMsg::kTreeRead);
        SendHall(&read, sizeof read);
      }
      break;
    }
    case HallSub::kNodeText: tree_.OnNodeTextMsg(package); break;
    case HallSub::kServerInHall: OnServerInHall(package); break;
    case HallSub::kServerChanged: {
      const auto* reply = package.Record<VFServerIdReply>();
      if (!reply) return;
      gameManager_->currentServer = reply->server;
      cliManager_->LogPrintf("玩家当前所处游戏服务器[MemID:%d]更新!", reply->server.number);
      break;
    }
    case HallSub::kPurchase: {
      const auto* reply = package.Record<VFPurchaseReply>();
      if (!reply) return;
      UINT text = Text::kNotBought;
      if (reply->result == HallResult::kOk) {
        if (VFPlayerObject* self = gameManager_->ownPlayer) {
          // A balance that no 64-bit value holds is kept as it was.
          if (!WireFloatToInt64(reply->platformCoins, &self->Info().platformCoins))
            cliManager_->LogPrintf("购买道具返回的鹭川币无效(%g), 余额不变", static_cast<double>(reply->platformCoins));
          self->Info().ingots = reply->ingots;
        }
        RefreshUserInfo();
        text = Text::kBought;
      } else if (reply->result >= 29 && reply->result <= 31) {
        text = Text::kFirstPurchaseRefusal + (reply->result - 29);
      }
      ShowBox(Text::kTip, text);
      break;
    }
    case HallSub::kDrawsLeft:
      if (const auto* reply = package.Record<VFDrawsLeftReply>()) gameManager_->lotteryDrawsLeft = reply->drawsLeft;
      break;
    case HallSub::kDrawRecords:
      if (const auto* reply = package.Record<VFDrawRecordsReply>()) gameManager_->SetSelfInfo(reply->self);
      break;
    case HallSub::kAccountLock: {
      const auto* reply = package.Record<VFAccountLockReply>();
      if (!reply) return;
      const bool ok = reply->result == 0;
      if (ok) {
        gameManager_->accountLocked = reply->lock;
        RefreshSecurity();
      }
      const char* text = reply->lock == 1 ? (ok ? "防盗号设置成功！" : "防盗号设置失败！")
                                          : (ok ? "解除防盗号设置成功！" : "解除防盗号设置失败！");
      ShowBox("账号设置", text);
      break;
    }
    default: break;
  }
}

void CLobbyClientDlg::OnServerInHall(const VFPayload& package) {
  const auto* reply = package.Record<VFServerIdReply>();
  if (!reply) return;
  const GSServerID id = reply->server;
  cliManager_->LogPrintf("玩家第一次进入大厅获取玩家所处游戏服务器返回, MemID:%d!", id.number);
  KillTimer(kHallDataTimerId);
  if (!IsWindowVisible()) ShowHall();
  gameManager_->currentServer = id;
  // The offer to go back into that server is the room's step of 5/8.
}

// ---- code 15: the user's information ----

void CLobbyClientDlg::OnUserInfoMsg(const VFPayload& package) {
  if (package.Sub() == 5) {
    const auto* reply = package.Record<VFOwnRecordReply>();
    if (!reply) return;
    gameManager_->SetSelfInfo(reply->self);
    RefreshUserInfo();
  } else if (package.Sub() == 17) {
    const auto* result = package.Record<VFHallResultReply>();
    if (!result) return;
    if (result->result != 0) {
      const UINT text = result->result == 2                           ? Text::kInvalidAccount
                        : result->result >= 11 && result->result <= 14 ? Text::kFirstInfoRefusal + (result->result - 11)
                                                                        : Text::kUnknownError;
      ShowBox(Text::kTip, text);
      return;
    }
    VFPlayerObject* self = gameManager_->ownPlayer;
    const auto* reply = package.Record<VFUserInfoChangeReply>();
    if (!self || !reply) return;
    package.CopyText(self->Info().nickname, VFUserInfo::kNickWidth, offsetof(VFUserInfoChangeReply, nickname),
                     VFUserInfo::kNickWidth);
    self->Info().sex = reply->sex;
    self->Info().avatar = reply->avatar;
    gameManager_->loginInfo.district = static_cast<std::int32_t>(reply->district);
    RefreshUserInfo();
  }
}

// ---- code 17: the bank ----

void CLobbyClientDlg::OnBankMsg(const VFPayload& package) {
  if (package.Sub() != 13) return;
  const auto* reply = package.Record<VFHallResultReply>();
  if (!reply) return;
  ShowBox(Text::kTip, reply->result == 0 ? Text::kNewPasswordSet : Text::kNewPasswordFailed);
  // 5/13 and 17/16 belong to the account dialogs (ShellDialogsModule.h).
}

// ---- code 23: the hall's system line ----

void CLobbyClientDlg::OnChatMsg(const VFPayload& package) {
  if (package.Sub() != 7) return;
  const auto* line = package.Record<VFSystemLineMsg>();
  if (!line) return;
  // The text as far as the package holds it.
  const MTS::_String text = line->length > 0 ? package.Text(sizeof(VFSystemLineMsg), line->length) : MTS::_String();
  SetScrollText(text + "\n");
}
