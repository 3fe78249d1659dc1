#pragma once
// CLobbyClientDlg: the hall's main window, a skinned modeless dialog (template 129) whose
// frame is UIRes[大厅] and whose controls come from UIRes[大厅UI]: the left view with the
// user panel and the recent and hot games, the advertisement and the two news views, the
// scrolling notice line, the back button and the right-hand pages, of which the game
// grid is the first. Start-up creates it hidden and makes it the application's main
// window; the hall's answer 5/8 (or a lost hall connection) shows it first.
//
// It is the place where the page modules meet (lobby/core/PageModule.h, the list in
// PageModules.cpp): it builds their pages from its script, links them back, tells the
// modules when it is built and torn down, and routes the hall's replies through its
// router to its own steps and then to theirs.
//
// It is the window every connector of the lobby names for its WM_NETEVENT, which it
// hands to the handler the package's connector names; for the hall connection that is
// the main window itself after the entry into the hall (its hall events live in
// CLobbyClientDlgHall.cpp). It registers itself as the process-wide main window the pages
// and services call up to (lobby/core/LobbyHooks.h). Constructing it performs the
// self-update swap and extends PATH.
//
// Threads: the UI thread. WM_NETEVENT arrives sent from the tick thread, so its handling
// runs here while the tick thread waits.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/ArrayList.h"
#include "lobby/core/CExpTab.h"
#include "lobby/core/HallRouter.h"
#include "lobby/core/LobbyHooks.h"
#include "lobby/core/PageModule.h"
#include "lobby/core/VFSocketEventHandle.h"
#include "ui/standard/ODMenu.h"
#include "room/VFGameTree.h"
#include "ui/core/UIRef.h"
#include "ui/frames/FixedDialog.h"

class CGameManager;
class CUIRoom;
class CHtmlBrower;
class CUIGameShortCut;
class CUIGameTree;
class CUIGameWnd;
class CUILottery;
class CUIWeb;
namespace services {
class UserInfoModule;
}
class CUIMoveText;
class CUIProgress;
class CUIStatic;
class CMissionManager;
class VFCliConnector;
class CWaitDlg;
class VFCliManager;
class VFPayload;

namespace lobby {
class ShellDialogsModule;
}

namespace VField {
class VFFileVarBase;
}

// A recent or hot game of the left view: the file's record and the cell that shows it.
struct VFGameShortCut {
  std::uint32_t category = 0;  // the badge: 0 hot, 1 new, others none
  std::uint32_t type = 0;
  MTS::_String name;
  MTS::_String address;
  std::uint16_t port = 0;
  CUIGameShortCut* widget = nullptr;
};

class CLobbyClientDlg : public CFixedDialog, public VFSocketEventHandle, public ILobbyMainWindow {
 public:
  // Caption menu commands.
  static constexpr UINT kMenuExit = 1000;
  static constexpr UINT kMenuAbout = 1002;
  // The exit dialog's choices, posted to the window once the dialog has ended.
  static constexpr UINT kCmdLeave = 0x7F01;
  static constexpr UINT kCmdBackToLogin = 0x7F02;
  // The settings button's tool of the frame's tooltip.
  static constexpr int kSettingsTipId = 10;
  // The six special positions of UIRes[大厅特殊位置].
  enum SpecialPosition { kRecentX, kRecentY, kHotX, kHotY, kUnused, kRowHeight, kSpecialCount };
  // The first command identifiers of the recent and hot game shortcuts.
  static constexpr int kRecentFirstId = 100;
  static constexpr int kHotFirstId = 110;
  // Shortcuts with a command identifier per column, and shortcuts read per column.
  static constexpr int kShortcutIds = 9;
  static constexpr int kMaxShortcuts = 32;

  CLobbyClientDlg();
  ~CLobbyClientDlg() override;

  // The process-wide main window once its initialisation has begun, else null.
  static CLobbyClientDlg* GetMainDlg();

  BOOL OnInitDialog() override;
  // The main window has no default action.
  void OnOK() override {}
  // The close button and the caption menu's 退出: the exit dialog (CLobbyClientDlgExit.cpp).
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnCaptionRButtonUp() override;

  // ---- the hall's events (CLobbyClientDlgHall.cpp) ----
  int OnSocketEvent(std::uint16_t code, std::uint8_t* payload) override;
  // The requests that follow the entry into the hall: draws left, prizes, the game tree.
  // The window shows with the hall's answer 5/8, which follows the whole tree; a hall that
  // never completes it gets kHallDataTimeoutMs, then the window shows with what came.
  void RequestHallData();
  static constexpr UINT_PTR kHallDataTimerId = 0x5101;
  static constexpr UINT kHallDataTimeoutMs = 30000;
  // Tests shorten it.
  void SetHallDataTimeout(UINT milliseconds) { hallDataTimeoutMs_ = milliseconds; }

  // ---- what other parts call ----
  // An empty text or "\n" restores the script's default text.
  void SetScrollText(const MTS::_String& text);
  // Repaints the window at once, then starts (from time 0) or stops the notice line.
  void SetScrollRunning(bool run);
  // The user panel from the user's own record.
  void RefreshUserInfo() override;

  // ---- the controls' commands (CLobbyClientDlgCommands.cpp) ----
  LRESULT OnUICommand(int id, CUIWnd* source) override;
  // Busy: the updater runs, the room view is leaving, connecting, entering or sitting
  // down, or the lottery draws; commands above the title buttons wait.
  bool IsBusy();
  // The lottery page of the layout, or null.
  CUILottery* GetLotteryPage();
  // The web page of the layout, or null.
  CUIWeb* GetWebPage();
  // The page module of that class, or null.
  template <class T>
  T* FindModule() const {
    for (const auto& module : modules_)
      if (auto* found = dynamic_cast<T*>(module.get())) return found;
    return nullptr;
  }
  // The user information pages' module (its pages and the avatar picker).
  services::UserInfoModule* GetUserInfoModule();
  // The official site's link signed with the user's id and password digest (the digest
  // makes the text a secret: never logged). Empty before the log-in.
  MTS::_String BuildConfirmUrl(const MTS::_String& key, bool web) const;

  // ---- the recent games (CLobbyClientDlgShortcuts.cpp) ----
  // A room entry moves the server to the front of the list to save.
  bool AddRecentGame(VFServer* server);
  // Update/lastlogin.ini rewritten (at most four) when it was read at start.
  void SaveRecentGames();
  const MTLN::_ArrayList<VFGameShortCut>& GetRecentToSave() const { return recentToSave_; }
  // The server of the entry whose updater runs (none when idle).
  const GSServerID& GetPendingServer() const { return pendingServer_; }

  // ---- ILobbyMainWindow ----
  CUIWnd* GetBackButton() override { return backButton_; }
  CUIWnd* GetScrollLine() override;
  // ---- game entry (CLobbyClientDlgGame.cpp) ----
  bool IsUpdaterRunning() override;
  void EnterGameServer(VFServer* server, bool skipChecks) override;
  void OpenWebGame(const MTS::_String& url, int number) override;
  bool ShowWebPage(const MTS::_String& url, bool scrollBars, bool contextMenu) override;
  void ShowAnnouncement(const MTS::_String& text) override;
  const CExpTab* GetExpTable() override { return &expTab_; }
  CUIWnd* FindNamedControl(const MTS::_String& name) override;
  CWnd* GetMainWnd() override { return this; }

  // ---- the exit dialog's choices and the about box (CLobbyClientDlgExit.cpp) ----
  void ShowAbout();
  // The program ends: the window goes, which ends the message loop.
  void Leave();
  // Back to the log-in dialog: the room left, the tree emptied, the updater's server
  // forgotten, the hall and log-in connections closed, this window hidden.
  void ReturnToLogin();
  // The main window's own small dialogs (ShellDialogsModule.h); null before the layout.
  lobby::ShellDialogsModule* GetShellDialogs();
  // The connection of the current room; null while there is none.
  VFCliConnector* GetRoomConnection();

  // ---- parts, for the pages and the tests ----
  // The room view (page "房间"), or null when the script has none.
  CUIRoom* GetRoom();
  VFGameTree& GetGameTree() { return tree_; }
  // The game grid page, or null when the script has none.
  CUIGameTree* GetGameGrid();
  CUIWnd* GetLeftView() const { return leftView_; }
  CUIWnd* GetSettingsButton() const { return settingsButton_; }
  CHtmlBrower* GetAdView() const { return adView_.get(); }
  CHtmlBrower* GetNewsView() const { return newsView_.get(); }
  CHtmlBrower* GetNewsView2() const { return newsView2_.get(); }
  CWaitDlg* GetWaitDlg() const { return waitDlg_.get(); }
  CExpTab& GetExpTab() { return expTab_; }
  int GetSpecialPosition(SpecialPosition which) const { return special_[which]; }
  const MTLN::_ArrayList<VFGameShortCut>& GetRecentGames() const { return recentShown_; }
  const MTLN::_ArrayList<VFGameShortCut>& GetHotGames() const { return hotGames_; }
  bool AreUpdateFilesLoaded() const { return updateFilesLoaded_; }
  // A type-definition file of the hall could not be read: its box has been shown, the
  // quit posted, and start-up must end with this window.
  bool HaveTypeFilesFailed() const { return typeFilesFailed_; }
  // The 32 x 32 avatars of Face/<n>.bmp the room's tables draw; may be null.
  HIMAGELIST GetAvatarImages() const { return faceImages_; }

  // The log-in reply has come: the account-lock page shows the new account's state.
  void RefreshSecurity();

 protected:
  LRESULT OnNetEvent(WPARAM code, LPARAM payload);
  LRESULT OnGameExited(WPARAM, LPARAM);
  // The lottery's wheel has stopped: the page goes on with its series.
  LRESULT OnLotterySpun(WPARAM, LPARAM);
  LRESULT OnUpdateDone(WPARAM exitCode, LPARAM);
  void OnSize(UINT type, int cx, int cy);
  void OnMove(int x, int y);
  void OnShowWindow(BOOL show, UINT status);
  BOOL OnEraseBkgnd(CDC* dc);
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  void OnTimer(UINT_PTR id);
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  // ---- construction and layout (CLobbyClientDlg.cpp) ----
  void LoadFaceImages();
  void LoadLayout();
  // The separator of the script on the minimise, close and settings buttons.
  void AddSeparators(const ui::ScriptNode& node);
  // Every module's pages linked back, by the names their modules give.
  void LinkPages();
  // The main window's own steps of the hall's replies (CLobbyClientDlgHall.cpp).
  void AddHallRoutes();
  void PlaceTitleButtons();
  void LoadUpdateFiles();
  struct VarDeleter {
    void operator()(VField::VFFileVarBase* variable) const;
  };
  bool LoadTypeFile(const char* file, const char* failure);
  // The data file, or null after its box.
  std::unique_ptr<VField::VFFileVarBase, VarDeleter> LoadUpdateData(const char* file, const char* failure);
  bool LoadShortcutColumn(const char* file, const char* failure, bool recent);
  void FailUpdateFile(const char* failure);

  // ---- the hall's events (CLobbyClientDlgHall.cpp) ----
  void OnHallMsg(const VFPayload& package);
  void OnConnectionEvent(const VFPayload& package);
  void OnUserInfoMsg(const VFPayload& package);
  void OnBankMsg(const VFPayload& package);
  void OnChatMsg(const VFPayload& package);
  void OnServerInHall(const VFPayload& package);
  // Shown (when hidden), the notice line running, foreground, active and on top.
  void BringForward();
  // The first showing, with the grid pointed at the tree as it stands.
  void ShowHall();
  // A box of the lobby over this window: OK alone, the string-table texts.
  void ShowBox(UINT title, UINT text);
  void ShowBox(const char* title, const char* text);
  bool SendHall(const void* request, int length);

  // ---- commands and game entry ----
  // The gates of the lottery, bank and bag pages; true when the page may be shown.
  bool PassServiceGate(int pendingAction, UINT busyText, UINT leftServerTitle);
  // Shows the main window's page of that node name when there is one.
  void ShowPage(const char* name);
  void ShowCountdownBox(const MTS::_String& title, const MTS::_String& text);
  void OpenWebView(const char* key, bool second, int icon);
  void OnRecentShortcut(unsigned index);
  // The room view enters the server (leaves the room it is in first); null: no entry.
  void EnterRoomOf(VFServer* server);
  void OnHotShortcut(unsigned index);
  // The room view's answers; without a room page: not busy, not in a room, no game.
  bool RoomIsBusy();
  bool RoomInRoom();
  bool RoomGameRunning();
  // The room view leaves its room locally (CLobbyClientDlgExit.cpp).
  void RoomExit();
  // True when the room view sent its leave request with the pending action.
  bool RoomSendLeave(int pendingAction);
  // The launch thread's handle (null when none) and the server it was started for,
  // held by id: the tree may be replaced while the updater runs.
  HANDLE updaterThread_ = nullptr;
  GSServerID pendingServer_;

  CGameManager* gameManager_;
  VFCliManager* cliManager_;
  CMissionManager* missionManager_;
  VFGameTree tree_;
  std::unique_ptr<CHtmlBrower> adView_;
  std::unique_ptr<CHtmlBrower> newsView_;
  std::unique_ptr<CHtmlBrower> newsView2_;
  int special_[kSpecialCount] = {};
  ODMenu captionMenu_;
  HIMAGELIST faceImages_ = nullptr;

  // The page modules and the steps of the hall's replies, made with the window.
  std::vector<std::unique_ptr<lobby::IPageModule>> modules_;
  lobby::HallRouter router_;

  // Named controls of the layout; null when the script has none or they are gone.
  struct NamedControl {
    MTS::_String name;
    ui::UIRef<CUIWnd> control;
  };
  std::vector<NamedControl> named_;
  ui::UIRef<CUIWnd> settingsButton_;
  ui::UIRef<CUIWnd> leftView_;
  ui::UIRef<CUIStatic> avatar_;
  ui::UIRef<CUIStatic> nickname_;
  ui::UIRef<CUIStatic> level_;
  ui::UIRef<CUIProgress> expBar_;
  ui::UIRef<CUIStatic> coins_;
  ui::UIRef<CUIStatic> ingots_;
  ui::UIRef<CUIStatic> platformCoins_;
  ui::UIRef<CUIGameShortCut> shortcutTemplate_;
  ui::UIRef<CUIMoveText> scrollLine_;
  ui::UIRef<CUIWnd> backButton_;

  CExpTab expTab_;
  MTLN::_ArrayList<VFGameShortCut> recentShown_;
  MTLN::_ArrayList<VFGameShortCut> hotGames_;
  MTLN::_ArrayList<VFGameShortCut> recentToSave_;
  bool recentRead_ = false;
  bool updateFilesLoaded_ = false;
  bool typeFilesFailed_ = false;
  UINT hallDataTimeoutMs_ = kHallDataTimeoutMs;
  std::unique_ptr<CWaitDlg> waitDlg_;
};
