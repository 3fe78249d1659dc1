#pragma once
// The program's resources: its string table and its bitmaps. Windows programs carry them
// inside the executable; here the program hands them over at start-up (texts in code,
// bitmaps as BMP files it ships), and LoadStringA and LoadBitmapA (Shell.h) read them.
//
// Threads: any; setting a table while another thread loads from it is safe.

#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>

#include "platform/kernel/WinTypes.h"

namespace platform {

struct StringResource {
  UINT id;
  const char* text;  // GBK
};

struct BitmapResource {
  UINT id;
  const char* path;  // GBK Windows path of a BMP file, relative to the current folder at load time
};

class ResourceTable {
 public:
  static ResourceTable& Instance();

  // Replace the whole table; a later entry with the same id wins.
  void SetStrings(std::span<const StringResource> strings);
  void SetBitmaps(std::span<const BitmapResource> bitmaps);

  std::optional<std::string> String(UINT id) const;
  std::optional<std::string> BitmapPath(UINT id) const;

 private:
  ResourceTable() = default;

  mutable std::mutex lock_;
  std::map<UINT, std::string> strings_;
  std::map<UINT, std::string> bitmaps_;
};

// Shorthands for start-up.
inline void SetStringTable(std::span<const StringResource> strings) { ResourceTable::Instance().SetStrings(strings); }
inline void SetBitmapResources(std::span<const BitmapResource> bitmaps) {
  ResourceTable::Instance().SetBitmaps(bitmaps);
}

}  // namespace platform
