#pragma once
// Paths in the Windows shape over the Linux file system.
//
// Drive model: the Linux root "/" is drive "C:". A full path is a drive, "\" and the
// components of the native absolute path separated by "\"; the current folder is always
// reported on "C:" ("/home/me/hall" reads "C:\home\me\hall"). Any drive letter names that
// same root ("D:\data" is "/data"), and a drive letter given in a path is kept as given
// in its full path. A path that starts with "\" or "/" is rooted on "C:"; a drive-relative
// path ("D:data") and every other path are relative to the current folder. "/" and "\" are
// both separators; "." and ".." are resolved by text (".." at the root stays at the root)
// and a trailing separator is kept.
// Paths are GBK text and are scanned character by character, so a double-byte character
// whose trail byte is 0x5C is never taken for a separator; they are converted to UTF-8
// only when the file system is called.
// When a path component does not exist exactly, a name in that folder that differs only
// in the case of ASCII letters is used instead (GBK double-byte characters never fold;
// among several such names the one that sorts first by bytes wins).
//
// Threads: any; the current folder is the process's.

#include <string>
#include <string_view>

#include "platform/kernel/WinTypes.h"

inline constexpr int _MAX_PATH = 260;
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
// and extension (from the last dot of the last component). Any out pointer may be null;
// the buffers hold _MAX_DRIVE, _MAX_DIR, _MAX_FNAME and _MAX_EXT bytes. When a part does
// not fit, every part is returned empty and errno is ERANGE (never a truncated path).
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext);
// Joins the parts (drive letter plus ":", the directory with a "\" added when it lacks a
// trailing separator, the name, the extension with a "." added when it lacks one) into a
// buffer of _MAX_PATH bytes; a result that does not fit gives "" and errno ERANGE.
void _makepath(char* path, const char* drive, const char* dir, const char* fname,
               const char* ext);

// The current folder as a full path without a trailing "\" (except for the root "C:\").
DWORD GetCurrentDirectoryA(DWORD bufferLength, char* buffer);
BOOL SetCurrentDirectoryA(const char* path);

namespace platform {

// _splitpath and GetFullPathNameA without their length limits.
struct PathParts {
  std::string drive;
  std::string dir;
  std::string fname;
  std::string ext;
};
PathParts SplitPath(std::string_view path);
// The full path of a name ("" for an empty or null name).
std::string FullPath(const char* name);

// The native (UTF-8) path for a Windows-shaped GBK path, with the case-insensitive
// fallback applied to every component that exists in some case. Components that do not
// exist are kept as given (so a file can be created under its own name).
std::string NativePath(const char* path);

// The Windows-shaped full path (GBK) of a native UTF-8 path.
std::string WindowsPath(const std::string& nativePath);

}  // namespace platform
