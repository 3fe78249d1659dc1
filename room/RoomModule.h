#pragma once
// room::RoomModule: the room view as a page module of the main window (see
// lobby/core/PageModule.h). It owns the page "房间" (back to the game grid) and hands the
// room the main window's parts it needs (room/RoomHost.h), which lobby/app makes. The
// room's messages come on its own connection, so it adds no steps to the hall's router.
//
// Threads: the UI thread.

#include <memory>

#include "lobby/core/PageModule.h"
#include "room/RoomHost.h"
#include "ui/core/UIRef.h"

class CUIRoom;

namespace room {

class RoomModule : public lobby::IPageModule {
 public:
  static constexpr const char* kRoomPage = "房间";

  explicit RoomModule(std::unique_ptr<IRoomHost> host) : host_(std::move(host)) {}
  ~RoomModule() override;

  std::span<const lobby::PageName> Pages() const override;
  void OnBuilt(ILobbyMainWindow& window) override;
  void OnTornDown() override;

  CUIRoom* GetRoom() const;

 private:
  std::unique_ptr<IRoomHost> host_;
  ui::UIRef<CUIRoom> room_;
};

}  // namespace room
