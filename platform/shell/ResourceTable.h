#pragma once
// The program's resources: its string table, its bitmaps and its binary resources (menu
// templates, tool bar button lists). Windows programs carry them inside the executable;
// here the program hands them over at start-up (texts and binary resources in code,
// bitmaps as BMP files it ships), and LoadStringA, LoadBitmapA and FindResourceA
// (Shell.h) read them.
//
// Threads: any; setting a table while another thread loads from it is safe.

#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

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

// A binary resource by type (RT_MENU, RT_TOOLBAR) and id, its bytes in the layout Windows
// gives that type.
struct DataResource {
  UINT type;
  UINT id;
  std::span<const BYTE> bytes;
};

class ResourceTable {
 public:
  static ResourceTable& Instance();

  // Replace the whole table; a later entry with the same id wins.
  void SetStrings(std::span<const StringResource> strings);
  void SetBitmaps(std::span<const BitmapResource> bitmaps);
  // The bytes are copied. Pointers handed out for the earlier table go with it.
  void SetData(std::span<const DataResource> data);

  std::optional<std::string> String(UINT id) const;
  std::optional<std::string> BitmapPath(UINT id) const;
  // The bytes of a binary resource (null when there is none); they stay until SetData.
  const std::vector<BYTE>* Data(UINT type, UINT id) const;

 private:
  ResourceTable() = default;

  mutable std::mutex lock_;
  std::map<UINT, std::string> strings_;
  std::map<UINT, std::string> bitmaps_;
  std::map<std::pair<UINT, UINT>, std::vector<BYTE>> data_;
};

// Shorthands for start-up.
inline void SetStringTable(std::span<const StringResource> strings) { ResourceTable::Instance().SetStrings(strings); }
inline void SetBitmapResources(std::span<const BitmapResource> bitmaps) {
  ResourceTable::Instance().SetBitmaps(bitmaps);
}
inline void SetDataResources(std::span<const DataResource> data) { ResourceTable::Instance().SetData(data); }

}  // namespace platform
