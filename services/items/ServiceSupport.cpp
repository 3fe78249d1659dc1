/*
 * Small helpers that stand between the service pages and the lobby's singletons. Each call looks
 * up the manager, connector or main window anew and keeps no pointer, so a hall connector replaced
 * between two calls does no harm.
 */
#include "services/items/ServiceSupport.h"

#include "lobby/core/CGameManager.h"
#include "lobby/core/CMessageBox.h"
#include "lobby/core/LobbyHooks.h"
#include "lobby/core/VFCliConnector.h"
#include "lobby/core/VFCliManager.h"
#include "lobby/core/PageModule.h"
#include "platform/app/CWnd.h"
#include "room/CUIRoom.h"
#include "room/RoomModule.h"
#include "ui/core/UIWnd.h"
#include "ui/util/Utilities.h"

namespace services {

bool LoggedIn() { return CGameManager::GetInstance().loggedIn != 0; }

// Only a positive result of SendData counts as sent; 0 is a failure like a negative value.
bool SendHall(const void* request, int length) {
  VFCliConnector* hall = VFCliManager::GetInstance()->GetHallConnector();
  return hall && hall->SendData(static_cast<const unsigned char*>(request), length, 0) > 0;
}

bool HallConnected() {
  VFCliConnector* hall = VFCliManager::GetInstance()->GetHallConnector();
  return hall && hall->IsConnected();
}

// DoModal returns only once the box is closed, and messages are handled meanwhile, so the caller's
// state may have changed by then.
int ShowBox(const CUIWnd* over, const MTS::_String& title, const MTS::_String& text, int seconds) {
  CWnd* parent = over && over->GetHost() ? CWnd::FromHandle(over->GetHost()) : nullptr;
  CMessageBox box(parent);
  box.SetType(0, seconds);
  box.SetMessage(title, text);
  return static_cast<int>(box.DoModal());
}

int ShowStringBox(const CUIWnd* over, unsigned title, unsigned text, int seconds) {
  return ShowBox(over, MTS::_String(static_cast<const char*>(LoadResString(title))),
                 MTS::_String(static_cast<const char*>(LoadResString(text))), seconds);
}

void RefreshUserPanel() {
  if (ILobbyMainWindow* main = lobby::MainWindow()) main->RefreshUserInfo();
}

bool RoomGameRunning() {
  ILobbyMainWindow* main = lobby::MainWindow();
  // Both a missing main window and a missing room page end as null here, which reads as no game
  // running.
  CUIRoom* room = main ? lobby::FindPage<CUIRoom>(*main, room::RoomModule::kRoomPage) : nullptr;
  return room && room->IsGameRunning();
}

}  // namespace services
