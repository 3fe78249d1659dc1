#pragma once
// The registered window message between the lobby and the game program it starts
// ("Lobby-And-Game-Register-Name"): the same number in every process that registers the
// name, so a room can tell the game program's main thread that the room is going.
//
// Threads: any; registered once per process (the application object does it first).

#include "platform/kernel/WinTypes.h"

UINT LobbyGameMessage();
