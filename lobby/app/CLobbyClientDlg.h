#pragma once
// CLobbyClientDlg: the hall's main window, a skinned modeless dialog (template 129) whose
// frame is UIRes[大厅] and whose controls come from UIRes[大厅UI]: the left view with the
// user panel and the recent and hot games, the advertisement and the two news views, the
// scrolling notice line, the back button and the right-hand pages, of which the game
// grid is the first. Start-up creates it hidden and makes it the application's main
// window; the hall's answer 5/8 (or a lost hall connection) shows it first.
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

#include "base/ArrayList.h"
#include "lobby/core/CExpTab.h"
#include "lobby/core/LobbyHooks.h"
#include "lobby/core/VFSocketEventHandle.h"
#include "ui/standard/ODMenu.h"
#include "room/VFGameTree.h"
#include "ui/frames/FixedDialog.h"

class CGameManager;
class CHtmlBrower;
class CUIGameShortCut;
class CUIGameTree;
class CUIGameWnd;
class CUIMoveText;
class CUIProgress;
class CUIStatic;
class CWaitDlg;
class VFCliManager;
class VFPayload;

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
  // The settings button's tool of the frame's tooltip.
  static constexpr int kSettingsTipId = 10;
  // The six special positions of UIRes[大厅特殊位置].
  enum SpecialPosition { kRecentX, kRecentY, kHotX, kHotY, kUnused, kRowHeight, kSpecialCount };
  // The first command identifiers of the recent and hot game shortcuts.
  static constexpr int kRecentFirstId = 100;
  static constexpr int kHotFirstId = 110;

  CLobbyClientDlg();
  ~CLobbyClientDlg() override;

  // The process-wide main window once its initialisation has begun, else null.
  static CLobbyClientDlg* GetMainDlg();

  BOOL OnInitDialog() override;
  // The main window has no default action.
  void OnOK() override {}
  // The close button and the caption menu's 退出: the program ends.
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnCaptionRButtonUp() override;

  // ---- the hall's events (CLobbyClientDlgHall.cpp) ----
  int OnSocketEvent(std::uint16_t code, std::uint8_t* payload) override;
  // The requests that follow the entry into the hall: draws left, prizes, the game tree.
  void RequestHallData();

  // ---- what other parts call ----
  // An empty text or "\n" restores the script's default text.
  void SetScrollText(const MTS::_String& text);
  // Repaints the window at once, then starts (from time 0) or stops the notice line.
  void SetScrollRunning(bool run);
  // The user panel from the user's own record.
  void RefreshUserInfo();

  // ---- ILobbyMainWindow ----
  CUIWnd* GetBackButton() override { return backButton_; }
  CUIWnd* GetScrollLine() override;
  // The updater's hand-off comes with the game entry; until then none ever runs.
  bool IsUpdaterRunning() override { return false; }
  void EnterGameServer(VFServer* server, bool skipChecks) override;
  void OpenWebGame(const MTS::_String& url, int number) override;
  bool ShowWebPage(const MTS::_String& url, bool scrollBars, bool contextMenu) override;
  void ShowAnnouncement(const MTS::_String& text) override;
  void RefreshUserPanel() override { RefreshUserInfo(); }

  // ---- parts, for the pages and the tests ----
  VFGameTree& GetGameTree() { return tree_; }
  CUIGameTree* GetGameGrid() const { return gameGrid_; }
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

  // The log-in reply has come: the account-lock page shows the new account's state.
  void RefreshSecurity();

 protected:
  LRESULT OnNetEvent(WPARAM code, LPARAM payload);
  LRESULT OnGameExited(WPARAM, LPARAM);
  void OnSize(UINT type, int cx, int cy);
  void OnMove(int x, int y);
  void OnShowWindow(BOOL show, UINT status);
  BOOL OnEraseBkgnd(CDC* dc);
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  // ---- construction and layout (CLobbyClientDlg.cpp) ----
  void LoadFaceImages();
  void LoadLayout();
  void RememberControl(const MTS::_String& name, CUIWnd* control);
  void LinkPages();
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
  // A box of the lobby over this window: OK alone, the string-table texts.
  void ShowBox(UINT title, UINT text);
  void ShowBox(const char* title, const char* text);
  bool SendHall(const void* request, int length);

  CGameManager* gameManager_;
  VFCliManager* cliManager_;
  VFGameTree tree_;
  std::unique_ptr<CHtmlBrower> adView_;
  std::unique_ptr<CHtmlBrower> newsView_;
  std::unique_ptr<CHtmlBrower> newsView2_;
  int special_[kSpecialCount] = {};
  ODMenu captionMenu_;
  HIMAGELIST faceImages_ = nullptr;

  // Named controls of the layout; null when the script has none.
  CUIWnd* settingsButton_ = nullptr;
  CUIWnd* leftView_ = nullptr;
  CUIStatic* avatar_ = nullptr;
  CUIStatic* nickname_ = nullptr;
  CUIStatic* level_ = nullptr;
  CUIProgress* expBar_ = nullptr;
  CUIStatic* coins_ = nullptr;
  CUIStatic* ingots_ = nullptr;
  CUIStatic* platformCoins_ = nullptr;
  CUIGameShortCut* shortcutTemplate_ = nullptr;
  CUIMoveText* scrollLine_ = nullptr;
  CUIWnd* backButton_ = nullptr;
  CUIGameTree* gameGrid_ = nullptr;
  // The pages the services and the room add; linked back when they exist.
  CUIGameWnd* userInfoPage_ = nullptr;
  CUIGameWnd* infoChangePage_ = nullptr;
  CUIGameWnd* bankPage_ = nullptr;
  CUIGameWnd* bagPage_ = nullptr;
  CUIGameWnd* matchPage_ = nullptr;
  CUIGameWnd* webPage_ = nullptr;
  CUIGameWnd* lotteryPage_ = nullptr;
  CUIGameWnd* roomPage_ = nullptr;
  CUIGameWnd* securityPage_ = nullptr;

  CExpTab expTab_;
  MTLN::_ArrayList<VFGameShortCut> recentShown_;
  MTLN::_ArrayList<VFGameShortCut> hotGames_;
  MTLN::_ArrayList<VFGameShortCut> recentToSave_;
  bool recentRead_ = false;
  bool updateFilesLoaded_ = false;
  std::unique_ptr<CWaitDlg> waitDlg_;
};
