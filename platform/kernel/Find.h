#pragma once
// Searching a folder for names that match a pattern, in the Windows shape. The pattern's
// last component may hold the wildcards "*" (any run of characters) and "?" (one
// character, a GBK double-byte character counting as one); ASCII letters match in either
// case, as names are resolved elsewhere (Path.h). A pattern without wildcards finds that
// one file or folder. Names are returned as GBK; "." and ".." are never returned.
//
// Threads: any; one search handle is used by one thread at a time.

#include "platform/kernel/File.h"
#include "platform/kernel/WinError.h"
#include "platform/kernel/WinTypes.h"

struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];
  CHAR cAlternateFileName[14];
};

// INVALID_HANDLE_VALUE (GetLastError: ERROR_FILE_NOT_FOUND) when nothing matches.
HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data);
// FALSE (ERROR_NO_MORE_FILES) after the last match.
BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data);
BOOL FindClose(HANDLE search);

