#include "platform/shell/ResourceTable.h"

#include <cstring>

#include "platform/gdi/Gdi.h"
#include "platform/kernel/Dbcs.h"
#include "platform/shell/Shell.h"
#include "platform/user/UserTypes.h"

namespace platform {

ResourceTable& ResourceTable::Instance() {
  static ResourceTable* table = new ResourceTable;  // never destroyed: read until exit
  return *table;
}

void ResourceTable::SetStrings(std::span<const StringResource> strings) {
  std::map<UINT, std::string> table;
  for (const StringResource& s : strings)
    if (s.text) table[s.id] = s.text;
  std::lock_guard<std::mutex> guard(lock_);
  strings_ = std::move(table);
}

void ResourceTable::SetBitmaps(std::span<const BitmapResource> bitmaps) {
  std::map<UINT, std::string> table;
  for (const BitmapResource& b : bitmaps)
    if (b.path) table[b.id] = b.path;
  std::lock_guard<std::mutex> guard(lock_);
  bitmaps_ = std::move(table);
}

std::optional<std::string> ResourceTable::String(UINT id) const {
  std::lock_guard<std::mutex> guard(lock_);
  auto it = strings_.find(id);
  if (it == strings_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> ResourceTable::BitmapPath(UINT id) const {
  std::lock_guard<std::mutex> guard(lock_);
  auto it = bitmaps_.find(id);
  if (it == bitmaps_.end()) return std::nullopt;
  return it->second;
}

}  // namespace platform

int LoadStringA(HINSTANCE, UINT id, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = '\0';
  const std::optional<std::string> text = platform::ResourceTable::Instance().String(id);
  if (!text) return 0;
  // Cut at a character boundary: a lead byte whose trail would not fit stays out.
  const std::size_t room = static_cast<std::size_t>(size) - 1;
  std::size_t n = 0;
  while (n < text->size()) {
    const bool pair = IsDBCSLeadByte(static_cast<unsigned char>((*text)[n])) && n + 1 < text->size();
    const std::size_t step = pair ? 2 : 1;
    if (n + step > room) break;
    n += step;
  }
  std::memcpy(buffer, text->data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

HBITMAP LoadBitmapA(HINSTANCE, const char* name) {
  if (!IS_INTRESOURCE(name)) return nullptr;
  const auto id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name));
  const std::optional<std::string> path = platform::ResourceTable::Instance().BitmapPath(id);
  if (!path) return nullptr;
  return static_cast<HBITMAP>(LoadImageA(nullptr, path->c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
}
