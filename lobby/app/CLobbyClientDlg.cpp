/*
 * Runs the lobby's main window: it builds the hall page from the UI script, fills it from the
 * files under Update/, and passes network events, menu commands and keys on to the pages. The
 * constructor collects the message routes; OnInitDialog then makes the web views and the wait
 * dialog, and LoadLayout creates the script's controls, binds them to members and lets the page
 * modules finish. Controls made by the script are kept by name in named_, through which pages are
 * found later. A control the script lacks stays null, so code that uses one tests it first.
 * OnDestroy undoes the links to longer-lived objects before the object itself goes.
 */
#include "lobby/app/CLobbyClientDlg.h"

#include <atomic>
#include <cstring>
#include <memory>

#include "framework/DataFile.h"
#include "framework/TypeFile.h"
#include "framework/VFFileVarBase.h"
#include "framework/VFVarRef.h"
#include "lobby/app/LobbyClasses.h"
#include "lobby/app/PageModules.h"
#include "lobby/app/StartupSteps.h"
#include "lobby/core/AvatarPath.h"
#include "lobby/core/CGameManager.h"
#include "lobby/core/CMissionManager.h"
#include "lobby/core/CStringManager.h"
#include "lobby/core/CUIGameWnd.h"
#include "lobby/core/CWaitDlg.h"
#include "lobby/core/GSNPCObject.h"
#include "lobby/core/LobbyMessages.h"
#include "lobby/core/LobbyTemplates.h"
#include "lobby/core/TextFile.h"
#include "lobby/core/VFCliConnector.h"
#include "lobby/core/VFCliManager.h"
#include "lobby/core/VFPlayerPack.h"
#include "platform/app/Afx.h"
#include "platform/kernel/File.h"
#include "platform/kernel/MessageBox.h"
#include "platform/kernel/Sync.h"
#include "room/CUIGameNode.h"
#include "room/CUIGameTree.h"
#include "room/CUIRoom.h"
#include "room/GameGridModule.h"
#include "services/bank/BankModule.h"
#include "services/lottery/CUILotteryWnd.h"
#include "services/security/SecurityModule.h"
#include "services/userinfo/UserInfoModule.h"
#include "services/web/WebModule.h"
#include "services/items/CItemCatalogue.h"
#include "ui/controls/HtmlBrower.h"
#include "ui/controls/UIMoveText.h"
#include "ui/controls/UIProgress.h"
#include "ui/core/FindControl.h"
#include "ui/core/ScriptNode.h"
#include "ui/core/UIMgr.h"
#include "ui/res/ResMgr.h"

namespace {

// Set in OnInitDialog and cleared in the destructor, not in OnDestroy: between those two the
// pointer is still set although the window has gone.
std::atomic<CLobbyClientDlg*> g_mainDlg{nullptr};

constexpr UINT kIconResource = 175;
// Upper limit for the face files tried, numbers 0 to 499.
constexpr int kMaxFaces = 500;
// Pixels of this colour in a face bitmap become transparent in the image list.
constexpr COLORREF kFaceMask = RGB(0, 128, 128);
constexpr UINT kWebViewId = 0xE900;
// Where the pickers sit relative to the window when it moves.
constexpr POINT kAvatarPickerOffset{468, 403};
constexpr POINT kEmoticonPickerOffset{816, 585};

}  // namespace

// WM_COMMAND has no entry here, because it arrives through the virtual OnCommand.
BEGIN_MESSAGE_MAP(CLobbyClientDlg, CFixedDialog)
ON_WM_SIZE()
ON_WM_MOVE()
ON_WM_SHOWWINDOW()
ON_WM_ERASEBKGND()
ON_WM_MOUSEWHEEL()
ON_WM_TIMER()
ON_WM_DESTROY()
ON_MESSAGE(WM_NETEVENT, &CLobbyClientDlg::OnNetEvent)
ON_MESSAGE(WM_GAMEEXITED, &CLobbyClientDlg::OnGameExited)
ON_MESSAGE(WM_UPDATEDONE, &CLobbyClientDlg::OnUpdateDone)
ON_MESSAGE(WM_LOTTERYSPUN, &CLobbyClientDlg::OnLotterySpun)
END_MESSAGE_MAP()

CLobbyClientDlg::CLobbyClientDlg()
    : CFixedDialog(LobbyTemplate::kMainWindow, nullptr),
      gameManager_(&CGameManager::GetInstance()),
      cliManager_(VFCliManager::GetInstance()),
      missionManager_(&CMissionManager::GetInstance()),
      modules_(lobby::CreatePageModules(*this)) {
  lobby::SwapSelfUpdate();
  lobby::AppendCurrentFolderToPath();
  AddHallRoutes();
  // The routes are complete before the window exists, so no network event can arrive at a
  // half-filled router. The modules were made from a window still under construction; their work
  // on controls has to wait for OnBuilt.
  for (const auto& module : modules_) module->AddRoutes(router_);
}

CLobbyClientDlg::~CLobbyClientDlg() {
  // An image list does not go with the window that uses it, so it is destroyed by hand.
  if (faceImages_) ImageList_Destroy(faceImages_);
  CLobbyClientDlg* self = this;
  // Clears the global only if it still names this object. Should another main window have
  // registered itself meanwhile, its pointer stays.
  g_mainDlg.compare_exchange_strong(self, nullptr);
}

CLobbyClientDlg* CLobbyClientDlg::GetMainDlg() { return g_mainDlg.load(); }

// ---- initialisation ----

BOOL CLobbyClientDlg::OnInitDialog() {
  CFixedDialog::OnInitDialog();
  if (HICON icon = AfxGetApp() ? AfxGetApp()->LoadIcon(kIconResource) : nullptr) {
    SetIcon(icon, TRUE);
    SetIcon(icon, FALSE);
  }
  g_mainDlg.store(this);
  lobby::RegisterMainWindow(this);

  // The menu's identifiers come back as WM_COMMAND and are handled in OnCommand.
  if (captionMenu_.CreatePopupMenu()) {
    captionMenu_.AppendItemA(MF_STRING, kMenuAbout, "关于");
    captionMenu_.AppendItemA(MF_STRING, kMenuExit, "退出");
  }
  LoadFaceImages();
  // Has to come before LoadLayout, which creates controls by their class names.
  RegisterLobbyClasses();

  // The three views start with an empty rectangle and get their settings from the script in
  // LoadLayout. One that cannot be created is reset to null, and the hall opens without it.
  for (std::unique_ptr<CHtmlBrower>* view : {&adView_, &newsView_, &newsView2_}) {
    *view = std::make_unique<CHtmlBrower>();
    if (!(*view)->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kWebViewId)) {
      view->reset();
      continue;
    }
    (*view)->SetShowScrollBars(false);
    (*view)->SetShowContextMenu(false);
  }

  waitDlg_ = std::make_unique<CWaitDlg>(this);
  // Without its window the wait dialog is dropped, so a non-null waitDlg_ had its window created.
  if (!waitDlg_->Create(LobbyTemplate::kWait, this)) waitDlg_.reset();

  // Last, because the script's nodes are loaded into the web views made above.
  LoadLayout();
  return TRUE;
}

// Fills the image list so that a face's index equals its file number: Face/7.bmp becomes image 7.
// That is why the loop stops at the first missing or unreadable file instead of skipping it; with
// 0 to 41 present and 42 missing, the list ends at 42 images even if 43 exists. A second call does
// nothing.
void CLobbyClientDlg::LoadFaceImages() {
  if (faceImages_) return;
  faceImages_ = ImageList_Create(32, 32, ILC_COLOR8 | ILC_MASK, 0, 1000);
  if (!faceImages_) return;
  for (int n = 0; n < kMaxFaces; ++n) {
    const MTS::_String file = MTS::_String::Format("Face/%d.bmp", n);
    if (GetFileAttributesA(file.GetString()) == INVALID_FILE_ATTRIBUTES) break;
    auto bitmap = static_cast<HBITMAP>(LoadImageA(nullptr, file.GetString(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    if (!bitmap) break;
    ImageList_AddMasked(faceImages_, bitmap, kFaceMask);
    // ImageList_AddMasked copies the bitmap, so the loaded one is released in each round.
    DeleteObject(bitmap);
  }
}

void CLobbyClientDlg::LoadLayout() {
  const ui::ScriptNode positions = ui::ScriptNode::AtPath(MTS::_String("UIRes[大厅特殊位置]"));
  // The order of these keys has to match the indexes kRecentX to kRowHeight, with which special_
  // is read later. A key the script lacks gives 0.
  static const char* const kPositionKeys[kSpecialCount] = {"RecentX", "RecentY", "HotX", "HotY", "Unused", "RowHeight"};
  for (int i = 0; i < kSpecialCount; ++i) special_[i] = positions.Int(kPositionKeys[i], 0);

  // The separator goes on buttons the script makes after it may: it waits for the rest.
  ui::ScriptNode separator;
  // Makes the handler for one view's script node. The pointer is captured by value, since the
  // parameter is gone when the handler runs; for a view that could not be created the node is
  // ignored.
  const auto webView = [this](CHtmlBrower* view) {
    return [this, view](const ui::ScriptNode& node) {
      if (view) view->Load(m_hWnd, node.Var(), node.Base());
    };
  };
  // Nodes with one of the four listed names go to their handler; the last argument records the
  // other controls in named_. The separator handler writes to a local variable, so it must not be
  // called after this function returns.
  LoadScript(MTS::_String("大厅"),
             {{"切割条", [&separator](const ui::ScriptNode& node) { separator = node; }},
              {"广告页", webView(adView_.get())},
              {"新闻页", webView(newsView_.get())},
              {"新闻页2", webView(newsView2_.get())}},
             [this](const ui::ScriptNode& node, CUIWnd* control) { named_.push_back(NamedControl{node.Name(), control}); });
  if (CUIBtn* minimize = GetTitleButton(kMinimize)) minimize->SetVisibleFlag(true);
  BindControls(*this,
               {Bind("设置按钮", &CLobbyClientDlg::settingsButton_), Bind("大厅左视图", &CLobbyClientDlg::leftView_),
                Bind("滚动字", &CLobbyClientDlg::scrollLine_), Bind("返回按钮", &CLobbyClientDlg::backButton_)},
               "UIRes[大厅UI]");
  // These names are looked up below the left view, so without it the members stay null and
  // RefreshUserInfo passes over them.
  if (leftView_) {
    BindControls(*this,
                 {Bind("形象", &CLobbyClientDlg::avatar_), Bind("用户名字", &CLobbyClientDlg::nickname_),
                  Bind("等级", &CLobbyClientDlg::level_), Bind("经验条", &CLobbyClientDlg::expBar_),
                  Bind("星币", &CLobbyClientDlg::coins_), Bind("元宝", &CLobbyClientDlg::ingots_),
                  Bind("积分", &CLobbyClientDlg::platformCoins_), Bind("游戏条目", &CLobbyClientDlg::shortcutTemplate_)},
                 "UIRes[大厅UI][大厅左视图]", leftView_);
  }
  if (settingsButton_) settingsButton_->SetCursor(nullptr);
  // The settings button has to be bound by now, as it is one of the three buttons that receive a
  // separator.
  if (!separator.IsEmpty()) AddSeparators(separator);

  // Needs named_ filled by LoadScript. The back links are set before the modules' OnBuilt runs, so
  // a module finds them in place.
  LinkPages();
  for (const auto& module : modules_) module->OnBuilt(*this);
  // Before the tooltip below, which takes the settings button's rectangle as it is at that moment.
  PlaceTitleButtons();
  if (settingsButton_ && tooltip_) {
    const RECT r = settingsButton_->GetAbsRect();
    tooltip_->AddTool(this, "设置", &r, kSettingsTipId);
  }
  CenterWindow();

  CStringManager& strings = CStringManager::GetInstance();
  const struct {
    CHtmlBrower* view;
    const char* key;
  } pages[] = {{adView_.get(), "AdHall"}, {newsView_.get(), "NewsHall"}, {newsView2_.get(), "NewsHall2"}};
  for (const auto& page : pages)
    if (page.view) page.view->OpenURL(strings.GetURL(MTS::_String(page.key)).GetString());

  // At the end, because the shortcut columns need special_, the left view and the shortcut
  // template from the steps above.
  LoadUpdateFiles();
}

void CLobbyClientDlg::AddSeparators(const ui::ScriptNode& node) {
  // One separator from the script, two copies; they go on the minimise, close and
  // settings buttons.
  auto* first = dynamic_cast<CUIStatic*>(mgr_.CreateByClassName(CUIStatic::StaticClassName()));
  if (!first) return;
  first->Load(m_hWnd, node.Var(), node.Base());
  CUIWnd* owners[3] = {GetTitleButton(kMinimize), GetTitleButton(kClose), settingsButton_};
  CUIWnd* separators[3] = {first, nullptr, nullptr};
  // Starts at 1: entry 0 is the separator loaded from the script, from which the other two are
  // copied.
  for (int i = 1; i < 3; ++i) {
    separators[i] = mgr_.CreateByClassName(CUIStatic::StaticClassName());
    if (separators[i]) separators[i]->CopyFrom(first);
  }
  for (int i = 0; i < 3; ++i) {
    if (!separators[i]) continue;
    // A separator whose button is missing is destroyed, so that it is not left in the manager
    // without a parent.
    if (owners[i])
      owners[i]->AddChild(separators[i]);
    else
      mgr_.DestroyControl(separators[i]);
  }
}

// A linear search in the order of creation: of two controls with the same name the first is
// returned. The result is null for an unknown name, and callers cast it to the page class they
// expect.
CUIWnd* CLobbyClientDlg::FindNamedControl(const MTS::_String& name) {
  for (const NamedControl& named : named_)
    if (named.control && named.name == name) return named.control;
  return nullptr;
}

CUIGameTree* CLobbyClientDlg::GetGameGrid() { return lobby::FindPage<CUIGameTree>(*this, room::GameGridModule::kGridPage); }

// Sets the back link of those pages that name one. Both ends must exist and be CUIGameWnd pages;
// otherwise the link is left out without a message.
void CLobbyClientDlg::LinkPages() {
  for (const auto& module : modules_) {
    for (const lobby::PageName& page : module->Pages()) {
      if (!page.backLink) continue;
      auto* linked = dynamic_cast<CUIGameWnd*>(FindNamedControl(MTS::_String(page.name)));
      auto* back = dynamic_cast<CUIGameWnd*>(FindNamedControl(MTS::_String(page.backLink)));
      if (linked && back) linked->SetBackLink(back);
    }
  }
}

// Places the buttons from right to left, each measured from its right neighbour. With the close
// button at 960, a gap of 5 and two buttons 30 wide, settings goes to 960 - 30 - 5 = 925 and
// minimise to 890. OnSize may call this before the layout is loaded; with no settings button yet,
// nothing moves.
void CLobbyClientDlg::PlaceTitleButtons() {
  CUIBtn* close = GetTitleButton(kClose);
  CUIBtn* minimize = GetTitleButton(kMinimize);
  if (close && settingsButton_) {
    settingsButton_->SetPos(close->GetLeft() - settingsButton_->GetWidth() - titleBtnSpace_, close->GetTop());
    if (minimize) minimize->SetPos(settingsButton_->GetLeft() - minimize->GetWidth() - titleBtnSpace_, minimize->GetTop());
  }
  UpdateTitleTips();
}

// ---- the hall's update files ----

void CLobbyClientDlg::FailUpdateFile(const char* failure) { MessageBoxA(nullptr, failure, "文件错误", MB_OK); }

// Tests for the file first, then loads it; either failure shows the box and ends start-up.
bool CLobbyClientDlg::LoadTypeFile(const char* file, const char* failure) {
  if (GetFileAttributesA(file) != INVALID_FILE_ATTRIBUTES && VField::LoadTypeFiles(MTS::_String(file), MTS::_String()))
    return true;
  FailUpdateFile(failure);
  // Without the hall's types nothing it sends can be read: start-up ends.
  typeFilesFailed_ = true;
  // This only ends the message loop later; creating the window still succeeds. The application
  // therefore asks for typeFilesFailed_ before it goes on to the log-in dialog.
  PostQuitMessage(0);
  return false;
}

// Returns the loaded data with its ownership, or null after the box has been shown. Unlike a
// failed type file, a failed data file does not quit the program.
std::unique_ptr<VField::VFFileVarBase, CLobbyClientDlg::VarDeleter> CLobbyClientDlg::LoadUpdateData(const char* file,
                                                                                                  const char* failure) {
  VField::VFFileVarBase* loaded = nullptr;
  if (!lobby::LoadPresentDataFile(file, &loaded) || !loaded) {
    // A failed load may have left an object behind; deleting null is harmless.
    delete loaded;
    FailUpdateFile(failure);
    loaded = nullptr;
  }
  return std::unique_ptr<VField::VFFileVarBase, VarDeleter>(loaded);
}

// Defined here, where VFFileVarBase is a complete type, so that delete runs its destructor.
void CLobbyClientDlg::VarDeleter::operator()(VField::VFFileVarBase* variable) const { delete variable; }

// Reads the files in a fixed order and stops at the first failure, so updateFilesLoaded_ becomes
// true only after all of them. If hotnewgame.ini fails, the grade table and the recent column are
// already filled, but the grid gets no root here and the item list is not read.
void CLobbyClientDlg::LoadUpdateFiles() {
  if (!LoadTypeFile("Update/GameServer.h", "类型定义文件GameServer.h读取错误")) return;
  if (!LoadTypeFile("Update/LotteryInfo.h", "类型定义文件LotteryInfo.h读取错误")) return;
  {
    const auto grades = LoadUpdateData("Update/ExpList.ini", "配置文件ExpList.ini读取错误");
    if (!grades) return;
    // The data is freed at the end of this block, so nothing may keep a pointer into it.
    expTab_.Load(VField::VFVarRef{grades.get(), nullptr});
  }
  if (!LoadShortcutColumn("Update/lastlogin.ini", "配置文件lastlogin.ini读取错误", true)) return;
  if (!LoadShortcutColumn("Update/hotnewgame.ini", "配置文件hotnewgame.ini读取错误", false)) return;
  if (CUIGameTree* grid = GetGameGrid()) grid->SetRoot(tree_.GetRoot());
  {
    const auto items = LoadUpdateData("Update/PropInfoList.ini", "配置文件PropInfoList.ini读取错误");
    if (!items) return;
    CItemCatalogue& catalogue = CItemCatalogue::GetInstance();
    catalogue.Load(VField::VFVarRef{items.get(), nullptr});
    cliManager_->SetItemCatalogue(&catalogue);
  }
  updateFilesLoaded_ = true;
}

// Fills one of the two shortcut columns in the left view: the recent games or the hot games. False
// means the file could not be read; a file without shortcut records still counts as read.
bool CLobbyClientDlg::LoadShortcutColumn(const char* file, const char* failure, bool recent) {
  const auto column = LoadUpdateData(file, failure);
  if (!column) return false;
  MTLN::_ArrayList<VFGameShortCut>& list = recent ? recentShown_ : hotGames_;
  list.Clear();
  // Noted as soon as the file has been read, even if it turns out to hold no records.
  if (recent) recentRead_ = true;
  const int rowHeight = special_[kRowHeight];
  int x = special_[recent ? kRecentX : kHotX];
  // The recent column starts one row lower than its script position. With RecentY 100 and a row
  // height of 40, its entries sit at 140, 180 and 220, while the hot column starts at HotY itself.
  int y = special_[recent ? kRecentY : kHotY] + (recent ? rowHeight : 0);
  int i = 0;
  for (const ui::ScriptNode& entry : ui::ScriptNode(column.get(), nullptr).Children()) {
    // The file is the hall's (or an earlier run's): only shortcut records, and no more than
    // the column can hold.
    if (i >= kMaxShortcuts) break;
    // Skipped before i and y move on, so a foreign entry leaves no gap and uses up no identifier.
    if (!entry.Var() || entry.TypeName() != "VFGameShortCutType") continue;
    VFGameShortCut shortcut;
    shortcut.category = static_cast<std::uint32_t>(entry.Int("Category", 0));
    shortcut.type = static_cast<std::uint32_t>(entry.Int("Type", 0));
    shortcut.name = entry.Text("Name");
    shortcut.address = entry.Text("IP");
    // The bounds matter because of the cast: 65537 would otherwise wrap to port 1.
    shortcut.port = static_cast<std::uint16_t>(entry.Int("Port", 0, 0, 0xFFFF));
    auto* widget = dynamic_cast<CUIGameShortCut*>(mgr_.CreateByClassName(CUIGameShortCut::StaticClassName()));
    // Without the template or the left view the new control is destroyed, but the record is still
    // listed below, with no widget set. Code that uses the list must expect that.
    if (widget && shortcutTemplate_ && leftView_) {
      widget->CopyFrom(shortcutTemplate_);
      // Nine identifiers per column: a tenth would reach the next column's or the bank's.
      if (CUIWnd* enter = widget->FindByName(MTS::_String("登录")))
        enter->SetCtrlID(i < kShortcutIds ? (recent ? kRecentFirstId : kHotFirstId) + i : -1);
      widget->SetShortCut(VFShortCutView{static_cast<std::int32_t>(shortcut.category), shortcut.name});
      widget->SetVisibleFlag(true);
      widget->SetPos(x, y);
      leftView_->AddChild(widget);
      shortcut.widget = widget;
    } else if (widget) {
      mgr_.DestroyControl(widget);
    }
    list.Add(shortcut);
    // Recent games are kept twice, once for the column shown and once in recentToSave_.
    if (recent) recentToSave_.Add(shortcut);
    y += rowHeight;
    ++i;
  }
  return true;
}

// ---- what other parts call ----

void CLobbyClientDlg::SetScrollText(const MTS::_String& text) {
  if (!scrollLine_) return;
  // An empty text, or a lone line break, brings back the script's own text.
  if (text.IsEmpty() || text == "\n") {
    const ui::ScriptNode line = ui::ScriptNode::AtPath(MTS::_String("UIRes[大厅UI][滚动字]"));
    scrollLine_->SetText(line.Text("Text"));
  } else {
    // One line: the line break that ends an announcement is not drawn.
    int length = text.GetLength();
    while (length > 0 && (text.GetString()[length - 1] == '\n' || text.GetString()[length - 1] == '\r')) --length;
    // For "Hello\r\n" the loop has reduced the length from 7 to 5, and "Hello" is shown.
    scrollLine_->SetText(text.SubString(1, length));
  }
  scrollLine_->Invalidate();
}

void CLobbyClientDlg::SetScrollRunning(bool run) {
  // Paints what is pending before the line starts or stops, also when there is no scroll line.
  UpdateWindow();
  if (!scrollLine_) return;
  if (run)
    scrollLine_->Start(0);
  else
    scrollLine_->Stop();
}

CUIWnd* CLobbyClientDlg::GetScrollLine() { return scrollLine_; }

// Copies the own player's figures into the left view. Before there is an own player it returns at
// once and leaves the display as it is.
void CLobbyClientDlg::RefreshUserInfo() {
  VFPlayerObject* self = gameManager_->ownPlayer;
  if (!self) return;
  const VFUserInfo& info = self->Info();
  if (nickname_) {
    // The nickname field may fill its whole width without a terminating zero. The buffer is one
    // byte longer and cleared, so the copy always ends in one.
    char name[VFUserInfo::kNickWidth + 1] = {};
    std::memcpy(name, info.nickname, VFUserInfo::kNickWidth);
    nickname_->SetText(MTS::_String(name), 0, TRANSPARENT);
  }
  if (level_) level_->SetTextInt(info.level);
  if (expBar_) {
    // In 64 bits and clamped: experience below the level's start reads 0, not a wrapped
    // figure.
    expBar_->SetPosition(static_cast<float>(expTab_.GetProgress(info.level, info.experience)));
    expBar_->Invalidate();
  }
  if (coins_) coins_->SetTextInt64(info.gold);
  if (ingots_) ingots_->SetTextInt64(info.ingots);
  // Hundredths shown exactly, not through a float that loses cents above 167,772.16.
  if (platformCoins_) platformCoins_->SetText(FormatHundredths(info.platformCoins));
  if (avatar_) {
    avatar_->SetImage(CResMgr::GetInstance().GetImage(GetAvatarImagePath(info.avatar, 0)));
    avatar_->Invalidate();
  }
}

// False means that the web page does not exist and nothing was opened.
bool CLobbyClientDlg::ShowWebPage(const MTS::_String& url, bool scrollBars, bool contextMenu) {
  CUIWeb* web = GetWebPage();
  if (!web) return false;
  web->Show();
  web->OpenUrl(url, scrollBars, contextMenu);
  return true;
}

CUIWeb* CLobbyClientDlg::GetWebPage() {
  return dynamic_cast<CUIWeb*>(FindNamedControl(MTS::_String(services::WebModule::kWebPage)));
}

void CLobbyClientDlg::ShowAnnouncement(const MTS::_String& text) {
  // Without a room page the announcement still appears in the scroll line.
  if (auto* room = dynamic_cast<CUIRoom*>(FindNamedControl(MTS::_String("房间")))) room->AppendAnnouncement(text);
  SetScrollText(text);
}

// ---- window messages ----

// The account-lock page comes with the account services.
void CLobbyClientDlg::RefreshSecurity() {
  if (auto* page = dynamic_cast<CUISecurityPage*>(FindNamedControl(MTS::_String(services::SecurityModule::kPage))))
    page->Refresh();
}

// The tick thread sends this message and waits until it returns, so a slow handler here holds up
// the packages behind it.
LRESULT CLobbyClientDlg::OnNetEvent(WPARAM code, LPARAM payload) { return VFCliConnector::RouteNetEvent(code, payload); }

LRESULT CLobbyClientDlg::OnGameExited(WPARAM, LPARAM) {
  cliManager_->LogPrintf("玩家退出游戏");
  SetForegroundWindow();
  SetActiveWindow();
  // SW_SHOW alone would leave a minimised window minimised, so it is restored first.
  if (IsIconic()) ShowWindow(SW_RESTORE);
  ShowWindow(SW_SHOW);
  gameManager_->gameStartTime = 0;
  return 0;
}

void CLobbyClientDlg::OnSize(UINT type, int cx, int cy) {
  CFixedDialog::OnSize(type, cx, cy);
  // A minimised window has no useful layout; the buttons keep their places until it is restored.
  if (type != SIZE_MINIMIZED) PlaceTitleButtons();
}

void CLobbyClientDlg::OnMove(int x, int y) {
  // The avatar and emoticon pickers follow the window once they are part of the build.
  (void)kAvatarPickerOffset;
  (void)kEmoticonPickerOffset;
  Default();
}

void CLobbyClientDlg::OnShowWindow(BOOL show, UINT status) { CFixedDialog::OnShowWindow(show, status); }

// TRUE tells Windows that the background is done, so it is not erased before painting, which would
// flicker.
BOOL CLobbyClientDlg::OnEraseBkgnd(CDC*) { return TRUE; }

// Turning the wheel away from the user (delta 120) goes one page back, turning it towards the user
// (-120) one page on. The message counts as handled even with no current page.
BOOL CLobbyClientDlg::OnMouseWheel(UINT, short delta, CPoint) {
  if (CUIGameWnd* page = CUIGameWnd::GetCurrentPage()) {
    if (delta > 0)
      page->PrevPage();
    else
      page->NextPage();
  }
  return TRUE;
}

// The modules are torn down and the recent games saved first, while the window and its controls
// still exist. Only after the base class has finished is the window withdrawn from the places that
// could still reach it.
void CLobbyClientDlg::OnDestroy() {
  for (const auto& module : modules_) module->OnTornDown();
  SaveRecentGames();
  // The launch thread is left to end by itself: it holds nothing of this window but its
  // handle, and its last post to it is dropped once the window has gone.
  if (updaterThread_) {
    // Closing the handle does not stop the thread; it only gives up this window's hold on it.
    CloseHandle(updaterThread_);
    updaterThread_ = nullptr;
  }
  CFixedDialog::OnDestroy();
  lobby::RegisterMainWindow(nullptr);
  // The connection manager outlives the window: no package may reach it any more.
  if (VFCliConnector* hall = cliManager_->GetHallConnector())
    if (hall->GetEventHandle() == this) hall->SetEventHandle(nullptr);
}

BOOL CLobbyClientDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int box = LOWORD(wParam);
  // Selection changes of the three address boxes belong to the user information page. They are
  // reported as handled even when that page does not exist.
  if (HIWORD(wParam) == CBN_SELCHANGE &&
      (box == CUIUserInfoChange::kProvinceBoxId || box == CUIUserInfoChange::kCityBoxId ||
       box == CUIUserInfoChange::kDistrictBoxId)) {
    if (services::UserInfoModule* info = GetUserInfoModule())
      if (CUIUserInfoChange* change = info->GetChangePage()) change->OnBoxChanged(box);
    return TRUE;
  }
  // lParam is 0 for menu choices and carries the window handle for a control's notification. A
  // control that happens to share one of these identifiers therefore cannot close or leave the
  // lobby.
  if (lParam == 0) {
    switch (LOWORD(wParam)) {
      case kMenuExit: OnCancel(); return TRUE;
      case kMenuAbout: ShowAbout(); return TRUE;
      case kCmdLeave: Leave(); return TRUE;
      case kCmdBackToLogin: ReturnToLogin(); return TRUE;
      default: break;
    }
  }
  return CFixedDialog::OnCommand(wParam, lParam);
}

void CLobbyClientDlg::OnCaptionRButtonUp() {
  if (!captionMenu_.GetSafeHmenu()) return;
  // Screen coordinates, as TrackPopupMenu expects them. The choice arrives in OnCommand.
  POINT at{};
  GetCursorPos(&at);
  captionMenu_.TrackPopupMenu(TPM_LEFTBUTTON, at.x, at.y, this);
}

BOOL CLobbyClientDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
    // Enter in the room's chat input sends the line; elsewhere it goes to the bank's page
    // (which acts only while it is the current page). Neither key reaches the dialog.
    if (msg->wParam == VK_RETURN) {
      CUIRoom* room = GetRoom();
      // The chat input's handle is tested for null before the comparison, because GetFocus can
      // return null too and the two would then count as equal.
      if (room && room->GetChatInput().GetSafeHwnd() && ::GetFocus() == room->GetChatInput().GetSafeHwnd())
        room->SendChat();
      else if (CUIBank* bank = lobby::FindPage<CUIBank>(*this, services::BankModule::kBankPage))
        bank->OnReturnKey(::GetFocus());
    }
    // Swallows both keys whether or not a page used them; otherwise the dialog would take Enter as
    // OK and Escape as cancel.
    return TRUE;
  }
  return CFixedDialog::PreTranslateMessage(msg);
}
