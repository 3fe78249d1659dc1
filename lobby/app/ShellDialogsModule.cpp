/*
 * Creates the dialogs once the main window exists, opens them on request and passes two hall
 * replies to the dialog waiting for each. OnBuilt makes all four objects, but gives a window at
 * once only to the two modeless ones. It then registers the module as the room view's way to reach
 * them, and OnTornDown takes that back before destroying the windows. Replies arrive through the
 * handlers set in AddRoutes, which capture this, so the module must outlive their use.
 */
#include "lobby/app/ShellDialogsModule.h"

#include "lobby/app/AccountDlgs.h"
#include "lobby/app/AccountWire.h"
#include "lobby/app/CLabaDlg.h"
#include "lobby/core/HallRouter.h"
#include "lobby/core/LobbyWire.h"
#include "lobby/core/VFCliManager.h"
#include "lobby/core/VFPayload.h"

namespace lobby {

namespace {

// Both replies carry their one-byte result at this offset.
constexpr int kResultOffset = 14;

// Open, that is inside its modal run, and waiting for the hall.
bool Waiting(CAccountFormDlg* dialog) { return dialog && dialog->GetSafeHwnd() && dialog->IsPending(); }

}  // namespace

ShellDialogsModule::ShellDialogsModule(std::function<VFCliConnector*()> roomConnection,
                                       std::function<void()> forgetSavedPassword)
    : roomConnection_(std::move(roomConnection)), forgetSavedPassword_(std::move(forgetSavedPassword)) {}

ShellDialogsModule::~ShellDialogsModule() { OnTornDown(); }

std::span<const PageName> ShellDialogsModule::Pages() const {
  // Static, because the returned span only points at the array and must stay valid after the call.
  static const PageName kDialogs[] = {{"房间设置窗口"}, {"喇叭窗口"}, {"找回银行密码窗口"}, {"修改密码窗口"}};
  return kDialogs;
}

void ShellDialogsModule::AddRoutes(HallRouter& router) {
  router.Add(LobbyCode::kLobby, AccountWire::kPasswordChangeReply,
             [this](const VFPayload& package) { OnPasswordChanged(package); }, HallRouter::Step::kMainWindow);
  router.Add(LobbyCode::kMoneyInfo, AccountWire::kBankRecoverReply,
             [this](const VFPayload& package) { OnBankRecovered(package); }, HallRouter::Step::kMainWindow);
}

void ShellDialogsModule::OnBuilt(ILobbyMainWindow& window) {
  RegisterShellAccountTemplates();
  RegisterLabaTemplate();
  CWnd* owner = window.GetMainWnd();
  retrieve_ = std::make_unique<CRetrivePwdDlg>(owner);
  modify_ = std::make_unique<CModifyPwdDlg>(owner);
  roomSet_ = std::make_unique<CRoomSetDlg>(owner, roomConnection_);
  // A dialog whose window cannot be made is dropped, so a null pointer later turns the calls for
  // it into no-ops.
  if (!roomSet_->Create(CRoomSetDlg::kTemplate, owner)) roomSet_.reset();
  laba_ = std::make_unique<CLabaDlg>(owner);
  if (!laba_->Create(CLabaDlg::kTemplate, owner)) laba_.reset();
  // Registered last, so the room view cannot reach the dialogs before they are built.
  RegisterRoomDialogs(this);
}

void ShellDialogsModule::OnTornDown() {
  // Leaves a registration alone that belongs to another object. The destructor runs this method
  // again after an explicit teardown, and the tests for null make that second pass harmless.
  if (RoomDialogs() == this) RegisterRoomDialogs(nullptr);
  // The windows go while their objects are still whole, so the messages of destruction still reach
  // the derived classes' handlers.
  for (CWnd* dialog : {static_cast<CWnd*>(roomSet_.get()), static_cast<CWnd*>(laba_.get())})
    if (dialog && dialog->GetSafeHwnd()) dialog->DestroyWindow();
  roomSet_.reset();
  laba_.reset();
}

void ShellDialogsModule::RunBankRecovery() {
  // A window handle means the modal run is already going on; a second command is then ignored.
  if (retrieve_ && !retrieve_->GetSafeHwnd()) retrieve_->DoModal();
}

void ShellDialogsModule::ShowLoudspeaker() {
  if (laba_) laba_->ShowIfHidden();
}

void ShellDialogsModule::ShowTableSettings() {
  if (roomSet_) roomSet_->ShowCentred();
}

void ShellDialogsModule::ClearTablePassword() {
  if (roomSet_) roomSet_->ClearPassword();
}

void ShellDialogsModule::OnPasswordChanged(const VFPayload& package) {
  std::uint8_t result = 0;
  // A package from which the byte cannot be read is dropped without a log line.
  if (!package.Read(kResultOffset, result)) return;
  if (!Waiting(modify_.get())) {
    VFCliManager::GetInstance()->LogPrintf("修改密码返回(结果%d)无人请求, 丢弃!", result);
    return;
  }
  modify_->OnReply(result, forgetSavedPassword_);
}

void ShellDialogsModule::OnBankRecovered(const VFPayload& package) {
  std::uint8_t result = 0;
  if (!package.Read(kResultOffset, result)) return;
  if (!Waiting(retrieve_.get())) {
    VFCliManager::GetInstance()->LogPrintf("银行密码找回返回(结果%d)无人请求, 丢弃!", result);
    return;
  }
  retrieve_->OnReply(result);
}

}  // namespace lobby
