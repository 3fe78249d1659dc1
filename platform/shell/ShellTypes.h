/*
 * Declares the registry and process start-up vocabulary with the numeric values Windows uses, so
 * that code written for Windows compiles against it unchanged. There is no behaviour beyond the
 * conversion that builds the predefined keys. Access rights are bit masks to be combined with OR,
 * while value types and open results are plain numbers to be compared whole.
 */
#pragma once
// Windows-shaped types and constants of the shell: registry keys, values and results,
// process start-up records.

#include "platform/gdi/GdiTypes.h"
#include "platform/kernel/WinError.h"
#include "platform/kernel/WinTypes.h"

// ---- results (the Windows error numbers: WinError.h) ----
using LSTATUS = LONG;

// ---- registry ----
struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;

// The predefined keys carry the sign-extended 32-bit values of 64-bit Windows.
inline HKEY PredefinedKey(LONG value) {
  // The widening goes through a signed type: 0x80000002 is negative as a LONG and becomes
  // 0xFFFFFFFF80000002 when LONG_PTR has 64 bits.
  return reinterpret_cast<HKEY>(static_cast<LONG_PTR>(value));
}
inline const HKEY HKEY_CLASSES_ROOT = PredefinedKey(static_cast<LONG>(0x80000000u));
inline const HKEY HKEY_CURRENT_USER = PredefinedKey(static_cast<LONG>(0x80000001u));
inline const HKEY HKEY_LOCAL_MACHINE = PredefinedKey(static_cast<LONG>(0x80000002u));
inline const HKEY HKEY_USERS = PredefinedKey(static_cast<LONG>(0x80000003u));

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_MULTI_SZ = 7;
inline constexpr DWORD REG_QWORD = 11;

inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_NOTIFY = 0x0010;
inline constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
inline constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
// 0x20019 is 0x20000 plus query (0x1), enumerate (0x8) and notify (0x10). KEY_WRITE likewise adds
// set (0x2) and create (0x4) to 0x20000.
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_EXECUTE = 0x20019;
// The two WOW64 bits are not part of this mask and have to be added separately.
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// ---- processes ----
inline constexpr DWORD STARTF_USESHOWWINDOW = 0x00000001;
inline constexpr DWORD STARTF_USESTDHANDLES = 0x00000100;

// dwFlags says which fields count: wShowWindow needs STARTF_USESHOWWINDOW, the three standard
// handles need STARTF_USESTDHANDLES.
struct STARTUPINFOA {
  DWORD cb;
  LPSTR lpReserved;
  LPSTR lpDesktop;
  LPSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  BYTE* lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
};
using LPSTARTUPINFOA = STARTUPINFOA*;

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;
