#pragma once
// Steps of start-up that stand on their own: the colour-depth check, the self-update swap
// of the updater and the extension of PATH by the program's folder.
//
// Threads: the UI thread, during start-up.

#include "framework/VFDisplayModes.h"

namespace lobby {

// Below 32 bits per pixel: the display switcher switches to 32 bits at the current size
// and refresh rate (or a lower rate); when that fails, after the switcher's own box,
// the box "您的显示器颜色位数低于32位..." titled "警告". False then: the program cannot run.
// At 32 bits or more nothing happens.
bool EnsureColourDepth(VFDisplayModes& modes, int bitsPerPixel);

// When "Lobby.temp" exists in the current folder, the updater left its own new version
// there: it is copied over "Lobby.exe", and deleted whether or not the copy worked.
void SwapSelfUpdate();

// PATH becomes its old value, the list separator and the current folder (as the system
// names it), so programs started from here find the program's own folder last.
void AppendCurrentFolderToPath();

}  // namespace lobby
