/*
 * Offers the room page to the main window, lends the room its host once the window is built, and
 * takes it back at teardown.
 */
#include "room/RoomModule.h"

#include "room/CUIRoom.h"

namespace room {

RoomModule::~RoomModule() = default;

std::span<const lobby::PageName> RoomModule::Pages() const {
  static const lobby::PageName kPages[] = {{kRoomPage, "游戏树"}};
  return kPages;
}

void RoomModule::OnBuilt(ILobbyMainWindow& window) {
  CUIRoom* room = lobby::FindPage<CUIRoom>(window, kRoomPage);
  room_ = room;
  if (!room) return;
  room->SetRoomHost(host_.get());
  // The page waits hidden until a room is entered.
  room->Hide();
}

void RoomModule::OnTornDown() {
  // Otherwise the room would keep a pointer to a host this module owns.
  if (CUIRoom* room = room_.Get()) room->SetRoomHost(nullptr);
}

CUIRoom* RoomModule::GetRoom() const { return room_.Get(); }

}  // namespace room
