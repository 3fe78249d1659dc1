#pragma once
// The text form of the registry's settings file.
//
// The file is UTF-8 text in the layout of exported registry files:
//
//   REGEDIT4
//
//   [HKEY_CLASSES_ROOT\http\shell\open\command]
//   @="\"firefox\" \"%1\""
//   "Name"="text"
//   "Count"=dword:0000000a
//   "Blob"=hex:01,02,ff
//   "Other"=hex(7):61,00,00
//
// A section names a key (the roots HKEY_CLASSES_ROOT, HKEY_CURRENT_USER,
// HKEY_LOCAL_MACHINE and HKEY_USERS, or HKCR, HKCU, HKLM, HKU); the lines under it are its
// values: "@" is the default value, quoted texts escape only \ and ". A hexadecimal list
// goes on on the next line after a line that ends in ",\". Lines starting with ";" are
// comments. A line that does not parse is skipped (so is a section with an unknown root and
// its values); the rest of the file still loads.
//
// Inside the program names and texts are GBK; the file holds them as UTF-8. A text that
// would not survive that round trip (bytes that are not GBK, control characters) is
// written as hex(1) of its GBK bytes instead.
//
// Threads: any (no shared state).

#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/WinTypes.h"

namespace platform {

class RegistryFile {
 public:
  enum class Root { ClassesRoot, CurrentUser, LocalMachine, Users };

  struct Entry {
    Root root = Root::CurrentUser;
    std::vector<std::string> path;  // GBK key names from the root down
    std::string name;               // GBK value name, "" for the default value
    DWORD type = 0;
    std::vector<BYTE> data;         // REG_SZ texts end with their NUL
  };

  // The entries of a file's text, in file order.
  static std::vector<Entry> Parse(std::string_view utf8Text);
  // The file text of the entries; entries of one key must be adjacent to share a section.
  static std::string Format(const std::vector<Entry>& entries);

  // Splits a GBK key path at "\" (never at the trail byte of a double-byte character);
  // empty components are dropped.
  static std::vector<std::string> SplitKeyPath(std::string_view gbkPath);
  static const char* RootName(Root root);
};

}  // namespace platform
