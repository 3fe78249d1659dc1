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
#include "lobby/core/LobbyWire.h"
#include "lobby/core/VFCliConnector.h"
#include "lobby/core/VFCliManager.h"
#include "lobby/core/VFPayload.h"
#include "room/CUIGameTree.h"
#include "room/VFGameTreeWire.h"
#include "ui/util/Utilities.h"

namespace {

// Offsets of the hall's replies: the echoed user key fills 3 to 13.
constexpr int kReplyBody = 14;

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

constexpr std::uint8_t kHallOk = 24;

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
  const bool fromHall = head && hall && head->source == static_cast<VField::VFPureDevice*>(hall);
  if (package.Sub() == LobbyCode::kEventClosed) {
    std::uint8_t closer = 0;
    if (!fromHall || !package.Read(17, closer) || closer == 0) return;
    cliManager_->LogPrintf("大厅连接断开!关闭方:%d[0自己, 1对方, 2异常]", closer);
    BringForward();
    ShowBox(103, 133);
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
        ShowBox(165, 164);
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
      GSServerID id;
      if (!package.Read(kReplyBody, id)) return;
      gameManager_->currentServer = id;
      cliManager_->LogPrintf("玩家当前所处游戏服务器[MemID:%d]更新!", id.number);
      break;
    }
    case HallSub::kPurchase: {
      float coins = 0;
      std::int64_t ingots = 0;
      std::uint8_t result = 0;
      if (!package.Read(18, coins) || !package.Read(22, ingots) || !package.Read(30, result)) return;
      UINT text = 181;
      if (result == kHallOk) {
        if (VFPlayerObject* self = gameManager_->ownPlayer) {
          WireFloatToInt64(coins, &self->Info().platformCoins);
          self->Info().ingots = ingots;
        }
        RefreshUserInfo();
        text = 180;
      } else if (result == 29) {
        text = 183;
      } else if (result == 30) {
        text = 184;
      } else if (result == 31) {
        text = 185;
      }
      ShowBox(103, text);
      break;
    }
    case HallSub::kDrawsLeft:
      package.Read(kReplyBody, gameManager_->lotteryDrawsLeft);
      break;
    case HallSub::kDrawRecords: {
      const VFUserInfo* record = package.Record<VFUserInfo>(kReplyBody);
      if (record) gameManager_->SetSelfInfo(*record);
      break;
    }
    case HallSub::kAccountLock: {
      std::uint8_t lock = 0, result = 0;
      if (!package.Read(kReplyBody, lock) || !package.Read(kReplyBody + 1, result)) return;
      const bool ok = result == 0;
      if (ok) gameManager_->accountLocked = lock;
      const char* text = lock == 1 ? (ok ? "防盗号设置成功！" : "防盗号设置失败！")
                                   : (ok ? "解除防盗号设置成功！" : "解除防盗号设置失败！");
      ShowBox("账号设置", text);
      break;
    }
    default: break;
  }
}

void CLobbyClientDlg::OnServerInHall(const VFPayload& package) {
  GSServerID id;
  if (!package.Read(kReplyBody, id)) return;
  cliManager_->LogPrintf("玩家第一次进入大厅获取玩家所处游戏服务器返回, MemID:%d!", id.number);
  if (!IsWindowVisible()) {
    // The tree is complete now; the grid is pointed at it before it is seen.
    if (CUIGameTree* grid = GetGameGrid()) grid->SetRoot(tree_.GetRoot());
    BringForward();
  }
  gameManager_->currentServer = id;
  // The offer to go back into that server comes with the room view.
}

// ---- code 15: the user's information ----

void CLobbyClientDlg::OnUserInfoMsg(const VFPayload& package) {
  if (package.Sub() == 5) {
    const VFUserInfo* record = package.Record<VFUserInfo>(15);
    if (!record) return;
    gameManager_->SetSelfInfo(*record);
    RefreshUserInfo();
  } else if (package.Sub() == 17) {
    std::uint8_t result = 0;
    if (!package.Read(kReplyBody, result)) return;
    if (result != 0) {
      const UINT text = result == 2 ? 141 : result == 11 ? 172 : result == 12 ? 173 : result == 13 ? 174 : result == 14 ? 175 : 119;
      ShowBox(103, text);
      return;
    }
    VFPlayerObject* self = gameManager_->ownPlayer;
    std::uint16_t avatar = 0;
    std::uint8_t sex = 0;
    std::uint32_t district = 0;
    if (!self || !package.Read(48, avatar) || !package.Read(50, sex) || !package.Read(51, district)) return;
    package.CopyText(self->Info().nickname, VFUserInfo::kNickWidth, 15, VFUserInfo::kNickWidth);
    self->Info().sex = sex;
    self->Info().avatar = avatar;
    gameManager_->loginInfo.district = static_cast<std::int32_t>(district);
    RefreshUserInfo();
  }
}

// ---- code 17: the bank ----

void CLobbyClientDlg::OnBankMsg(const VFPayload& package) {
  std::uint8_t result = 0;
  if (package.Sub() == 13) {
    if (!package.Read(kReplyBody, result)) return;
    ShowBox(103, result == 0 ? 162 : 163);
  }
  // 5/13 and 17/16 belong to the account dialogs (ShellDialogsModule.h).
}

// ---- code 23: the hall's system line ----

void CLobbyClientDlg::OnChatMsg(const VFPayload& package) {
  if (package.Sub() != 7) return;
  std::int32_t length = 0;
  if (!package.Read(32, length)) return;
  // The text as far as the package holds it.
  const MTS::_String text = length > 0 ? package.Text(36, length) : MTS::_String();
  SetScrollText(text + "\n");
}
