#pragma once
// The demonstration's dialog of standard controls: edit fields (plain, password, number),
// a drop-down combo box with an edit part and a drop-down list, a check box and radio
// buttons, a list view in report view with custom-drawn rows, a scroll bar driving a
// progress bar, a rich edit with coloured runs and a picture, a popup menu, a modal box,
// a tooltip, a sound, and a status line telling what happened last.
//
// Threads: the UI thread only.

#include <string>

#include "platform/app/Afx.h"

namespace demo {

// Fixed places and ids, so that screenshots of both displays compare and the walkthrough
// can find every control.
inline constexpr POINT kControlsAt{40, 40};
inline constexpr int kAccount = 1001;
inline constexpr int kPassword = 1002;
inline constexpr int kAmount = 1003;
inline constexpr int kAccounts = 1004;
inline constexpr int kServers = 1005;
inline constexpr int kRemember = 1006;
inline constexpr int kNetcom = 1007;
inline constexpr int kTelecom = 1008;
inline constexpr int kPlayers = 1009;
inline constexpr int kVolume = 1010;
inline constexpr int kProgress = 1011;
inline constexpr int kChat = 1012;
inline constexpr int kMenuButton = 1013;
inline constexpr int kBoxButton = 1014;
inline constexpr int kSoundButton = 1015;
inline constexpr int kStatus = 1016;
inline constexpr UINT kMenuAbout = 2001;
inline constexpr UINT kMenuExit = 2002;

// Shows the dialog (modeless); its closing posts WM_QUIT. Null when it could not be made.
HWND ShowControlsDemo();
// The status line's text.
std::string ControlsStatus();

}  // namespace demo
