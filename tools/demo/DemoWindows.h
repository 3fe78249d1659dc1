#pragma once
// The demonstration's windows: a skinned main window (rounded shape, gradient caption,
// alpha-blended images, Chinese text, a button that opens a modal box, a click counter),
// a layered tip window with per-pixel alpha, and the modal box itself.
//
// Threads: the UI thread only.

#include "platform/user/User.h"

namespace demo {

// Fixed places, so that screenshots of both displays can be compared.
inline constexpr RECT kMainRect{40, 40, 520, 360};
inline constexpr RECT kTipRect{580, 60, 840, 180};
inline constexpr RECT kButton{180, 240, 300, 276};
inline constexpr RECT kClose{446, 4, 472, 26};
inline constexpr RECT kBoxOk{110, 96, 190, 126};
inline constexpr int kBoxWidth = 300;
inline constexpr int kBoxHeight = 140;

// Registers the classes and shows the two windows; returns the main window.
HWND CreateDemoWindows();
// How many times the modal box was confirmed.
int ConfirmCount();

}  // namespace demo
