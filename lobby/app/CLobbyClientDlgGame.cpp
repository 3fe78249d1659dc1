// Game entry: the room's limits against the own record, the game's version file, the
// updater program run on a launch thread and, once it has ended, the room view's entry;
// and the web window of the web games.

#include <cstring>
#include <memory>

#include "framework/VFFileVarBase.h"
#include "framework/VFVarRef.h"
#include "lobby/app/CLobbyClientDlg.h"
#include "lobby/app/GameFolder.h"
#include "lobby/core/CGameManager.h"
#include "lobby/core/CMessageBox.h"
#include "lobby/core/GSNPCObject.h"
#include "lobby/core/LobbyMessages.h"
#include "lobby/core/TextFile.h"
#include "lobby/core/VFCliManager.h"
#include "lobby/core/VFVarChildren.h"
#include "platform/kernel/Sync.h"
#include "platform/kernel/Thread.h"
#include "platform/shell/Shell.h"
#include "room/CUIRoom.h"
#include "room/RoomModule.h"
#include "services/CGoldTipDlg.h"
#include "ui/util/Utilities.h"

namespace {

constexpr int kCountdownSeconds = 10;
constexpr int kMaxBoxText = 250;

// What the launch thread needs, all of it made on the UI thread: the window to tell (by
// handle, which stays harmless to post to once the window has gone) and the command line,
// which waits for the thread's own id. The thread owns the record.
struct LaunchRecord {
  HWND window = nullptr;
  HANDLE ready = nullptr;  // set once commandLine is complete
  MTS::_String commandLine;
};

// Starts a program from its command line (no shell: the first item is the program, the
// rest its arguments), hidden. The handles when started, else false.
bool StartHidden(const MTS::_String& commandLine, PROCESS_INFORMATION& process) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  // CreateProcessA may write into its command line: a private copy.
  std::unique_ptr<char[]> line(new char[commandLine.GetLength() + 1]);
  std::memcpy(line.get(), commandLine.GetString(), commandLine.GetLength() + 1);
  process = PROCESS_INFORMATION{};
  return CreateProcessA(nullptr, line.get(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process) != FALSE;
}

DWORD UpdaterLaunchThread(void* argument) {
  std::unique_ptr<LaunchRecord> record(static_cast<LaunchRecord*>(argument));
  WaitForSingleObject(record->ready, INFINITE);
  CloseHandle(record->ready);
  DWORD code = 1;
  PROCESS_INFORMATION process{};
  if (StartHidden(record->commandLine, process)) {
    WaitForSingleObject(process.hProcess, INFINITE);
    if (!GetExitCodeProcess(process.hProcess, &code)) code = 1;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  // A window destroyed meanwhile drops the post.
  PostMessageA(record->window, WM_UPDATEDONE, code, 0);
  return code;
}

}  // namespace

bool CLobbyClientDlg::IsUpdaterRunning() {
  return updaterThread_ && WaitForSingleObject(updaterThread_, 0) == WAIT_TIMEOUT;
}

void CLobbyClientDlg::ShowCountdownBox(const MTS::_String& title, const MTS::_String& text) {
  CMessageBox box(this);
  box.SetType(3, kCountdownSeconds);
  box.SetMessage(title, text);
  box.DoModal();
}

void CLobbyClientDlg::EnterGameServer(VFServer* server, bool skipChecks) {
  if (!server || IsUpdaterRunning()) return;
  if (RoomGameRunning()) {
    // The room of the running game is shown again (room type 0); any other entry waits
    // for the game to end.
    CUIRoom* room = GetRoom();
    if (room->GetServer() == server && room->GetRoomType() == 0)
      room->Show();
    else
      ShowCountdownBox(LoadResString(103).GetString(), LoadResString(130).GetString());
    return;
  }
  if (server->GetClassName() != VFServer::StaticClassName()) return;

  if (!skipChecks) {
    VFPlayerObject* self = gameManager_->ownPlayer;
    if (!self) return;
    const VFUserInfo& info = self->Info();
    std::int64_t goldMin = 0, goldMax = -1;
    std::int32_t levelMin = 0, levelMax = -1, vipMin = 0, vipMax = -1;
    server->GetGoldRange(goldMin, goldMax);
    server->GetLevelRange(levelMin, levelMax);
    server->GetVipRange(vipMin, vipMax);
    const std::int64_t level = info.level;
    const std::int64_t vip = info.vipLevel;
    const MTS::_String tip = LoadResString(103).GetString();
    if (info.gold < goldMin) {
      CGoldTipDlg notice(this);
      notice.SetAmounts(goldMin, info.gold);
      notice.DoModal();
      return;
    }
    if (goldMax > 0 && info.gold > goldMax) return ShowCountdownBox(tip, LoadResString(166).GetString());
    if (level < levelMin || (levelMax > 0 && level > levelMax))
      return ShowCountdownBox(tip, LoadResString(167).GetString());
    if (vip < vipMin || (vipMax > 0 && vip > vipMax)) return ShowCountdownBox(tip, LoadResString(168).GetString());
  }

  pendingServer_ = server->GetServerID();
  const MTS::_String module = server->GetModule();
  const MTS::_String folder = lobby::GameFolderOf(module);
  const MTS::_String versionFile = MTS::_String("Update/") + folder + "Update.ini";
  std::uint16_t version[3] = {};
  bool read = false;
  // A folder name that could leave Update/ or change the updater's arguments is not read
  // and not handed on: the game counts as broken.
  if (lobby::IsPlainGameFolder(folder)) {
    VField::VFFileVarBase* loaded = nullptr;
    if (lobby::LoadPresentDataFile(versionFile.GetString(), &loaded) && loaded) {
      const VField::VFVarRef ver = lobby::FindChild(VField::VFVarRef{loaded, nullptr}, MTS::_String("Ver"));
      static const char* const kParts[3] = {"Major", "Minor", "Build"};
      read = !ver.IsEmpty();
      for (int i = 0; i < 3 && read; ++i) {
        const VField::VFVarRef part = lobby::FindChild(ver, MTS::_String(kParts[i]));
        read = !part.IsEmpty();
        part.GetValue(version[i]);
      }
    }
    delete loaded;
  }
  if (!read) {
    MTS::_String text = MTS::_String::Format("读取游戏更新配置文件%s失败,请先修复游戏!", versionFile.GetString());
    if (text.GetLength() > kMaxBoxText) text = text.SubString(1, kMaxBoxText);
    ShowCountdownBox(LoadResString(120).GetString(), text);
    return;
  }
  if (version[0] == 0 && version[1] == 0 && version[2] == 0) {
    VFTreeNode* game = server->FindAncestor(VFGame::StaticClassName(), false);
    const MTS::_String name = game ? static_cast<VFGame*>(game)->GetName() : MTS::_String();
    CMessageBox box(this);
    box.SetType(1, kCountdownSeconds);
    box.SetMessage(LoadResString(103).GetString(), MTS::_String::Format(LoadResString(201).GetString(), name.GetString()));
    if (box.DoModal() != CMessageBox::kResultOk) return;
  }

  // The command line is made here, on the UI thread, from the folder checked above; the
  // thread adds nothing of its own but waits for its id to be written in.
  auto record = std::make_unique<LaunchRecord>();
  record->window = m_hWnd;
  record->ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!record->ready) return;
  DWORD threadId = 0;
  LaunchRecord* handedOver = record.get();
  HANDLE thread = CreateThread(nullptr, 0, UpdaterLaunchThread, handedOver, 0, &threadId);
  if (!thread) {
    CloseHandle(record->ready);
    return;
  }
  record.release();
  handedOver->commandLine = MTS::_String::Format("Lobby.exe ThreadID:%d,GameID:0,GamePath:%s/",
                                                 static_cast<int>(threadId), folder.GetString());
  SetEvent(handedOver->ready);
  if (updaterThread_) CloseHandle(updaterThread_);
  updaterThread_ = thread;
}

LRESULT CLobbyClientDlg::OnUpdateDone(WPARAM exitCode, LPARAM) {
  // The entry goes on whatever the updater answered, into the server as the tree holds it
  // now: a tree replaced meanwhile without it means no entry.
  VFServer* server = pendingServer_.IsNone() ? nullptr : tree_.FindServerByGID(pendingServer_);
  if (server)
    cliManager_->LogPrintf("更新程序结束(%d), 进入游戏服务器[%s]", static_cast<int>(exitCode),
                           server->GetServerName().GetString());
  EnterRoomOf(server);
  if (updaterThread_) {
    CloseHandle(updaterThread_);
    updaterThread_ = nullptr;
  }
  pendingServer_ = GSServerID{};
  return static_cast<LRESULT>(exitCode);
}

void CLobbyClientDlg::EnterRoomOf(VFServer* server) {
  if (CUIRoom* room = GetRoom(); room && server) room->EnterRoom(server);
}

CUIRoom* CLobbyClientDlg::GetRoom() {
  return dynamic_cast<CUIRoom*>(FindNamedControl(MTS::_String(room::RoomModule::kRoomPage)));
}

bool CLobbyClientDlg::RoomIsBusy() {
  CUIRoom* room = GetRoom();
  return room && room->IsBusy();
}

bool CLobbyClientDlg::RoomInRoom() {
  CUIRoom* room = GetRoom();
  return room && room->GetState() == CUIRoom::kInRoom;
}

bool CLobbyClientDlg::RoomGameRunning() {
  CUIRoom* room = GetRoom();
  return room && room->IsGameRunning();
}

bool CLobbyClientDlg::RoomSendLeave(int pendingAction) {
  CUIRoom* room = GetRoom();
  return room && room->SendLeaveRoom(pendingAction);
}

void CLobbyClientDlg::OpenWebGame(const MTS::_String& url, int number) {
  // The address is the web window's one argument: a blank or a quote in it (a real address
  // has them escaped) would hand the program further arguments of the tree's choosing.
  if (!lobby::IsSingleArgument(url)) {
    cliManager_->LogPrintf("网页游戏地址含有空白或引号, 不打开");
    return;
  }
  const MTS::_String line = MTS::_String::Format("WebWin.exe %s,%u", url.GetString(), static_cast<unsigned>(number));
  PROCESS_INFORMATION process{};
  if (!StartHidden(line, process)) return;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}
