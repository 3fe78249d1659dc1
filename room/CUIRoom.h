#pragma once
// CUIRoom: the main window's page "房间", the room of one game server: its tables (the desk
// page "视图" with the page strip "翻页"), the players in it (the user list), the room chat
// and the user's own panel. One room view lives as long as the main window and serves
// every game server in turn. It runs a connection of its own to the game server (one
// connector, made on the first connect and reused), sends the room's requests (enter
// 19/0, sit down 19/4, leave 19/12, chat 23/1) and reads what the server sends through
// VFSocketEventHandle (the main window passes it every package of that connector). When
// the server seats the user it starts the game's program and watches it (RoomGame.cpp).
//
// States: 0 idle, 1 leaving, 2 connecting, 3 entering, 4 asking for a seat, 5 in the room.
// States 1, 3 and 4 end only with a reply of the server; a reply timer of 30 s leaves the
// room with the box "无法连接游戏服务器", so a silent server never keeps the main window busy.
// A modal box lets network events through, so after every box the room checks its server
// and state again before it acts.
//
// Threads: the UI thread; the game watcher (RoomGame.cpp) only waits and posts.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "base/ArrayList.h"
#include "base/String.h"
#include "lobby/core/CUIGameWnd.h"
#include "lobby/core/LobbyWire.h"
#include "lobby/core/VFSocketEventHandle.h"
#include "platform/app/CImageList.h"
#include "room/CDesk.h"
#include "room/CUserList.h"
#include "room/VFGameTree.h"
#include "ui/standard/OleRichEdit.h"
#include "ui/standard/UIEdit.h"

class CFaceWnd;
class CGameManager;
class CSkinScrollWnd;
class CUIPage;
class CUIRoomPage;
class CWnd;
class IRoomHost;
class VFCliConnector;
class VFCliManager;
class VFPayload;
class VFRoomPlayer;
class VFServer;

class CUIRoom : public CUIGameWnd, public VFSocketEventHandle, public IGameTreeListener {
 public:
  // Control ids of the three standard child windows (children of the main window).
  static constexpr int kUserListId = 200;
  static constexpr int kChatInputId = 201;
  static constexpr int kChatDisplayId = 202;
  // Ids of the room's buttons, as they reach it.
  enum ButtonId { kQuickSit = 4, kRules = 5, kLoudspeaker = 6, kEmoticons = 7, kSendChat = 8, kTableSettings = 9 };
  enum State { kIdle = 0, kLeaving = 1, kConnecting = 2, kEntering = 3, kSitting = 4, kInRoom = 5 };
  // Pending actions of a leave request, done once the server confirms it.
  enum PendingAction { kNoAction = 0, kEnterAgain = 1, kBagPage = 2, kBankPage = 3, kLotteryPage = 5 };
  static constexpr int kChatLimit = 500;
  static constexpr int kChatInterval = 5000;
  static constexpr unsigned kReplyTimeoutMs = 30000;
  static constexpr unsigned kReplyTimerId = 0x5201;
  // The registered message that asks the game program to end.
  static constexpr const char* kGameEndMessage = "Lobby-And-Game-Register-Name";
  // A seat of the sit-down request: any table or seat.
  static constexpr std::uint8_t kAny = 255;

  CUIRoom();
  ~CUIRoom() override;

  // ---- the control contract ----
  static MTS::_String StaticClassName() { return MTS::_String("CUIRoom"); }
  MTS::_String GetClassName() const override { return StaticClassName(); }
  bool Load(HWND host, VField::VFVarBase* node, void* base) override;
  void Show() override;
  void Hide() override;
  void OnNotify(int id, int code, CUIWnd* source) override;
  void GoBack() override;
  void PrevPage() override;
  void NextPage() override;

  // ---- VFSocketEventHandle (RoomMessages.cpp) ----
  int OnSocketEvent(std::uint16_t code, std::uint8_t* payload) override;

  // IGameTreeListener
  void OnSubtreeReplacing(VFTreeNode* node) override;
  void OnSubtreeReplaced(VFTreeNode* node) override;
  void OnNodeChanged(VFTreeNode*) override {}
  void OnTreeGone(VFGameTree* tree) override;

  // ---- what the main window calls ----
  // The main window hands itself over once its layout is done (null when it goes). The
  // room then follows its server's node through the host's tree: a new tree text from the
  // hall destroys the nodes, and the room finds its server again by its id (or has none).
  void SetRoomHost(IRoomHost* host);
  IRoomHost* GetRoomHost() const { return roomHost_; }
  // Enters the server's room; true when the entry (or the leaving of the room held
  // before, which precedes it) was started.
  bool EnterRoom(VFServer* server);
  // Sends leave-room; the pending action is done once the server confirms. False when
  // not connected.
  bool SendLeaveRoom(int pendingAction);
  // Leaves the room locally at once (no request).
  void ExitRoom();
  bool IsBusy() const { return state_ >= kLeaving && state_ <= kSitting; }
  // The game program's real state: a process is held and has not ended.
  bool IsGameRunning() const;
  // The chat input's text as one chat line, within the length and interval limits.
  void SendChat();
  void UpdateUserPanel();
  // A system announcement of the server's text commands (ending in "\n") in the chat box.
  void AppendAnnouncement(const MTS::_String& text);
  void QuickSit();
  // table and seat 255: any. onTable: the click was on the table, not on a seat.
  void SitDown(int table, int seat, bool onTable);
  // Offers to go back into the server the user is still in; false when it is not in
  // the tree, not a server or under maintenance.
  bool OfferReturnToServer(const GSServerID& server);

  // ---- tables (RoomDesks.cpp) ----
  bool LoadDeskConfig(const MTS::_String& file);
  void CreateDesks();
  void UpdatePages();
  void ShowPage(int page);
  // A negative index redraws the whole desk page.
  void RefreshDesk(int index);
  void SetDeskState(int table, int state);
  // redraw false: the caller redraws the desk page once for many entries.
  void ApplyDeskEntry(int table, int lock, int state, bool redraw = true);
  bool SeatPlayer(VFRoomPlayer* player, int table, int seat, bool redraw);
  bool StandPlayer(VFRoomPlayer* player);

  // ---- players (RoomMessages.cpp) ----
  bool AddRoomPlayer(VFRoomPlayer* player);
  bool RemoveRoomPlayer(const VField::GSGlobalID& key);
  bool FindRoomPlayer(const VField::GSGlobalID& key, VFRoomPlayer** out) const;
  void AddPlayer(VFRoomPlayer* player);
  void RemovePlayer(VFRoomPlayer* player);
  void RemovePlayerByKey(const VField::GSGlobalID& key);

  // ---- the game program (RoomGame.cpp) ----
  void StartGame(const std::uint8_t block[16]);
  bool KillGame();

  // ---- state, for the desk page, the main window and the tests ----
  int GetState() const { return state_; }
  int GetRoomType() const { return roomType_; }
  int GetPendingAction() const { return pendingAction_; }
  VFServer* GetServer() const { return server_; }
  VFCliConnector* GetConnector() const { return connector_.get(); }
  const DeskLayout& GetLayout() const { return layout_; }
  const MTLN::_ArrayList<CDesk*>& GetDesks() const { return desks_; }
  int GetDesksPerPage() const { return desksPerPage_; }
  int GetCurrentDeskPage() const { return currentPage_; }
  int GetPageCount() const { return pageCount_; }
  CUIRoomPage* GetDeskPage() const { return deskPage_; }
  CUIPage* GetPageStrip() const { return pageStrip_; }
  CUserList& GetUserList() { return userList_; }
  CUIEdit& GetChatInput() { return chatInput_; }
  COleRichEdit& GetChatDisplay() { return chatDisplay_; }
  VFRoomPlayer* GetOwnPlace() const { return ownPlace_; }
  // The emoticon picker the room made at its load, or null.
  CFaceWnd* GetFaceWnd() const { return faceWnd_.get(); }
  std::size_t GetPlayerCount() const { return players_.size(); }
  const MTS::_String& GetGameFolder() const { return gameFolder_; }
  std::uint32_t GetGameAddress() const { return gameAddress_; }
  std::uint16_t GetGamePort() const { return gamePort_; }
  DWORD GetGameThreadId() const { return gameThreadId_; }
  // The chat clock's time source (the tick count); tests replace it.
  void SetChatClock(DWORD (*clock)()) { chatClock_ = clock; }
  // How long states 1, 3 and 4 wait for the server (30 s; tests shorten it).
  void SetReplyTimeout(unsigned milliseconds) { replyTimeoutMs_ = milliseconds; }

 private:
  using PlayerKey = std::pair<std::uint8_t, std::uint16_t>;
  static PlayerKey KeyOf(const VField::GSGlobalID& key) {
    // Copies first: the key is packed, and a pair's constructor takes references.
    const std::uint8_t kind = key.kind;
    const std::uint16_t index = key.index;
    return {kind, index};
  }

  // ---- connection (CUIRoom.cpp) ----
  void ConnectGameServer();
  void CreateConnector();
  void CloseConnection();
  void OnConnectionEvent(const VFPayload& package);
  void OnLeftRoom();
  void ResetRoomContents();
  void ResetPlayersAndDesks();
  bool Send(const void* request, int length);
  // SitDown's checks and request; false when nothing was sent.
  bool SendSitDown(int table, int seat, bool onTable);
  // The reply timer runs in states 1, 3 and 4.
  void SetState(int state);
  static void CALLBACK ReplyTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
  void OnReplyTimeout();
  // A box of the lobby over the main window: title string 103 unless given.
  int ShowBox(UINT text, int kind = 0, int seconds = 0, UINT title = 103);
  int ShowBoxText(const MTS::_String& text, int kind = 0, int seconds = 0, UINT title = 103);
  void ShowWait(int type);
  void HideWait();
  CWnd* HostWindow() const;
  void LogServer(const char* format);
  // The own place is still the one of this entry after a box (a close may come during it).
  bool StillIn(VFServer* server, int state) const { return server_ == server && state_ == state && server_; }

  // ---- messages (RoomMessages.cpp) ----
  void OnRoomMsg(const VFPayload& package);
  void OnEnterReply(const VFPayload& package);
  void OnSitReply(const VFPayload& package);
  void OnPlayerMsg(const VFPayload& package);
  void OnPlayerList(const VFPayload& package);
  void OnUserInfoMsg(const VFPayload& package);
  void OnChatMsg(const VFPayload& package);
  void AskRejoinDesk(const std::uint8_t block[16], int table, int seat);
  // The player of the key, made and bound when the room does not know it; null (after
  // the box "创建房间角色失败.") when it cannot be made. created tells a new one.
  VFRoomPlayer* FindOrMakePlayer(const VField::GSGlobalID& key, bool* created);
  void DeletePlayer(VFRoomPlayer* player);

  // ---- the game program (RoomGame.cpp) ----
  void ForgetEndedGame();
  void PostGameEnd();
  void CloseGameHandle();

  IRoomHost* roomHost_ = nullptr;
  VFGameTree* tree_ = nullptr;  // the host's tree, told of while set
  VFServer* server_ = nullptr;
  // The id of the server whose node a tree text is replacing, found again afterwards.
  std::optional<GSServerID> lostServer_;
  CGameManager* gameManager_;
  VFCliManager* cliManager_;
  std::unique_ptr<VFCliConnector> connector_;
  std::map<PlayerKey, std::unique_ptr<VFRoomPlayer>> players_;
  VFRoomPlayer* ownPlace_ = nullptr;
  MTLN::_ArrayList<CDesk*> desks_;
  DeskLayout layout_;
  int roomType_ = 0;
  int state_ = kIdle;
  std::uint32_t gameAddress_ = 0;
  std::uint16_t gamePort_ = 0;
  DWORD gameThreadId_ = 0;
  HANDLE gameProcess_ = nullptr;
  HANDLE watcherThread_ = nullptr;
  MTS::_String gameFolder_;

  CUserList userList_;
  CUIEdit chatInput_;
  COleRichEdit chatDisplay_;
  CImageList userIcons_;
  std::unique_ptr<CFaceWnd> faceWnd_;
  CSkinScrollWnd* listScroll_ = nullptr;
  CSkinScrollWnd* chatScroll_ = nullptr;
  HBITMAP scrollBitmap_ = nullptr;

  CUIPage* pageStrip_ = nullptr;
  CUIRoomPage* deskPage_ = nullptr;
  CUIWnd* prevButton_ = nullptr;
  CUIWnd* nextButton_ = nullptr;
  CUIWnd* userPanel_ = nullptr;
  CUIWnd* faceButton_ = nullptr;
  CUIWnd* loudspeakerButton_ = nullptr;

  int desksPerPage_ = 0;
  int desksPerRow_ = 0;
  int pageWidth_ = 0;
  int pageHeight_ = 0;
  int currentPage_ = 0;
  int pageCount_ = 0;

  DWORD lastChatTime_ = 0;
  int chatLimit_ = kChatLimit;
  int chatInterval_ = kChatInterval;
  DWORD (*chatClock_)() = nullptr;
  int pendingAction_ = kNoAction;
  bool replyTimer_ = false;
  unsigned replyTimeoutMs_ = kReplyTimeoutMs;
};
