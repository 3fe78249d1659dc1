#pragma once
// Files: buffered streams with the Windows open modes, attributes and folder operations.
// Every path argument follows the drive model and name resolution of Path.h.
// Threads: any.

#include <cstdio>

#include "platform/kernel/WinTypes.h"

inline constexpr int _SH_DENYRW = 0x10;
inline constexpr int _SH_DENYWR = 0x20;
inline constexpr int _SH_DENYRD = 0x30;
inline constexpr int _SH_DENYNO = 0x40;

// Opens a standard stream. Modes: "r", "w", "a", each optionally with "+", and "b"
// (binary) or "t" (text, the default); blanks are ignored, anything else fails with
// EINVAL. Text mode translates CR LF to LF when reading (a lone CR stays), ends the data
// at a 0x1A byte, and writes LF as CR LF; positions (fseek, ftell) are raw byte offsets of
// the file. Text streams are buffered (writes are flushed at every LF so that positions
// stay exact). Binary mode is a plain
// stream. "a" starts at the end, "a+" reads from the start; writes of both go to the end.
// A folder cannot be opened (EISDIR). Other processes may open the file at the same time:
// the share flag is accepted and not enforced. Returns null on failure (errno set).
FILE* _fsopen(const char* path, const char* mode, int shareFlag);

inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;
inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
inline constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

enum GET_FILEEX_INFO_LEVELS { GetFileExInfoStandard = 0 };

struct WIN32_FILE_ATTRIBUTE_DATA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
};

// Attributes: FILE_ATTRIBUTE_DIRECTORY for a folder, FILE_ATTRIBUTE_ARCHIVE for anything
// else, plus FILE_ATTRIBUTE_READONLY when the owner may not write. Symbolic links are
// followed. The creation time is the status change time (Linux keeps no creation time);
// a folder's size is 0.
DWORD GetFileAttributesA(const char* path);
BOOL GetFileAttributesExA(const char* path, GET_FILEEX_INFO_LEVELS level, void* info);
BOOL DeleteFileA(const char* path);
// Copies a regular file with its permission bits; the target is replaced atomically (the
// copy is written beside it, flushed and renamed over it), and with failIfExists an
// existing target is never touched.
BOOL CopyFileA(const char* existing, const char* target, BOOL failIfExists);
BOOL CreateDirectoryA(const char* path, void* security);
BOOL RemoveDirectoryA(const char* path);

inline constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
inline constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x8;
// Renames a file or folder on the same file system (never across). Without
// MOVEFILE_REPLACE_EXISTING an existing target makes it fail; with it an existing file is
// replaced atomically (a folder never is). MOVEFILE_WRITE_THROUGH flushes the data before
// the rename and the folders' entries after it, so the result survives a crash. A target
// that names the source in another case changes the name's case.
BOOL MoveFileExA(const char* existing, const char* target, DWORD flags);
