#pragma once
// The stand-in game's window: a game table with its seats, the seat the lobby gave the
// player, who the player is and which game server the game would talk to. It has its own
// caption (dragged to move the window) with a close box, and a "离开游戏" button; closing
// it ends the game.
//
// Threads: the UI thread only.

#include <functional>
#include <string>

#include "platform/user/User.h"
#include "tools/demo_game/core/GameCommandLine.h"

namespace demogame {

inline constexpr int kWidth = 560;
inline constexpr int kHeight = 380;
inline constexpr RECT kCloseBox{526, 6, 552, 30};
inline constexpr RECT kLeaveButton{412, 322, 540, 358};

struct GameInfo {
  std::string title;    // the game's name (GBK)
  bool valid = false;   // the command line could be read
  GameCommandLine line;
  std::string raw;      // the command line as given
};

// Registers the window class and shows the window in the middle of the screen; `closed`
// runs when the window goes (the program ends its loop then).
HWND CreateGameWindow(const GameInfo& info, std::function<void()> closed);

}  // namespace demogame
