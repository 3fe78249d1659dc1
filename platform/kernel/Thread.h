#pragma once
// Threads and thread ids. Thread ids are the system's thread ids (unique across
// processes while the thread lives); the main thread's id equals the process id.

#include "platform/kernel/WinTypes.h"

using LPTHREAD_START_ROUTINE = DWORD (*)(void* parameter);

inline constexpr DWORD STILL_ACTIVE = 259;

// Starts a thread running routine(parameter). The returned handle is signalled when the
// thread ends; close it with CloseHandle (the thread keeps running). Creation flags
// other than 0 are refused. threadId, when not null, receives the new thread's id.
HANDLE CreateThread(void* security, SIZE_T stackSize, LPTHREAD_START_ROUTINE routine,
                    void* parameter, DWORD creationFlags, DWORD* threadId);
DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);
DWORD GetThreadId(HANDLE thread);
void Sleep(DWORD milliseconds);

// The calling thread's last error code. Calls of the platform layer that document it set
// it on failure; the rest leave it alone.
DWORD GetLastError();
void SetLastError(DWORD error);
