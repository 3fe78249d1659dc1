/*
 * Fills in a fixed version answer after checking the caller's size field.
 */
#include "platform/kernel/Version.h"

#include <cstring>

#include "platform/kernel/Thread.h"
#include "platform/kernel/WinError.h"

BOOL GetVersionExA(OSVERSIONINFOA* info) {
  // The size must match exactly, so a larger extended structure is refused too.
  if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  info->dwMajorVersion = 6;
  info->dwMinorVersion = 1;
  info->dwBuildNumber = 7601;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
  return TRUE;
}
