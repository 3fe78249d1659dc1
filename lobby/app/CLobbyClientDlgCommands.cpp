// The main window's answers to its controls' clicks: page switching and turning, the web
// links, the gates that keep the lottery, bank and bag away from a running game, the
// game shortcuts; and the signed link to the official site.

#include "framework/VFVarRef.h"
#include "lobby/app/CLobbyClientApp.h"
#include "lobby/app/CLobbyClientDlg.h"
#include "lobby/app/CLoginDlg.h"
#include "lobby/app/ConfirmUrl.h"
#include "lobby/app/ShellDialogsModule.h"
#include "lobby/core/CGameManager.h"
#include "lobby/core/CMessageBox.h"
#include "lobby/core/CStringManager.h"
#include "lobby/core/CUIGameWnd.h"
#include "lobby/core/GSNPCObject.h"
#include "platform/app/Afx.h"
#include "platform/kernel/Time.h"
#include "room/CUIRoom.h"
#include "services/bank/BankModule.h"
#include "services/shop/CItemStoreDlg.h"
#include "services/lottery/CUILottery.h"
#include "services/lottery/LotteryModule.h"
#include "services/security/SecurityModule.h"
#include "services/userinfo/UserInfoModule.h"
#include "services/web/CUIWeb.h"
#include "ui/util/Utilities.h"

namespace {

// The identifiers of the main window's skin (script value plus 4) and of the shortcuts.
namespace Cmd {
constexpr int kNothing = 10;
constexpr int kOfficeSite = 11;
constexpr int kPay = 12;
constexpr int kShop = 13;
constexpr int kInfoChange = 14;
constexpr int kLottery = 15;
constexpr int kCustomService = 16;
constexpr int kUserInfo = 17;
constexpr int kBank = 18;
constexpr int kPromote = 19;
constexpr int kBag = 20;
constexpr int kNextPage = 22;
constexpr int kPrevPage = 23;
constexpr int kNextPage2 = 24;
constexpr int kBack = 25;
constexpr int kMatch = 170;
constexpr int kVip = 171;
constexpr int kInfoChange2 = 172;
// The ids from 173 to 177 share one branch in OnUICommand, and all five open the same signed link.
constexpr int kOfficialFirst = 173;
constexpr int kOfficialLast = 177;
constexpr int kSecurity = 178;
constexpr int kBankRecovery = 180;
constexpr int kBack2 = 237;
constexpr int kDraw = 250;
constexpr int kLock = 260;
constexpr int kAvatarPicker = 240;
constexpr int kMale = 241;
constexpr int kFemale = 242;
constexpr int kSubmitInfo = 244;
constexpr int kInfoBack = 245;
constexpr int kUnlock = 261;
constexpr int kNothing2 = 243;
// Nine ids per column keep the two ranges apart: 100 to 108 for the recent games and 110 to 118
// for the hot ones.
constexpr int kShortcutsPerColumn = 9;
}  // namespace Cmd

// The actions the room view carries out once it has left its room.
constexpr int kPendingBag = CUIRoom::kBagPage;
constexpr int kPendingBank = CUIRoom::kBankPage;
constexpr int kPendingLottery = CUIRoom::kLotteryPage;

// Path of the configuration variable that BuildConfirmUrl reads for the hall id.
constexpr char kHallIdSetting[] = "游戏[\"GameSetting\"].HallID";

}  // namespace

// One cause is enough. The updater test polls its thread with a zero timeout, so this never blocks
// the UI thread, and a layout without a lottery or room page counts as idle for that part.
bool CLobbyClientDlg::IsBusy() {
  CUILottery* lottery = GetLotteryPage();
  return IsUpdaterRunning() || RoomIsBusy() || (lottery && lottery->IsBusy());
}

services::UserInfoModule* CLobbyClientDlg::GetUserInfoModule() { return FindModule<services::UserInfoModule>(); }

// Looked up by name on each call rather than kept, so callers must handle null: the control may be
// absent or of another class.
CUILottery* CLobbyClientDlg::GetLotteryPage() {
  return dynamic_cast<CUILottery*>(FindNamedControl(MTS::_String(services::LotteryModule::kPage)));
}

LRESULT CLobbyClientDlg::OnLotterySpun(WPARAM, LPARAM) {
  if (CUILottery* lottery = GetLotteryPage()) lottery->OnSpinEnd();
  return 0;
}

void CLobbyClientDlg::ShowPage(const char* name) {
  // The page of the layout by its node name; a layout without it shows nothing.
  if (auto* page = dynamic_cast<CUIGameWnd*>(FindNamedControl(MTS::_String(name)))) page->Show();
}

// False does not always mean refused. A running game or a server still recorded as current gets a
// countdown box, while a leave request that was sent returns false silently because the page
// follows later through pendingAction. The caller shows the page itself only on true.
bool CLobbyClientDlg::PassServiceGate(int pendingAction, UINT busyText, UINT leftServerTitle) {
  if (RoomInRoom()) {
    if (RoomGameRunning()) {
      ShowCountdownBox(LoadResString(102).GetString(), LoadResString(busyText).GetString());
      return false;
    }
    // The room view shows the page once the game server has let the user out.
    if (RoomSendLeave(pendingAction)) return false;
  }
  // Also reached from inside a room when the leave request could not be sent, so the user then
  // gets this box instead of the page.
  if (!gameManager_->currentServer.IsNone()) {
    ShowCountdownBox(LoadResString(leftServerTitle).GetString(), LoadResString(186).GetString());
    return false;
  }
  return true;
}

// Single ids are settled in the switch and id ranges by the tests after it. Handled commands
// return 0, and what is left over goes to the base dialog.
LRESULT CLobbyClientDlg::OnUICommand(int id, CUIWnd* source) {
  // Ids up to 3 pass even while busy, so the window can still be closed during an update or a
  // draw. Everything else is dropped, not queued.
  if (id > 3 && IsBusy()) return 0;
  // Taken before any case shows a page, so the paging, back and web cases act on the page the user
  // clicked from. It may be null.
  CUIGameWnd* current = CUIGameWnd::GetCurrentPage();
  CStringManager& strings = CStringManager::GetInstance();
  const auto browse = [&](const char* key) { OpenURLInBrowser(strings.GetURL(MTS::_String(key)).GetString()); };
  switch (id) {
    case Cmd::kNothing:
    case Cmd::kNothing2: return 0;
    case Cmd::kOfficeSite: browse("OfficeSite"); return 0;
    case Cmd::kCustomService: browse("CustomService"); return 0;
    case Cmd::kInfoChange:
    case Cmd::kInfoChange2: ShowPage("信息修改页"); return 0;
    case Cmd::kUserInfo: ShowPage("我的信息页"); return 0;
    case Cmd::kMatch: ShowPage("比赛信息页"); return 0;
    case Cmd::kSecurity: ShowPage("账号安全页"); return 0;
    case Cmd::kLottery:
      if (PassServiceGate(kPendingLottery, 188, 103)) ShowPage("抽奖页");
      return 0;
    case Cmd::kBank:
      if (PassServiceGate(kPendingBank, 144, 103)) ShowPage("我的银行页");
      return 0;
    // The bag passes string 102 as the title for a server still recorded as current, where lottery
    // and bank pass 103.
    case Cmd::kBag:
      if (PassServiceGate(kPendingBag, 161, 102)) ShowPage("我的背包页");
      return 0;
    case Cmd::kNextPage:
    case Cmd::kNextPage2:
      if (current) current->NextPage();
      return 0;
    case Cmd::kPrevPage:
      if (current) current->PrevPage();
      return 0;
    case Cmd::kBack:
    case Cmd::kBack2:
      if (current) current->GoBack();
      return 0;
    case Cmd::kShop:
      if (CItemStoreDlg* shop = CItemStoreDlg::GetShop()) shop->ShowShop();
      return 0;
    case Cmd::kPay:
      if (CUIWeb* web = GetWebPage()) {
        web->Show();
        const auto user = static_cast<std::uint64_t>(gameManager_->userKey.id);
        // The user id is the whole query: id 12345 appends "?12345" to the PaySite address.
        const MTS::_String address = strings.GetURL(MTS::_String("PaySite")) +
                                     MTS::_String::Format("?%llu", static_cast<unsigned long long>(user));
        web->OpenUrl2(address, false, false);
      }
      return 0;
    case Cmd::kPromote:
    case Cmd::kVip:
      if (CUIWeb* web = GetWebPage()) {
        // Showing the page is skipped when it is already current, but the address below is loaded
        // either way, so a repeated click reloads it.
        if (current != web) {
          web->Show();
          if (id == Cmd::kPromote) web->ShowPromoteIcon();
          else web->ShowVipIcon();
        }
        web->OpenUrl(strings.GetURL(MTS::_String(id == Cmd::kPromote ? "MyPromote2" : "VIP")), false, false);
      }
      return 0;
    default: break;
  }
  if (id >= Cmd::kOfficialFirst && id <= Cmd::kOfficialLast) {
    const MTS::_String link = BuildConfirmUrl(MTS::_String("OfficialUrl"), true);
    // An empty link (before the log-in, or without its addresses) opens nothing.
    if (!link.IsEmpty()) OpenURLInBrowser(link.GetString());
    return 0;
  }
  // Id 103 becomes index 3. Id 109 lies in neither column and falls through to the base class.
  if (id >= kRecentFirstId && id < kRecentFirstId + Cmd::kShortcutsPerColumn) {
    OnRecentShortcut(static_cast<unsigned>(id - kRecentFirstId));
    return 0;
  }
  if (id >= kHotFirstId && id < kHotFirstId + Cmd::kShortcutsPerColumn) {
    OnHotShortcut(static_cast<unsigned>(id - kHotFirstId));
    return 0;
  }
  // These ids go to the bank page unchanged, which tells them apart itself. Id 180 is not among
  // them: account recovery has its own dialog further down.
  if (id >= 181 && id <= 188) {
    if (CUIBank* bank = lobby::FindPage<CUIBank>(*this, services::BankModule::kBankPage)) bank->OnCommand(id);
    return 0;
  }
  if (id >= Cmd::kAvatarPicker && id <= Cmd::kInfoBack) {
    services::UserInfoModule* info = GetUserInfoModule();
    CUIUserInfoChange* change = info ? info->GetChangePage() : nullptr;
    // Toggled before the test for the change page, so the picker works even when that page is
    // missing.
    if (id == Cmd::kAvatarPicker && info && info->GetPicker()) info->GetPicker()->Toggle();
    if (!change) return 0;
    // The page takes sex as a number: 1 for female, 0 for male.
    if (id == Cmd::kMale || id == Cmd::kFemale) change->SetSex(id == Cmd::kFemale ? 1 : 0);
    if (id == Cmd::kSubmitInfo) change->Submit();
    if (id == Cmd::kInfoBack) change->GoBack();
    return 0;
  }
  if (id == Cmd::kLock || id == Cmd::kUnlock) {
    // True asks for the lock (260), false for the unlock (261).
    if (auto* page = dynamic_cast<CUISecurityPage*>(FindNamedControl(MTS::_String(services::SecurityModule::kPage))))
      page->SendLock(id == Cmd::kLock);
    return 0;
  }
  if (id == Cmd::kDraw) {
    // A second click during a draw does not get here, because the busy lottery already stops it at
    // the top of this method.
    if (CUILottery* lottery = GetLotteryPage()) lottery->SendDraw();
    return 0;
  }
  if (id == Cmd::kBankRecovery) {
    if (lobby::ShellDialogsModule* dialogs = GetShellDialogs()) dialogs->RunBankRecovery();
    return 0;
  }
  // Only 246 to 249 and 251 to 259 still arrive here; they are swallowed so that the base dialog
  // never sees them.
  if (id >= 240 && id <= 261) return 0;
  return CFixedDialog::OnUICommand(id, source);
}

MTS::_String CLobbyClientDlg::BuildConfirmUrl(const MTS::_String& key, bool web) const {
  VFPlayerObject* self = gameManager_->ownPlayer;
  // Both are needed: the own player supplies the user id, and the flag tells that the log-in has
  // completed.
  if (!self || !gameManager_->loggedIn) return MTS::_String();
  auto* app = dynamic_cast<CLobbyClientApp*>(AfxGetApp());
  // The password digest is held by the log-in dialog, so that object must outlive the log-in, even
  // while its window is hidden.
  const CLoginDlg* login = app ? app->GetLoginDlg() : nullptr;
  if (!login) return MTS::_String();
  CStringManager& strings = CStringManager::GetInstance();
  lobby::ConfirmFields fields;
  // The flag picks the base address only; the target address comes from key in both cases.
  fields.base = strings.GetURL(MTS::_String(web ? "ConfirmWeb" : "ConfirmInterface"));
  VField::FindVarByPath(MTS::_String(kHallIdSetting)).GetValue(fields.hallId);
  fields.hallId = fields.hallId.Trim(1);
  fields.userId = self->Info().key.id;
  fields.address = strings.GetURL(key);
  // The local clock of this machine, read anew for each link, so two links built at different
  // times differ.
  GetLocalTime(&fields.time);
  fields.digest = login->GetPasswordDigest();
  return lobby::BuildConfirmLink(fields);
}
