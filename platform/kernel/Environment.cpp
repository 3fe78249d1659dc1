/*
 * Wraps getenv, setenv and unsetenv, converting GBK names and values to and from UTF-8. Both calls
 * reject bad names before taking the shared lock, and report failures through SetLastError.
 */
#include "platform/kernel/Environment.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/kernel/Charset.h"
#include "platform/kernel/Thread.h"

namespace {

std::mutex& EnvironmentLock() {
  static std::mutex* lock = new std::mutex;  // never destroyed: any thread may ask at exit
  return *lock;
}

// A byte search is enough: GBK trail bytes start at 0x40, above '='.
bool ValidName(const char* name) { return name && *name && !std::strchr(name, '='); }

}  // namespace

DWORD GetEnvironmentVariableA(const char* name, char* buffer, DWORD size) {
  if (!ValidName(name)) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  std::string value;
  {
    // Held until the value is copied, since a later setenv may invalidate getenv's pointer.
    std::lock_guard<std::mutex> guard(EnvironmentLock());
    const char* found = std::getenv(platform::GbkToUtf8(name).c_str());
    if (!found) {
      SetLastError(ERROR_ENVVAR_NOT_FOUND);
      return 0;
    }
    value = platform::Utf8ToGbk(found);
  }
  const DWORD length = static_cast<DWORD>(value.size());
  // For "abc", size 3 returns 4 and copies nothing; size 4 copies and returns 3.
  if (!buffer || size < length + 1) return length + 1;
  std::memcpy(buffer, value.c_str(), length + 1);
  return length;
}

BOOL SetEnvironmentVariableA(const char* name, const char* value) {
  if (!ValidName(name)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string native = platform::GbkToUtf8(name);
  std::lock_guard<std::mutex> guard(EnvironmentLock());
  // An empty value is stored, not removed; removing an absent variable succeeds.
  const int result = value ? ::setenv(native.c_str(), platform::GbkToUtf8(value).c_str(), 1)
                           : ::unsetenv(native.c_str());
  if (result != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}
