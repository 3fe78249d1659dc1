#pragma once
// The main window's page modules, in the one list of lobby/app (PageModules.cpp). The
// order of the list is the order in which the modules are built and torn down and in
// which their steps of one hall reply run. The list is made while the main window is
// being constructed: a module's constructor keeps what it is given and calls nothing.
//
// Threads: the UI thread.

#include <memory>
#include <vector>

#include "lobby/core/PageModule.h"

class CLobbyClientDlg;

namespace lobby {

std::vector<std::unique_ptr<IPageModule>> CreatePageModules(CLobbyClientDlg& window);

}  // namespace lobby
