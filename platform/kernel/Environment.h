#pragma once
// The process's environment variables with the Windows calls. Names and values are GBK
// inside the program and UTF-8 in the environment. Threads: any (one lock serialises
// these calls; a getenv elsewhere in the platform reads without it).

#include "platform/kernel/WinError.h"
#include "platform/kernel/WinTypes.h"

// The separator of the folders of PATH here (Windows uses ';').
inline constexpr char kPathListSeparator = ':';

// Copies the value and its NUL into buffer and returns the value's length; when buffer
// is null or smaller than length + 1, returns length + 1 and copies nothing. 0 with
// ERROR_ENVVAR_NOT_FOUND when the variable does not exist.
DWORD GetEnvironmentVariableA(const char* name, char* buffer, DWORD size);
// Sets the variable; a null value removes it. FALSE for a null or empty name or one that
// holds "=".
BOOL SetEnvironmentVariableA(const char* name, const char* value);
