#pragma once
// The lobby's windowless classes entered into the control registry by the main window
// before it loads its layout: the pages, the game grid and its cells, the game shortcut
// and the static classes the scripts name. The registry answers each name exactly as the
// class answers GetClassName.
//
// Threads: the UI thread.

#include <vector>

#include "base/String.h"

// Registers, in the lobby's order, every class of the lobby that this build has; once per
// process is enough (a name already registered keeps its binder).
void RegisterLobbyClasses();
// The lobby's class names in their order, and whether each is in the registry now.
const std::vector<const char*>& LobbyClassNames();
