#pragma once
// VFRoomPlayer: a player's place in a room (owned by the room view): state, table and
// seat, and the player object bound to it by key. A place holds one count of its player
// but gives it back never: players met in rooms stay in their pool place, so one who
// comes back is found again by index with the record the room messages last wrote.
//
// Threads: the UI thread only.

#include <cstdint>

#include "framework/GSGlobalID.h"
#include "lobby/core/LobbyWire.h"

class VFPlayerObject;

class VFRoomPlayer {
 public:
  VFRoomPlayer() = default;
  VFRoomPlayer(const VFRoomPlayer&) = default;
  VFRoomPlayer& operator=(const VFRoomPlayer&) = default;
  virtual ~VFRoomPlayer() = default;

  // Binds the place to the player object of the key: the one the connection manager
  // finds (one more count), else a new one with the key's kind and id. True when the
  // place now has a player object; a key that names no player object (another kind,
  // index 0xFFFF) binds nothing.
  bool BindPlayer(const VField::GSGlobalID& key);

  std::uint8_t state = 0;
  std::uint8_t offline = 0;
  std::uint8_t offlineReason = 0;
  std::uint8_t desk = 0xFF;  // 255: none
  std::uint8_t seat = 0xFF;  // 255: none
  VFPlayerObject* player = nullptr;
  VFRoomBlock block;
};
