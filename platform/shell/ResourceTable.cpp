/*
 * Keeps the program's strings, bitmap paths and binary resources in maps, and answers the Windows
 * resource calls from them. A Set call builds its new map first and moves it in under the lock, so
 * a lookup meets the old table or the new one, not a mixture. Strings and paths go out as copies.
 * Binary data goes out as a pointer to the map's own vector, which FindResourceA returns as the
 * HRSRC and which LoadResource, LockResource and SizeofResource take back.
 */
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
  // An entry with null text is passed over: its id stays without text, or keeps the text of an
  // earlier entry.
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

void ResourceTable::SetData(std::span<const DataResource> data) {
  std::map<std::pair<UINT, UINT>, std::vector<BYTE>> table;
  for (const DataResource& d : data) table[{d.type, d.id}] = std::vector<BYTE>(d.bytes.begin(), d.bytes.end());
  std::lock_guard<std::mutex> guard(lock_);
  data_ = std::move(table);
}

const std::vector<BYTE>* ResourceTable::Data(UINT type, UINT id) const {
  std::lock_guard<std::mutex> guard(lock_);
  auto it = data_.find({type, id});
  return it == data_.end() ? nullptr : &it->second;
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
  // With three double-byte characters, six bytes, a size of 4 leaves room for 3: the second
  // character would need 4, so n stops at 2 and the call returns 2. A size of 5 takes two
  // characters and returns 4.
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
  // Width and height 0 ask for the image's own size. The path is a copy, so the table's lock is
  // not held while the file is read.
  return static_cast<HBITMAP>(LoadImageA(nullptr, path->c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
}

HRSRC FindResourceA(HMODULE, const char* name, const char* type) {
  if (!IS_INTRESOURCE(name) || !IS_INTRESOURCE(type)) return nullptr;
  const auto id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name));
  const auto kind = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(type));
  return reinterpret_cast<HRSRC>(const_cast<std::vector<BYTE>*>(platform::ResourceTable::Instance().Data(kind, id)));
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) { return reinterpret_cast<HGLOBAL>(resource); }

// An empty resource gives null, just as a null handle does. Otherwise the pointer leads straight
// into the table's bytes, so writing through it would change the resource for later readers.
void* LockResource(HGLOBAL loaded) {
  auto* bytes = reinterpret_cast<std::vector<BYTE>*>(loaded);
  return bytes && !bytes->empty() ? bytes->data() : nullptr;
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
  auto* bytes = reinterpret_cast<std::vector<BYTE>*>(resource);
  return bytes ? static_cast<DWORD>(bytes->size()) : 0;
}
