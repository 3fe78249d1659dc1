#pragma once
// The program's own string table: the texts that dialogs show by number (101 to 201).
// A Windows program carries them in its resources; here the program hands them to the
// platform's string table at start-up (InstallProgramStrings), and LoadResString reads
// them from there.
//
// Threads: any (the platform's table has its own lock).

#include <span>

#include "platform/shell/ResourceTable.h"

namespace ui {

std::span<const platform::StringResource> ProgramStrings();
// Replaces the platform's string table with the program's.
void InstallProgramStrings();
// Replaces the platform's bitmap resources with the program's (files of the installation).
void InstallProgramBitmaps();

}  // namespace ui
