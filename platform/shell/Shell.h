#pragma once
// The shell calls of the platform layer with the Windows names and semantics the client
// relies on: the registry, the program's string table and bitmap resources, starting and
// watching other programs, and the default browser. Texts are GBK.
//
// Threads: every call may be made from any thread.

#include "platform/kernel/Sync.h"
#include "platform/kernel/Thread.h"
#include "platform/shell/Browser.h"
#include "platform/shell/ProcessLauncher.h"
#include "platform/shell/Registry.h"
#include "platform/shell/ResourceTable.h"
#include "platform/shell/ShellTypes.h"
#include "platform/user/Clipboard.h"
#include "platform/user/UserTypes.h"

// ---- registry (Registry.h) ----
// Opened keys are handles of their own; the predefined keys need no opening and closing
// them does nothing. Reads need KEY_QUERY_VALUE, writes KEY_SET_VALUE, creating a
// subkey KEY_CREATE_SUB_KEY in the access the key was opened with. A null or empty
// subkey opens the key itself again. Sizes are in bytes; texts (REG_SZ) come with their
// NUL. A buffer that is too small gives ERROR_MORE_DATA and the size needed.
LSTATUS RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, REGSAM access, PHKEY result);
LSTATUS RegOpenKeyA(HKEY key, const char* subKey, PHKEY result);
LSTATUS RegCreateKeyExA(HKEY key, const char* subKey, DWORD reserved, char* className, DWORD options,
                        REGSAM access, void* security, PHKEY result, DWORD* disposition);
LSTATUS RegCloseKey(HKEY key);
// valueName null or "" is the default value.
LSTATUS RegQueryValueExA(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data,
                         DWORD* dataSize);
// The default value of a subkey, which must be a text.
LSTATUS RegQueryValueA(HKEY key, const char* subKey, char* data, LONG* dataSize);
// Key facts; every out pointer may be null. Name lengths are in characters without the
// NUL; the longest data is in bytes. The class is always empty; the write time is 0.
LSTATUS RegQueryInfoKeyA(HKEY key, char* className, DWORD* classSize, DWORD* reserved, DWORD* subKeys,
                         DWORD* maxSubKeyLength, DWORD* maxClassLength, DWORD* values,
                         DWORD* maxValueNameLength, DWORD* maxValueLength, DWORD* securityDescriptor,
                         FILETIME* lastWriteTime);
// Value number index in creation order (ERROR_NO_MORE_ITEMS past the last). nameSize
// holds the buffer's size in characters and receives the name's length without NUL.
LSTATUS RegEnumValueA(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* reserved, DWORD* type,
                      BYTE* data, DWORD* dataSize);
// Sets a value and writes the settings file (ERROR_REGISTRY_IO_FAILED, nothing changed,
// when it cannot be written). REG_SZ data is taken up to its first NUL.
LSTATUS RegSetValueExA(HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data,
                       DWORD dataSize);

// ---- string table and bitmap resources (ResourceTable.h) ----
// The text of a string id copied into buffer (at most size - 1 bytes, never half a
// double-byte character, then a NUL); returns the bytes copied, 0 for an id without text
// or a buffer of no size. The instance is not looked at.
int LoadStringA(HINSTANCE instance, UINT id, char* buffer, int size);
// The bitmap of a resource id (MAKEINTRESOURCEA) from its registered BMP file, as a
// 32-bit compatible bitmap; null for a name, an unknown id or a file that does not load.
HBITMAP LoadBitmapA(HINSTANCE instance, const char* name);
// A binary resource of the program (ResourceTable.h) by number (MAKEINTRESOURCEA) and
// type (RT_MENU, RT_TOOLBAR); null for a name given as text or one the program has not.
// The module is not looked at; a resource needs no freeing.
inline const char* const RT_MENU = MAKEINTRESOURCEA(4);
inline const char* const RT_TOOLBAR = MAKEINTRESOURCEA(241);
struct HRSRC__;
using HRSRC = HRSRC__*;
HRSRC FindResourceA(HMODULE module, const char* name, const char* type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
void* LockResource(HGLOBAL loaded);
DWORD SizeofResource(HMODULE module, HRSRC resource);

// ---- processes ----
// Starts a program.
//  - application null: the program is the first item of the command line (taken by the
//    C runtime's rule: up to a blank outside double quotes, quotes removed) and the rest
//    of the line gives its arguments. application given: that program, and the whole
//    command line gives its arguments (the client passes only arguments then).
//  - The arguments are split by the Windows rules (blanks separate outside double quotes;
//    2n backslashes before a quote give n and the quote delimits, 2n+1 give n and a
//    literal quote; "" inside quotes is a literal quote; other backslashes are literal).
//    The child gets argv[0] = the program's native path and the arguments as UTF-8.
//  - Program names are Windows paths (GBK, "\" or "/"). A name with a folder part is
//    taken relative to the current folder; a bare name is looked for in the folder of the
//    running program, the current folder, then the folders of the native PATH. "X.exe"
//    is run as "X.exe" when that exists, else as "X" (Linux programs carry no
//    extension); a name without extension tries "X.exe", then "X". Only regular files
//    that may be executed count.
//  - folder null: the caller's current folder; otherwise it must be an existing folder.
//  - STARTF_USESHOWWINDOW with SW_HIDE: "no window": the child is started with
//    HALL_DISPLAY=headless, so a program on this layer shows no window. Other show states
//    change nothing.
//  - Every descriptor but standard input, output and error is closed in the child; handle
//    inheritance is never done. The environment must be null (the caller's is used);
//    creation flags other than 0, and STARTF_USESTDHANDLES, are refused.
// The process handle is signalled when the program ends; the thread handle stands for its
// main thread (also signalled at the end). dwThreadId is the main thread's id, which is
// the process id. Close both handles with CloseHandle; the program keeps running.
// The installed ProcessLauncher (ProcessLauncher.h), else the installed ShellLauncher
// (platform/user/ShellLauncher.h), is asked instead of starting anything.
BOOL CreateProcessA(const char* application, char* commandLine, void* processAttributes,
                    void* threadAttributes, BOOL inheritHandles, DWORD creationFlags, void* environment,
                    const char* currentDirectory, STARTUPINFOA* startupInfo,
                    PROCESS_INFORMATION* processInformation);
// STILL_ACTIVE while the program runs; then its exit status (0-255), the code given to
// TerminateProcess, or 128 + the signal number for a program ended by a signal.
BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode);
// Kills the program (SIGKILL through its pidfd, never another process that took its id);
// its exit code becomes exitCode. A program that has already ended is left as it is and
// the call succeeds.
BOOL TerminateProcess(HANDLE process, UINT exitCode);
DWORD GetProcessId(HANDLE process);
