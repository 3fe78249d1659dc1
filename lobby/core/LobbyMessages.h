#pragma once
// The registered window message between the lobby and the game program it starts
// ("Lobby-And-Game-Register-Name"): the same number in every process that registers the
// name, so a room can tell the game program's main thread that the room is going.
//
// Threads: any; registered once per process (the application object does it first).

#include "platform/kernel/WinTypes.h"

UINT LobbyGameMessage();

// Window messages between the lobby's parts.
inline constexpr UINT WM_UPDATEDONE = 0x0400 + 1;   // the updater has finished (to the main window)
inline constexpr UINT WM_LOTTERYSPUN = 0x0400 + 2;  // the lottery's reels have stopped
inline constexpr UINT WM_GAMEEXITED = 0x84F;        // the game program has ended (posted by its watcher)
