#pragma once
// The system's version as Windows reports it. This platform answers as an NT system of
// version 6.1: its calls behave as the client expects them of that level, and nothing in
// it has the visual themes of earlier versions.
//
// Threads: any.

#include "platform/kernel/WinTypes.h"

inline constexpr DWORD VER_PLATFORM_WIN32s = 0;
inline constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
inline constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
};

// FALSE (ERROR_INSUFFICIENT_BUFFER) when the size field is not the structure's.
BOOL GetVersionExA(OSVERSIONINFOA* info);
