/*
 * Looks up strings, files and the browser command through Windows calls, with a quiet fallback for
 * each lookup: an empty text, false, or the built-in command. The functions share no state, so
 * their order does not matter.
 */
#include "ui/util/Utilities.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/Find.h"
#include "platform/shell/Shell.h"

CString LoadResString(UINT id) {
  // Zeroed first, so a failed load yields an empty string.
  char text[256] = {};
  LoadStringA(nullptr, id, text, sizeof text);
  return CString(text);
}

bool FileExists(const char* path) {
  if (!path || !*path) return false;
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA(path, &data);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

namespace {

// A command of the form quoted program, arguments keeps the quoted program.
std::string CutAfterSecondQuote(const std::string& command) {
  // Turns "C:\\b.exe" -- "%1" into "C:\\b.exe", quotes kept; a command with fewer than two quotes
  // comes back whole.
  const std::size_t first = command.find('"');
  const std::size_t second = first == std::string::npos ? std::string::npos : command.find('"', first + 1);
  return second == std::string::npos ? command : command.substr(0, second + 1);
}

}  // namespace

void GetDefaultBrowser(char* buffer, int size) {
  if (!buffer || size <= 0) return;
  std::string command = "\"c:\\program files\\Internet Explorer\\iexplore.exe\"";
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, platform::kBrowserCommandKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
    DWORD values = 0, longestName = 0, longestData = 0;
    if (RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, &longestName,
                         &longestData, nullptr, nullptr) == ERROR_SUCCESS &&
        values > 0) {
      // The reported name length excludes the terminator, hence the extra element.
      std::vector<char> name(longestName + 1);
      std::vector<BYTE> data(longestData + 1);
      DWORD nameSize = static_cast<DWORD>(name.size()), dataSize = static_cast<DWORD>(data.size()), type = 0;
      if (RegEnumValueA(key, 0, name.data(), &nameSize, nullptr, &type, data.data(), &dataSize) == ERROR_SUCCESS &&
          type == REG_SZ) {
        // Registry strings may be stored without a terminator; the spare last byte guarantees one.
        data.back() = 0;
        command = CutAfterSecondQuote(reinterpret_cast<const char*>(data.data()));
      }
    }
    RegCloseKey(key);
  }
  // strncpy writes no terminator when the command fills the buffer, so the last byte is set
  // separately.
  std::strncpy(buffer, command.c_str(), static_cast<std::size_t>(size));
  buffer[size - 1] = '\0';
}

void OpenURLInBrowser(const char* address) {
  if (!address) return;
  platform::OpenInBrowser(address);
}
