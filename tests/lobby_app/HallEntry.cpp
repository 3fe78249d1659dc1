/*
 * Walks the client through log-in over two connections, with one handler taking each step from the
 * event before it. A successful log-in connect sends the account, an accepted log-in reply closes
 * that connection and opens the hall's, and an accepted hall reply hands the hall connection to
 * the main window. The game manager singleton carries the user key, the block and the hall's
 * address from step to step. A refused step sets failed_ and goes no further.
 */
#include "HallEntry.h"

#include <cstring>

#include "lobby/app/CLobbyClientApp.h"
#include "lobby/app/CLobbyClientDlg.h"
#include "lobby/app/CLoginDlg.h"
#include "platform/app/Afx.h"
#include "lobby/core/CGameManager.h"
#include "lobby/core/LobbyWire.h"
#include "lobby/core/VFCliConnector.h"
#include "lobby/core/VFCliManager.h"
#include "lobby/core/VFPayload.h"
#include "platform/net/WinSock.h"
#include "tools/hall_server/probe/Messages.h"

namespace apptest {

void HallEntry::Begin() {
  // The game manager outlives the program runs of one test process.
  CGameManager::GetInstance().connectionStage = 0;
  VFCliManager* manager = VFCliManager::GetInstance();
  manager->GetLoginConnector()->SetEventHandle(this);
  manager->GetHallConnector()->SetEventHandle(this);
  if (!manager->GetLoginConnector()->ConnectAsync(inet_addr("127.0.0.1"), loginPort_)) failed_ = true;
}

int HallEntry::OnSocketEvent(std::uint16_t code, std::uint8_t* payload) {
  VFCliManager* manager = VFCliManager::GetInstance();
  CGameManager& game = CGameManager::GetInstance();
  const VFPayload package = VFPayload::OfPackage(payload);
  VFCliConnector* login = manager->GetLoginConnector();
  VFCliConnector* hall = manager->GetHallConnector();
  const auto send = [](VFCliConnector* connector, const hallprobe::Bytes& bytes) {
    connector->SendData(bytes.data(), static_cast<int>(bytes.size()), 0);
  };
  // Both connections report their connect result with this same event, so connectionStage tells
  // them apart: 0 means the log-in connection, and it must be nonzero by the time the hall
  // connects.
  if (code == LobbyCode::kSocketEvent && package.Sub() == LobbyCode::kEventConnectResult) {
    std::uint8_t connected = 0;
    package.Read(3, connected);
    if (!connected) {
      failed_ = true;
    } else if (game.connectionStage == 0) {
      send(login, hallprobe::LoginRequest(account_, hallprobe::Md5(password_), ""));
    } else {
      hallprobe::Key key{game.userKey.kind, game.userKey.index, game.userKey.id};
      hallprobe::Digest block;
      std::memcpy(block.data(), game.loginBlock, block.size());
      send(hall, hallprobe::EnterHall(key, block));
    }
  } else if (code == LobbyCode::kLogin && package.Sub() == 2) {
    std::uint8_t result = 0;
    package.Read(3, result);
    if (result != LoginResult::kOk || !game.OnLoginReply(package)) {
      failed_ = true;
      return 0;
    }
    login->Close(CECloseMode_Program);
    hall->ConnectAsync(game.hallAddress, game.hallPort);
  } else if (code == LobbyCode::kLobby && package.Sub() == 1) {
    std::uint8_t result = 0;
    package.Read(3, result);
    if (result != HallResult::kOk || !game.OnEnterHallReply(package)) {
      failed_ = true;
      return 0;
    }
    manager->AddConnector(hall);
    // The handler changes before the requests go out, so that their replies reach the main window
    // and not this object. entered_ is set last, so a waiting test sees the hand-over finished.
    hall->SetEventHandle(main_);
    if (auto* app = dynamic_cast<CLobbyClientApp*>(AfxGetApp()))
      if (CLoginDlg* dialog = app->GetLoginDlg()) dialog->ShowWindow(SW_HIDE);
    main_->RequestHallData();
    entered_ = true;
  }
  return 0;
}

}  // namespace apptest
