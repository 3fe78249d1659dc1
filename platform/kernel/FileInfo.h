#pragma once
// Internal to platform/kernel: a file's status in the Windows shapes, shared by the
// attribute queries (File.cpp) and folder searches (Find.cpp).
// Threads: any (the functions keep no state).

#include <sys/stat.h>

#include <ctime>

#include "platform/kernel/WinTypes.h"

namespace platform {

// FILETIME counts 100 ns since 1601-01-01.
FILETIME ToFileTime(const timespec& t);

// Folder or archive, read-only when the owner may not write.
DWORD AttributesOf(const struct stat& st);

}  // namespace platform
