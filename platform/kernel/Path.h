#pragma once
// Paths in the Windows shape over the Linux file system.
//
// Drive model: the Linux root "/" is drive "C:". A full path is "C:\" followed by the
// components of the native absolute path, separated by "\". Any drive letter names that
// same root ("D:\data" is "/data"); a path that starts with "\" or "/" is rooted on it;
// every other path is relative to the current folder. "/" and "\" are both separators.
// Paths are GBK text; they are converted to UTF-8 only when the file system is called.
// When a path component does not exist exactly, a name in that folder that differs only
// in the case of ASCII letters is used instead (GBK double-byte characters never fold).

#include <string>

#include "platform/kernel/WinTypes.h"

inline constexpr int _MAX_DRIVE = 3;
inline constexpr int _MAX_DIR = 256;
inline constexpr int _MAX_FNAME = 256;
inline constexpr int _MAX_EXT = 256;

// Full path of a name: made absolute against the current folder, "." and ".." resolved,
// separators turned into "\". Returns the length written (without NUL); when the buffer
// is too small, the size needed (with NUL) and nothing written; 0 for an empty name.
// filePart, when not null, receives the start of the last component in buffer (or null).
DWORD GetFullPathNameA(const char* name, DWORD bufferLength, char* buffer, char** filePart);

// Splits a path into drive ("C:"), directory (with its trailing separator), file name
// and extension (with its dot). Any out pointer may be null.
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext);
void _makepath(char* path, const char* drive, const char* dir, const char* fname,
               const char* ext);

// The current folder as a full path without a trailing "\" (except for the root "C:\").
DWORD GetCurrentDirectoryA(DWORD bufferLength, char* buffer);
BOOL SetCurrentDirectoryA(const char* path);

namespace platform {

// The native (UTF-8) path for a Windows-shaped GBK path, with the case-insensitive
// fallback applied to every component that exists in some case. Components that do not
// exist are kept as given (so a file can be created under its own name).
std::string NativePath(const char* path);

// The Windows-shaped full path (GBK) of a native UTF-8 path.
std::string WindowsPath(const std::string& nativePath);

}  // namespace platform
