/*
 * Runs a visit to a game server's room, from the connection to the way out. EnterRoom checks the
 * game's files, builds the desks and connects; the connect event then sends the enter request.
 * state_ says what is being waited for, and SetState starts or stops the reply timer to match,
 * while pendingAction_ keeps what OnLeftRoom has to do next. Message boxes and dialogs let other
 * events run, so code after them compares server_ or state_ with copies taken before. ExitRoom
 * ends a visit locally from whatever state it is in.
 */
#include "room/CUIRoom.h"

#include <cstring>

#include "base/MD5.h"
#include "framework/DataFile.h"
#include "lobby/core/TextFile.h"
#include "framework/VFFileVarBase.h"
#include "lobby/core/AvatarPath.h"
#include "lobby/core/CExpTab.h"
#include "lobby/core/CGameManager.h"
#include "lobby/core/CMessageBox.h"
#include "lobby/core/CTablePwdDlg.h"
#include "lobby/core/CWaitDlg.h"
#include "lobby/core/GSNPCObject.h"
#include "lobby/core/RoomDialogHooks.h"
#include "lobby/core/VFCliConnector.h"
#include "lobby/core/VFCliManager.h"
#include "lobby/core/VFPayload.h"
#include "lobby/core/VFRoomPlayer.h"
#include "platform/app/CBitmap.h"
#include "platform/kernel/MessageBox.h"
#include "platform/kernel/Time.h"
#include "room/CFaceWnd.h"
#include "room/CUIRoomPage.h"
#include "room/RoomHost.h"
#include "room/RoomWire.h"
#include "room/VFGameTree.h"
#include "room/VFTreeNode.h"
#include "ui/controls/UIPage.h"
#include "ui/controls/UIStatic.h"
#include "ui/core/ScriptNode.h"
#include "ui/res/ResMgr.h"
#include "ui/standard/SkinScrollWnd.h"
#include "ui/util/Utilities.h"

namespace {

constexpr UINT kUserIconBitmap = 167;
constexpr UINT kScrollBitmap = 168;
constexpr int kUserIconWidth = 26;
constexpr COLORREF kUserIconMask = 0x0003022C;
constexpr COLORREF kChatNoticeColor = 0x039200;
constexpr COLORREF kAnnouncementColor = 0x0001FD;

// The one room view of the process, for the reply timer's callback.
CUIRoom* g_timerRoom = nullptr;

DWORD TickClock() { return GetTickCount(); }

// A dotted IPv4 text in network byte order, as inet_addr gives it; false for anything
// else (so that no text turns into the broadcast address by accident).
bool ParseDottedAddress(const MTS::_String& text, std::uint32_t* address) {
  const char* p = text.GetString();
  std::uint32_t bytes[4] = {};
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (*p != '.') return false;
      ++p;
    }
    if (*p < '0' || *p > '9') return false;
    std::uint32_t value = 0;
    int digits = 0;
    while (*p >= '0' && *p <= '9') {
      value = value * 10 + static_cast<std::uint32_t>(*p - '0');
      // Tested after each digit, so a long run of digits stops before value can overflow: "256"
      // fails on its value, "0001" on its fourth digit.
      if (++digits > 3 || value > 255) return false;
      ++p;
    }
    bytes[part] = value;
  }
  if (*p != '\0') return false;
  *address = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24;
  return true;
}

}  // namespace

CUIRoom::CUIRoom()
    : gameManager_(&CGameManager::GetInstance()), cliManager_(VFCliManager::GetInstance()), chatClock_(&TickClock) {
  // ReplyTimerProc is a static callback that gets no object, so it finds the room through this
  // pointer.
  g_timerRoom = this;
}

// Cuts the room off from the outside before it frees things: first the host and the tree, then the
// game, the timer and the contents. The connector goes after them, with its event handler cleared
// before Disconnect so that no event reaches a room half torn down.
CUIRoom::~CUIRoom() {
  SetRoomHost(nullptr);
  if (gameProcess_) {
    if (IsGameRunning()) PostGameEnd();
    CloseGameHandle();
  }
  if (watcherThread_) {
    // The watcher holds a process handle of its own and nothing of the room; it may go on
    // waiting for a game that still runs, and its late post finds no window.
    CloseHandle(watcherThread_);
    watcherThread_ = nullptr;
  }
  // The host window may be gone before the room, and its timers with it, so the handle is tested
  // first.
  if (replyTimer_ && IsWindow(host_)) KillTimer(host_, kReplyTimerId);
  ResetRoomContents();
  if (connector_) {
    connector_->SetEventHandle(nullptr);
    cliManager_->RemoveConnector(connector_.get());
    connector_->KillConnectThread();
    if (connector_->IsConnected()) connector_->Disconnect();
    connector_.reset();
  }
  server_ = nullptr;
  if (faceWnd_ && faceWnd_->GetSafeHwnd()) faceWnd_->DestroyWindow();
  if (scrollBitmap_) DeleteObject(scrollBitmap_);
  if (g_timerRoom == this) g_timerRoom = nullptr;
}

// ---- loading and the page ----

bool CUIRoom::Load(HWND host, VField::VFVarBase* node, void* base) {
  CWnd* parent = CWnd::FromHandle(host);
  // Each native control is created only while it has no handle, so a second Load reuses the
  // windows. All three must exist before their own Load runs further down.
  if (parent && !userList_.GetSafeHwnd()) {
    userList_.CreateEx(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | LVS_REPORT, CRect(0, 0, 0, 0),
                       parent, kUserListId);
    // A disabled header takes no mouse input, so the user cannot drag or click the columns.
    if (CWnd* header = userList_.GetHeaderCtrl()) header->EnableWindow(FALSE);
  }
  if (parent && !chatInput_.GetSafeHwnd())
    chatInput_.CreateEx(0, WC_EDITA, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, CRect(0, 0, 0, 0), parent,
                        kChatInputId);
  if (parent && !chatDisplay_.GetSafeHwnd())
    chatDisplay_.CreateEx(0, RICHEDIT_CLASSA, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_READONLY | ES_MULTILINE,
                          CRect(0, 0, 0, 0), parent, kChatDisplayId);

  if (!CUIGameWnd::Load(host, node, base)) return false;

  // A child that is missing or of another class gives null here. That does not fail the load; the
  // code that uses these pointers tests them.
  deskPage_ = dynamic_cast<CUIRoomPage*>(FindByName(MTS::_String("视图")));
  if (deskPage_) {
    deskPage_->SetReflectFlag(true);
    deskPage_->SetRoom(this);
  }
  pageStrip_ = dynamic_cast<CUIPage*>(FindByName(MTS::_String("翻页")));
  if (pageStrip_) {
    pageCount_ = pageStrip_->GetTotalPage();
    pageStrip_->SetReflectFlag(true);
  }
  prevButton_ = FindByName(MTS::_String("向左翻页"));
  nextButton_ = FindByName(MTS::_String("向右翻页"));
  userPanel_ = FindByName(MTS::_String("用户信息"));
  if (CUIWnd* chatArea = FindByName(MTS::_String("聊天区"))) {
    faceButton_ = chatArea->FindByName(MTS::_String("表情"));
    loudspeakerButton_ = chatArea->FindByName(MTS::_String("喇叭"));
    if (loudspeakerButton_) loudspeakerButton_->SetCursor(LoadCursorA(nullptr, IDC_HAND));
  }

  const ui::ScriptNode script(node, base);
  if (!script.Has("SubList")) return false;
  const struct {
    const char* name;
    IResource* control;
  } standard[] = {{"列表控件", &userList_}, {"聊天输入控件", &chatInput_}, {"聊天显示控件", &chatDisplay_}};
  for (const auto& entry : standard) {
    // Each native control takes its settings from the SubList entry with its name. If a name
    // occurs twice the last entry wins; if it is missing the whole load fails.
    ui::ScriptNode child;
    for (const ui::ScriptNode& element : script.Elements("SubList"))
      if (element.Name() == entry.name) child = element;
    if (child.IsEmpty() || !entry.control->Load(host, child.Var(), child.Base())) return false;
  }

  CBitmap scrollSkin;
  // Detach takes the handle away from the local CBitmap, whose destructor would otherwise delete
  // it. The room owns it from here and deletes it in its own destructor.
  if (!scrollBitmap_ && scrollSkin.LoadBitmap(kScrollBitmap)) scrollBitmap_ = static_cast<HBITMAP>(scrollSkin.Detach());
  if (userList_.GetSafeHwnd() && !listScroll_) listScroll_ = SkinWndScroll(&userList_, scrollBitmap_);
  if (chatDisplay_.GetSafeHwnd() && !chatScroll_) chatScroll_ = SkinWndScroll(&chatDisplay_, scrollBitmap_);
  // The controls were created visible, so they are hidden until Show. For the list and the chat
  // display it is the window returned by SkinWndScroll that is shown and hidden.
  for (CWnd* window : {static_cast<CWnd*>(listScroll_), static_cast<CWnd*>(chatScroll_), static_cast<CWnd*>(&chatInput_)})
    if (window && window->GetSafeHwnd()) window->ShowWindow(SW_HIDE);

  VField::VFFileVarBase* listConfig = nullptr;
  if (!lobby::LoadPresentDataFile("ListConfig.ini", &listConfig) || !listConfig) {
    // Deleting a null pointer does nothing, so one branch serves both a failed load and a load
    // without a result.
    delete listConfig;
    MessageBoxA(nullptr, "用户列表控件读取脚本配置错误", "文件错误", MB_OK);
    return false;
  }
  userList_.BuildColumns(listConfig);
  delete listConfig;

  if (!userIcons_.GetSafeHandle()) {
    CBitmap icons;
    if (icons.LoadBitmap(kUserIconBitmap)) {
      const CSize size = icons.GetSize();
      // The bitmap is a row of icons 26 pixels wide, so one of 260 pixels would give an initial
      // count of 10. The last argument is the number of images the list grows by.
      if (userIcons_.Create(kUserIconWidth, size.cy, ILC_COLOR32 | ILC_MASK, size.cx / kUserIconWidth, 4))
        ImageList_AddMasked(userIcons_, icons, kUserIconMask);
    }
  }
  if (userList_.GetSafeHwnd() && userIcons_.GetSafeHandle()) userList_.SetImageList(&userIcons_, LVSIL_SMALL);
  if (!faceWnd_ && parent) {
    faceWnd_ = std::make_unique<CFaceWnd>(parent);
    if (faceWnd_->Create(CFaceWnd::kTemplate, parent))
      faceWnd_->SetTarget(&chatInput_);
    else
      faceWnd_.reset();
  }
  if (faceWnd_) chatDisplay_.SetFaceList(faceWnd_->GetFaceList());
  return true;
}

void CUIRoom::Show() {
  if (roomHost_) roomHost_->ShowHallViews(false);
  CUIGameWnd::Show();
  const bool paged = pageCount_ >= 2;
  for (CUIWnd* button : {prevButton_, nextButton_})
    if (button) button->SetVisibleFlag(paged);
  for (CWnd* window : {static_cast<CWnd*>(listScroll_), static_cast<CWnd*>(chatScroll_), static_cast<CWnd*>(&chatInput_)})
    if (window && window->GetSafeHwnd()) window->ShowWindow(SW_SHOW);
}

void CUIRoom::Hide() {
  if (roomHost_) roomHost_->ShowHallViews(true);
  for (CWnd* window : {static_cast<CWnd*>(listScroll_), static_cast<CWnd*>(chatScroll_), static_cast<CWnd*>(&chatInput_)})
    if (window && window->GetSafeHwnd()) window->ShowWindow(SW_HIDE);
  // The picker is placed in screen coordinates as a window of its own, so it has to be hidden
  // separately or it would stay over the next page.
  if (faceWnd_ && faceWnd_->GetSafeHwnd()) faceWnd_->ShowWindow(SW_HIDE);
  CUIWnd::Hide();
}

void CUIRoom::GoBack() {
  if (roomHost_) roomHost_->ShowHallViews(true);
  CUIGameWnd::GoBack();
  // Comes after the page has been left: ExitRoom goes back by itself only while the room is still
  // the current page.
  if (server_) ExitRoom();
}

void CUIRoom::PrevPage() {
  if (pageCount_ <= 1 || !pageStrip_) return;
  pageStrip_->PrevPage();
  ShowPage(pageStrip_->GetCurPage());
}

void CUIRoom::NextPage() {
  if (pageCount_ <= 1 || !pageStrip_) return;
  pageStrip_->NextPage();
  ShowPage(pageStrip_->GetCurPage());
}

void CUIRoom::OnNotify(int id, int code, CUIWnd* source) {
  if (!source) return;
  if (source == pageStrip_) {
    ShowPage(pageStrip_->GetCurPage());
    return;
  }
  const MTS::_String kind = source->GetClassName();
  if (kind == "CUIBtn" || kind == "CUIStatic") {
    // While an answer from the server is awaited the state is not kInRoom, so clicks on the
    // buttons are dropped and no second request goes out.
    if (state_ != kInRoom) return;
    switch (id) {
      case kQuickSit: QuickSit(); break;
      case kRules: {
        VFTreeNode* game = server_ ? server_->FindAncestor(MTS::_String("VFGame"), false) : nullptr;
        auto* info = dynamic_cast<VFGame*>(game);
        if (info && !info->GetRuleUrl().IsEmpty() && roomHost_) roomHost_->ShowWebPage(info->GetRuleUrl(), false, false);
        break;
      }
      case kEmoticons:
        if (faceWnd_ && faceWnd_->GetSafeHwnd()) {
          // The picker opens just above its button, its right edge on the button's.
          if (!faceWnd_->IsWindowVisible() && faceButton_ && IsWindow(host_)) {
            const RECT button = faceButton_->GetAbsRect();
            RECT picker{};
            faceWnd_->GetWindowRect(&picker);
            // With the button's right edge at 500 and its top at 400, a picker of 300 by 200 gets
            // left 500 - 300 = 200 and top 400 - 200 - 4 = 196, still in client coordinates.
            POINT at{button.right - (picker.right - picker.left), button.top - (picker.bottom - picker.top) - 4};
            ClientToScreen(host_, &at);
            faceWnd_->SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
          }
          faceWnd_->Toggle();
        }
        break;
      case kSendChat: SendChat(); break;
      case kLoudspeaker:
        if (IRoomDialogs* dialogs = lobby::RoomDialogs()) dialogs->ShowLoudspeaker();
        break;
      case kTableSettings:
        if (IRoomDialogs* dialogs = lobby::RoomDialogs()) dialogs->ShowTableSettings();
        break;
      default: break;
    }
    return;
  }
  // The notice carries no desk or seat; both are read from what the desk page holds as hovered.
  if (code == CUIRoomPage::kClickCode && source == deskPage_)
    SitDown(deskPage_->GetHoverDesk(), deskPage_->GetHoverSeat(), deskPage_->IsOnTable());
}

// ---- entering and leaving ----

void CUIRoom::SetRoomHost(IRoomHost* host) {
  // The old tree is left before the new one is taken, so the room listens to one tree at most. A
  // null host only unregisters.
  if (tree_) tree_->RemoveListener(this);
  roomHost_ = host;
  tree_ = host ? host->GetGameTree() : nullptr;
  if (tree_) tree_->AddListener(this);
}

void CUIRoom::OnSubtreeReplacing(VFTreeNode* node) {
  // The node itself stays; everything below it goes.
  if (!server_ || server_ == node || !server_->IsWithin(node)) return;
  // The id is kept because the node is about to go. OnSubtreeReplaced looks the server up again by
  // it; until then, and afterwards if the new tree lacks the server, server_ is null.
  lostServer_ = server_->GetServerID();
  server_ = nullptr;
}

void CUIRoom::OnSubtreeReplaced(VFTreeNode*) {
  if (!lostServer_) return;
  if (tree_) server_ = tree_->FindServerByGID(*lostServer_);
  lostServer_.reset();
}

void CUIRoom::OnTreeGone(VFGameTree* tree) {
  if (tree != tree_) return;
  tree_ = nullptr;
  server_ = nullptr;
  lostServer_.reset();
}

// Takes the cases in order: refuse while a game runs or the room is busy, return to the room
// already entered, leave another room first, or start afresh. True means that the entry is under
// way, not that the server has let the player in.
bool CUIRoom::EnterRoom(VFServer* server) {
  if (!server || IsGameRunning()) return false;
  if (server_ && IsBusy()) {
    cliManager_->LogPrintf("游戏服务器房间[Name:%s, IP:%s, Port:%d]当前被锁定, 房间状态:%d, 进入房间失败！",
                           server_->GetServerName().GetString(), server_->GetAddress().GetString(), server_->GetPort(), state_);
    return false;
  }
  // Two nodes with the same address and port count as one server, so the room is not left and
  // entered again for them.
  if (server_ && state_ == kInRoom &&
      (server == server_ || (server->GetAddress() == server_->GetAddress() && server->GetPort() == server_->GetPort()))) {
    LogServer("进入上次未退出游戏服务器房间[Name:%s, IP:%s, Port:%d]！");
    if (connector_ && !connector_->IsConnected())
      ConnectGameServer();
    else if (roomType_ == 1 || roomType_ == 2)
      SitDown(kAny, kAny, false);
    else
      Show();
    return true;
  }
  if (server_ && server != server_) {
    cliManager_->LogPrintf(
        "玩家进入游戏服务器房间[Name:%s, IP:%s, Port:%d]时, 还未退出上次进入的房间[Name:%s, IP:%s, Port:%d], 先要退出上次的房间！",
        server->GetServerName().GetString(), server->GetAddress().GetString(), server->GetPort(),
        server_->GetServerName().GetString(), server_->GetAddress().GetString(), server_->GetPort());
    // The leave request goes out on the old connection, and only then does server_ take the new
    // server, which OnLeftRoom passes back to EnterRoom. If nothing could be sent there is no
    // connection to leave, and the entry goes straight on.
    if (SendLeaveRoom(kEnterAgain)) {
      server_ = server;
      return true;
    }
  }
  server_ = server;
  const MTS::_String module = server->GetModule();
  const char* text = module.GetString();
  const char* slash = std::strrchr(text, '/');
  if (!slash) slash = std::strrchr(text, '\\');
  if (!slash || !room::StaysInInstallation(module)) {
    ShowBox(111, 0, 10);
    ExitRoom();
    return false;
  }
  // For "Games/Abc/Abc.exe" the last slash is at offset 9, so the length is 10 and the folder is
  // "Games/Abc/" with its slash kept. The base name becomes "Abc" and the layout file
  // "Res/Game/Abc.ini".
  const int folderLength = static_cast<int>(slash - text) + 1;
  const MTS::_String folder = module.SubString(1, folderLength);
  MTS::_String baseName(slash + 1);
  if (const char* dot = std::strrchr(baseName.GetString(), '.'); dot && dot - baseName.GetString() >= 2)
    baseName = baseName.SubString(1, static_cast<int>(dot - baseName.GetString()));
  const MTS::_String layoutFile = MTS::_String("Res/Game/") + baseName + ".ini";
  const MTS::_String configFile = folder + "config.cfg";
  // All three files are checked before desks are made or a connection is opened, so an incomplete
  // game fails with nothing to undo but server_.
  if (!FileExists(module.GetString()) || !FileExists(configFile.GetString()) || !FileExists(layoutFile.GetString())) {
    ShowBox(111, 0, 10);
    ExitRoom();
    return false;
  }
  LogServer("玩家开始初始化房间[Name:%s, IP:%s, Port:%d], 并等待连接返回！");
  gameFolder_ = folder;
  LoadDeskConfig(layoutFile);
  CreateDesks();
  // Must come before the connect: ConnectGameServer can fail at once and run ExitRoom, which hides
  // the notice. In the other order it would appear after the failure and stay.
  ShowWait(CWaitDlg::kConnecting);
  ConnectGameServer();
  return true;
}

void CUIRoom::CreateConnector() { connector_ = std::make_unique<VFCliConnector>(); }

void CUIRoom::ConnectGameServer() {
  if (!server_) return;
  if (!connector_) CreateConnector();
  connector_->SetNotifyWnd(host_);
  // CloseConnection clears the handler but keeps the connector, so the handler is set again for
  // each attempt.
  connector_->SetEventHandle(this);
  connector_->Init(1);
  // A connector kept from an earlier visit may still be connected; it is closed and then
  // initialised once more for this attempt.
  if (connector_->IsConnected()) {
    connector_->Disconnect();
    connector_->Init(1);
  }
  SetState(kConnecting);
  LogServer("连接游戏服务器[Name:%s, IP:%s, Port:%d].");
  std::uint32_t address = 0;
  // An address that does not parse is a failed connect, not a connect to 255.255.255.255.
  if (!ParseDottedAddress(server_->GetAddress(), &address) || !connector_->ConnectAsync(address, server_->GetPort())) {
    // A failure known at once is handed on as a connect result, so it takes the same path as one
    // that is reported later.
    VFRConnectResult failed;
    OnConnectionEvent(VFPayload(&failed, sizeof failed));
  }
}

void CUIRoom::CloseConnection() {
  if (!connector_) return;
  // Cleared first, because a close event raised by the steps below would reach OnConnectionEvent,
  // which calls ExitRoom and through it this method again.
  connector_->SetEventHandle(nullptr);
  cliManager_->RemoveConnector(connector_.get());
  connector_->KillConnectThread();
  if (connector_->IsConnected()) connector_->Disconnect();
}

void CUIRoom::OnConnectionEvent(const VFPayload& package) {
  if (package.Sub() == LobbyCode::kEventClosed) {
    std::uint8_t closer = 0;
    package.Read(offsetof(VFRConnectionClosed, closer), closer);
    if (server_)
      cliManager_->LogPrintf("游戏服务器[Name:%s,IP:%s, Port:%d]断开连接.关闭方:%d[0自己, 1对方, 2异常]",
                             server_->GetServerName().GetString(), server_->GetAddress().GetString(), server_->GetPort(),
                             closer);
    else
      cliManager_->LogPrintf("游戏服务器断开连接, 但指针为空.关闭方:%d[0自己, 1对方, 2异常]", closer);
    // The player is told only if the close was not our own, the room type is 0 and no game is
    // running. The room is left in any case.
    if (closer != 0 && roomType_ == 0 && !IsGameRunning()) ShowBox(113);
    ExitRoom();
    return;
  }
  if (package.Sub() != LobbyCode::kEventConnectResult) return;
  if (!server_) {
    cliManager_->LogPrintf("连接游戏服务器时指针被置空.");
    return;
  }
  std::uint8_t connected = 0;
  package.Read(offsetof(VFRConnectResult, connected), connected);
  if (connected != 1) {
    LogServer("连接游戏服务器[Name:%s,IP:%s, Port:%d]失败.");
    VFServer* failed = server_;
    SetState(kIdle);
    ShowBox(112);
    // The box let other events through; leave only what is still this attempt's.
    if (server_ == failed && state_ == kIdle) ExitRoom();
    return;
  }
  LogServer("连接游戏服务器[Name:%s,IP:%s, Port:%d]成功.");
  // Starts the reply timer before the request goes out, so a server that never answers ends in
  // OnReplyTimeout.
  SetState(kEntering);
  ShowWait(CWaitDlg::kFetchingRoom);
  LogServer("向游戏服务器[Name:%s,IP:%s, Port:%d]发送进入房间请求.");
  roomwire::EnterRoomRequest request;
  request.head = gameManager_->MakeRequestHead(LobbyCode::kGameRoomCnt, roomwire::kEnter);
  std::memcpy(request.block, gameManager_->loginBlock, sizeof request.block);
  Send(&request, sizeof request);
}

// False means there was no connection and nothing has changed, so the caller can go on at once. On
// success the action waits for OnLeftRoom.
bool CUIRoom::SendLeaveRoom(int pendingAction) {
  if (!connector_ || !connector_->IsConnected()) return false;
  const LobbyRequestHead request = gameManager_->MakeRequestHead(LobbyCode::kGameRoomCnt, roomwire::kLeave);
  Send(&request, sizeof request);
  SetState(kLeaving);
  pendingAction_ = pendingAction;
  return true;
}

void CUIRoom::OnLeftRoom() {
  CloseConnection();
  SetState(kIdle);
  roomType_ = 0;
  ResetRoomContents();
  const int action = pendingAction_;
  // Cleared before the action runs, since the action can lead to code that sets the field itself,
  // such as ExitRoom.
  pendingAction_ = kNoAction;
  switch (action) {
    case kEnterAgain: {
      VFServer* next = server_;
      // server_ already names the next room here. It is cleared so that EnterRoom sees no current
      // room and treats this as a fresh entry.
      server_ = nullptr;
      EnterRoom(next);
      break;
    }
    case kBagPage:
      if (roomHost_) roomHost_->ShowPage("我的背包页");
      break;
    case kBankPage:
      if (roomHost_) roomHost_->ShowPage("我的银行页");
      break;
    case kLotteryPage:
      if (roomHost_) roomHost_->ShowPage("抽奖页");
      break;
    default: break;
  }
}

// Ends the visit without asking the server: no leave request is sent, the connection is just
// closed. Setting kIdle first also stops a running reply timer.
void CUIRoom::ExitRoom() {
  cliManager_->LogPrintf("退出房间!");
  SetState(kIdle);
  pendingAction_ = kNoAction;
  roomType_ = 0;
  HideWait();
  ResetRoomContents();
  CloseConnection();
  server_ = nullptr;
  if (IRoomDialogs* dialogs = lobby::RoomDialogs()) dialogs->ClearTablePassword();
  // Calls the base version by name, because the room's own GoBack leads to ExitRoom.
  if (IsWindow(host_) && GetCurrentPage() == this) CUIGameWnd::GoBack();
}

void CUIRoom::ResetRoomContents() {
  // The map gives up each player before DeletePlayer takes it, so clearing the map afterwards does
  // not free it again.
  for (auto& [key, player] : players_) DeletePlayer(player.release());
  players_.clear();
  ownPlace_ = nullptr;
  if (userList_.GetSafeHwnd()) userList_.RemoveAll();
  if (chatDisplay_.GetSafeHwnd()) chatDisplay_.SetWindowText("");
  if (chatInput_.GetSafeHwnd()) chatInput_.SetWindowText("");
  for (unsigned i = 0; i < desks_.GetCount(); ++i) delete desks_.GetAt(i);
  desks_.Clear();
  // The desks have just been deleted, so the page must forget the one it held as hovered.
  if (deskPage_) deskPage_->ResetHover();
}

// Prepares a new connection to the same server. Unlike ResetRoomContents it leaves the chat text
// and input alone, and it empties the desks instead of deleting them here.
void CUIRoom::ResetPlayersAndDesks() {
  ownPlace_ = nullptr;
  for (auto& [key, player] : players_) DeletePlayer(player.release());
  players_.clear();
  for (unsigned i = 0; i < desks_.GetCount(); ++i) desks_.GetAt(i)->Clear();
  if (userList_.GetSafeHwnd()) userList_.RemoveAll();
  CreateDesks();
  Invalidate();
}

// ---- seats ----

void CUIRoom::SitDown(int table, int seat, bool onTable) {
  // The wait notice an entry may have shown goes when nothing is asked of the server.
  if (!SendSitDown(table, seat, onTable)) HideWait();
}

// True only if the sit request was passed to Send. kAny skips the range checks for table and seat,
// and a click on the table itself replaces the seat with kAny.
bool CUIRoom::SendSitDown(int table, int seat, bool onTable) {
  if (!server_) return false;
  if (table != kAny && (table < 0 || table >= server_->GetDeskCount())) return false;
  if (!onTable && seat != kAny && (seat < 0 || seat >= layout_.SeatCount())) return false;
  if (!connector_ || !connector_->IsConnected()) {
    VFServer* server = server_;
    // Reconnects only if the same server is still current after the box. The result is false even
    // then: the sit request is not repeated once the connection is back.
    if (ShowBox(125, 1) == CMessageBox::kResultOk && server_ == server) {
      ResetPlayersAndDesks();
      ConnectGameServer();
    }
    return false;
  }
  if (IsGameRunning()) {
    ShowBox(130);
    return false;
  }
  ForgetEndedGame();
  if (onTable) seat = kAny;
  std::uint8_t digest[16] = {};
  if (table >= 0 && table < static_cast<int>(desks_.GetCount()) && desks_.GetAt(static_cast<unsigned>(table))->IsLocked()) {
    VFServer* server = server_;
    const int state = state_;
    CTablePwdDlg dialog(HostWindow());
    // The password is asked for before the state changes or a request is built, so cancelling
    // leaves the room as it was.
    if (dialog.DoModal() != IDOK) return false;
    // The dialog let network events through: sit only where the room still stands.
    if (!StillIn(server, state) || !connector_ || !connector_->IsConnected()) return false;
    std::memcpy(digest, dialog.GetDigest(), sizeof digest);
  }
  cliManager_->LogPrintf("发送房间坐下座位请求, 桌号：%d, 座位：%d, 房间类型：%d", table, seat, roomType_);
  SetState(kSitting);
  ShowWait(CWaitDlg::kStartingGame);
  roomwire::SitRequest request;
  request.head = gameManager_->MakeRequestHead(LobbyCode::kGameRoomCnt, roomwire::kSit);
  request.table = static_cast<std::uint8_t>(table);
  request.seat = static_cast<std::uint8_t>(seat);
  std::memcpy(request.digest, digest, sizeof digest);
  Send(&request, sizeof request);
  return true;
}

void CUIRoom::QuickSit() {
  if (!ownPlace_ || state_ != kInRoom) return;
  if (connector_ && connector_->IsConnected()) {
    // Tested here as well as in SendSitDown, so that a quick sit during a game shows a text of its
    // own.
    if (!IsGameRunning())
      SitDown(kAny, kAny, false);
    else
      ShowBox(134);
    return;
  }
  VFServer* server = server_;
  if (ShowBox(125, 1) == CMessageBox::kResultOk && server_ == server && server_) {
    ResetPlayersAndDesks();
    ConnectGameServer();
  }
}

// ---- chat and the user panel ----

void CUIRoom::SendChat() {
  if (!connector_ || !chatInput_.GetSafeHwnd()) return;
  char text[4096] = {};
  chatInput_.GetWindowText(text, sizeof text);
  const int length = static_cast<int>(std::strlen(text));
  if (length == 0) return;
  // The length is in bytes, not characters, so in a double-byte code page a Chinese character
  // counts as two towards chatLimit_.
  if (length > chatLimit_) {
    const MTS::_String notice = MTS::_String::Format(static_cast<const char*>(LoadResString(138)), chatLimit_) + "\n";
    if (chatDisplay_.GetSafeHwnd()) chatDisplay_.AppendText(notice.GetString(), kChatNoticeColor, true, true);
    return;
  }
  const DWORD now = chatClock_();
  // Unsigned subtraction stays right when the tick count wraps, after about 49.7 days: from
  // 0xFFFFFFF0 to 0x00000010 it gives 0x20, which is 32 ms.
  if (lastChatTime_ != 0 && now - lastChatTime_ < static_cast<DWORD>(chatInterval_)) {
    const MTS::_String notice =
        MTS::_String::Format(static_cast<const char*>(LoadResString(139)), chatInterval_ / 1000) + "\n";
    if (chatDisplay_.GetSafeHwnd()) chatDisplay_.AppendText(notice.GetString(), kChatNoticeColor, true, true);
    return;
  }
  // A clock that reads 0 would look like "never sent".
  lastChatTime_ = now ? now : 1;
  // Holds the head, the longest text and a closing zero, which the zeroed array supplies. For
  // "hello" the head says 5 and 6 bytes follow it.
  std::uint8_t request[sizeof(roomwire::ChatHead) + sizeof text + 1] = {};
  roomwire::ChatHead head;
  head.head = gameManager_->MakeRequestHead(LobbyCode::kChat, roomwire::kChatSend);
  head.length = length;
  std::memcpy(request, &head, sizeof head);
  std::memcpy(request + sizeof head, text, static_cast<std::size_t>(length));
  Send(request, static_cast<int>(sizeof head) + length + 1);
  // Cleared only on this path, so a message refused for its length or its timing stays in the box
  // for another try.
  chatInput_.SetWindowText("");
}

void CUIRoom::UpdateUserPanel() {
  if (!gameManager_->loggedIn || !gameManager_->ownPlayer || !userPanel_) return;
  const VFUserInfo& info = gameManager_->ownPlayer->Info();
  // Gives null for a label that is missing or of another class, so a skin may leave out any of
  // them.
  auto label = [this](const char* name) { return dynamic_cast<CUIStatic*>(userPanel_->FindByName(MTS::_String(name))); };
  if (CUIStatic* avatar = label("头像")) {
    avatar->SetImage(CResMgr::GetInstance().GetImage(GetAvatarImagePath(info.avatar, 1)));
    avatar->Invalidate();
  }
  if (CUIStatic* nick = label("昵称")) {
    // The nickname has a fixed width and may fill it without a closing zero; the extra byte
    // supplies one.
    char name[VFUserInfo::kNickWidth + 1] = {};
    std::memcpy(name, info.nickname, VFUserInfo::kNickWidth);
    nick->SetText(MTS::_String(name), 0, TRANSPARENT);
  }
  if (CUIStatic* gold = label("星币")) gold->SetText(MTS::_String::Format("%lld", static_cast<long long>(info.gold)), 0, TRANSPARENT);
  if (CUIStatic* ingots = label("元宝"))
    ingots->SetText(MTS::_String::Format("%lld", static_cast<long long>(info.ingots)), 0, TRANSPARENT);
  // Hundredths shown exactly, never through a float.
  if (CUIStatic* coins = label("平台币")) coins->SetText(FormatHundredths(info.platformCoins), 0, TRANSPARENT);
  userPanel_->Invalidate();
}

void CUIRoom::AppendAnnouncement(const MTS::_String& text) {
  if (!chatDisplay_.GetSafeHwnd()) return;
  const MTS::_String line = MTS::_String("系统公告:") + text;
  chatDisplay_.AppendMessage(line.GetString(), kAnnouncementColor, true, true);
}

// False means there was nothing to offer. Once the question has been asked the result is true,
// whatever the answer and even if the server has gone from the tree meanwhile.
bool CUIRoom::OfferReturnToServer(const GSServerID& id) {
  VFGameTree* tree = roomHost_ ? roomHost_->GetGameTree() : nullptr;
  VFServer* server = tree ? tree->FindServerByGID(id) : nullptr;
  if (!server || server->GetClassName() != VFServer::StaticClassName() || server->GetState() == VFServer::kStateUnavailable)
    return false;
  char text[256] = {};
  // A long server name is cut to fit the 256 bytes, closing zero included.
  std::snprintf(text, sizeof text, static_cast<const char*>(LoadResString(178)), server->GetServerName().GetString());
  if (ShowBoxText(MTS::_String(text), 1, 10) != CMessageBox::kResultOk) return true;
  // The tree may have been replaced while the box was open.
  tree = roomHost_ ? roomHost_->GetGameTree() : nullptr;
  server = tree ? tree->FindServerByGID(id) : nullptr;
  if (!server || !roomHost_) return true;
  roomHost_->ShowGridAt(server->GetParent());
  roomHost_->EnterGameServer(server, false);
  return true;
}

// ---- helpers ----

bool CUIRoom::Send(const void* request, int length) {
  return connector_ && connector_->SendData(static_cast<const unsigned char*>(request), length, 0) > 0;
}

void CUIRoom::SetState(int state) {
  state_ = state;
  HWND window = IsWindow(host_) ? host_ : nullptr;
  // kConnecting is not among them, because its outcome arrives as a connect event. A timer set
  // again with the same window and id replaces the running one, so kEntering followed by kSitting
  // leaves one timer.
  const bool waits = state == kLeaving || state == kEntering || state == kSitting;
  if (waits && window) {
    // Every state that waits for the server starts its own 30 s.
    SetTimer(window, kReplyTimerId, replyTimeoutMs_, &CUIRoom::ReplyTimerProc);
    replyTimer_ = true;
  } else if (replyTimer_) {
    if (window) KillTimer(window, kReplyTimerId);
    replyTimer_ = false;
  }
}

void CALLBACK CUIRoom::ReplyTimerProc(HWND window, UINT, UINT_PTR id, DWORD) {
  // A Win32 timer repeats until it is killed. Doing that first keeps it from firing again while
  // the message box of OnReplyTimeout is open.
  KillTimer(window, id);
  if (g_timerRoom) g_timerRoom->OnReplyTimeout();
}

void CUIRoom::OnReplyTimeout() {
  replyTimer_ = false;
  if (state_ != kLeaving && state_ != kEntering && state_ != kSitting) return;
  LogServer("游戏服务器[Name:%s,IP:%s, Port:%d]没有应答.");
  VFServer* server = server_;
  const int state = state_;
  // Closed before the box opens, so a late answer cannot change the room while the player is
  // reading.
  CloseConnection();
  SetState(kIdle);
  HideWait();
  ShowBox(112);
  // A different server taken up while the box was open is left alone, except after a leave that
  // timed out, which always exits.
  if (server_ == server || state == kLeaving) ExitRoom();
}

int CUIRoom::ShowBox(UINT text, int kind, int seconds, UINT title) {
  return ShowBoxText(MTS::_String(static_cast<const char*>(LoadResString(text))), kind, seconds, title);
}

int CUIRoom::ShowBoxText(const MTS::_String& text, int kind, int seconds, UINT title) {
  CMessageBox box(HostWindow());
  box.SetType(kind, seconds);
  box.SetMessage(MTS::_String(static_cast<const char*>(LoadResString(title))), text);
  return box.DoModal();
}

void CUIRoom::ShowWait(int type) {
  if (CWaitDlg* wait = roomHost_ ? roomHost_->GetWaitDlg() : nullptr) wait->ShowWait(type);
}

void CUIRoom::HideWait() {
  if (CWaitDlg* wait = roomHost_ ? roomHost_->GetWaitDlg() : nullptr) wait->HideWait();
}

CWnd* CUIRoom::HostWindow() const {
  // Prefers the host's window as the parent of the dialogs and falls back to the window the room
  // was loaded into.
  if (roomHost_ && roomHost_->GetHostWindow()) return roomHost_->GetHostWindow();
  return host_ ? CWnd::FromHandle(host_) : nullptr;
}

void CUIRoom::LogServer(const char* format) {
  // The format must take the name and the address as %s and the port as %d, in that order. Without
  // a server nothing is logged.
  if (!server_) return;
  cliManager_->LogPrintf(format, server_->GetServerName().GetString(), server_->GetAddress().GetString(), server_->GetPort());
}
