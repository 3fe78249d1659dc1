// The Reg*A calls over the Registry: a table of opened keys (root, path, access).

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "platform/shell/Shell.h"

namespace {

using platform::Registry;

// A handle stands for a location by name plus the rights asked for. It holds no link into the
// Registry, so later calls look the key up again by root and path.
struct OpenKey {
  Registry::Root root;
  Registry::Path path;
  REGSAM access;
};

// Maps handles to OpenKey records behind one lock. Get returns a copy, so the lock is released
// before a caller goes on to the Registry, and another thread closing the handle meanwhile does
// not disturb the record in use.
class KeyTable {
 public:
  static KeyTable& Instance() {
    static KeyTable* table = new KeyTable;  // never destroyed: keys may be closed at exit
    return *table;
  }

  HKEY Add(OpenKey key) {
    std::lock_guard<std::mutex> guard(lock_);
    // Ids count up from a value no predefined key uses and are never reused, so a closed
    // key's handle stays invalid.
    const ULONG_PTR id = next_++;
    keys_.emplace(id, std::move(key));
    return reinterpret_cast<HKEY>(id);
  }

  bool Remove(HKEY key) {
    std::lock_guard<std::mutex> guard(lock_);
    return keys_.erase(reinterpret_cast<ULONG_PTR>(key)) != 0;
  }

  std::optional<OpenKey> Get(HKEY key) const {
    // The predefined keys are matched first and need no table entry. The loop index doubles as the
    // Root value: 0x80000001, HKEY_CURRENT_USER, gives i = 1 and Root 1, so the Root enumerators
    // must stay in the order of the handle numbers. The empty path means the root itself.
    for (int i = 0; i < 4; ++i)
      if (key == PredefinedKey(static_cast<LONG>(0x80000000u + i)))
        return OpenKey{static_cast<Registry::Root>(i), {}, KEY_ALL_ACCESS};
    std::lock_guard<std::mutex> guard(lock_);
    auto it = keys_.find(reinterpret_cast<ULONG_PTR>(key));
    if (it == keys_.end()) return std::nullopt;
    return it->second;
  }

 private:
  mutable std::mutex lock_;
  std::unordered_map<ULONG_PTR, OpenKey> keys_;
  ULONG_PTR next_ = 0x1000;
};

// Must cover the same four keys as KeyTable::Get. A root known there but not here would send
// RegCloseKey to the table, where it has no entry, and the close would fail.
bool IsPredefined(HKEY key) {
  for (int i = 0; i < 4; ++i)
    if (key == PredefinedKey(static_cast<LONG>(0x80000000u + i))) return true;
  return false;
}

// Works on a copy of base, so the parent's path is unchanged. SplitKeyPath drops empty components:
// "\App\" and "App" lead to the same key, and a null or empty subKey gives base again.
Registry::Path Join(const Registry::Path& base, const char* subKey) {
  Registry::Path path = base;
  if (subKey)
    for (std::string& part : platform::RegistryFile::SplitKeyPath(subKey)) path.push_back(std::move(part));
  return path;
}

// The default value goes by the empty name, so null and "" select the same value.
std::string NameOf(const char* valueName) { return valueName ? valueName : ""; }

// Copies data to a caller's buffer with the Windows size protocol.
LSTATUS CopyOut(const std::vector<BYTE>& data, BYTE* buffer, DWORD* size) {
  if (!size) return buffer ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
  const DWORD needed = static_cast<DWORD>(data.size());
  if (!buffer) {
    *size = needed;
    return ERROR_SUCCESS;
  }
  // With four bytes of data, a size of 3 gives ERROR_MORE_DATA, sets the size to 4 and leaves the
  // buffer untouched; a size of 10 copies four bytes and also sets the size to 4.
  if (*size < needed) {
    *size = needed;
    return ERROR_MORE_DATA;
  }
  if (needed) std::memcpy(buffer, data.data(), needed);
  *size = needed;
  return ERROR_SUCCESS;
}

// Shared body of the open and create calls. The access asked for is stored with the new handle and
// tested by later calls; the parent's own access matters here just for creating a missing subkey.
LSTATUS OpenSubKey(HKEY key, const char* subKey, REGSAM access, PHKEY result, bool create, DWORD* disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  std::optional<OpenKey> parent = KeyTable::Instance().Get(key);
  if (!parent) return ERROR_INVALID_HANDLE;
  Registry::Path path = Join(parent->path, subKey);
  Registry& registry = Registry::Instance();
  if (create) {
    // Existence is read before creating, since afterwards a new key could not be told from an old
    // one for the disposition. A key that exists opens even when the parent lacks
    // KEY_CREATE_SUB_KEY.
    const bool exists = registry.KeyExists(parent->root, path);
    if (!exists && !(parent->access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
    if (!exists) registry.CreateKey(parent->root, path);
    if (disposition) *disposition = exists ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
  } else if (!registry.KeyExists(parent->root, path)) {
    return ERROR_FILE_NOT_FOUND;
  }
  *result = KeyTable::Instance().Add(OpenKey{parent->root, std::move(path), access});
  return ERROR_SUCCESS;
}

}  // namespace

LSTATUS RegOpenKeyExA(HKEY key, const char* subKey, DWORD, REGSAM access, PHKEY result) {
  return OpenSubKey(key, subKey, access, result, false, nullptr);
}

LSTATUS RegOpenKeyA(HKEY key, const char* subKey, PHKEY result) {
  return OpenSubKey(key, subKey, KEY_ALL_ACCESS, result, false, nullptr);
}

LSTATUS RegCreateKeyExA(HKEY key, const char* subKey, DWORD, char*, DWORD, REGSAM access, void*, PHKEY result,
                        DWORD* disposition) {
  return OpenSubKey(key, subKey, access, result, true, disposition);
}

LSTATUS RegCloseKey(HKEY key) {
  if (IsPredefined(key)) return ERROR_SUCCESS;
  return KeyTable::Instance().Remove(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegQueryValueExA(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data,
                         DWORD* dataSize) {
  if (reserved) return ERROR_INVALID_PARAMETER;
  std::optional<OpenKey> open = KeyTable::Instance().Get(key);
  if (!open) return ERROR_INVALID_HANDLE;
  if (!(open->access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  std::optional<Registry::Value> value = Registry::Instance().FindValue(open->root, open->path, NameOf(valueName));
  if (!value) return ERROR_FILE_NOT_FOUND;
  // Set before the copy, so a caller that asks for the size with a null buffer, or gets
  // ERROR_MORE_DATA, still learns the type.
  if (type) *type = value->type;
  return CopyOut(value->data, data, dataSize);
}

LSTATUS RegQueryValueA(HKEY key, const char* subKey, char* data, LONG* dataSize) {
  std::optional<OpenKey> open = KeyTable::Instance().Get(key);
  if (!open) return ERROR_INVALID_HANDLE;
  if (!(open->access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  const Registry::Path path = Join(open->path, subKey);
  std::optional<Registry::Value> value = Registry::Instance().FindValue(open->root, path, "");
  if (!value) return ERROR_FILE_NOT_FOUND;
  if (value->type != REG_SZ && value->type != REG_EXPAND_SZ) return ERROR_INVALID_DATA;
  // The size is signed here but CopyOut takes a DWORD: -1 would turn into 4294967295 and pass for
  // an enormous buffer.
  if (dataSize && *dataSize < 0) return ERROR_INVALID_PARAMETER;
  DWORD size = dataSize ? static_cast<DWORD>(*dataSize) : 0;
  const LSTATUS status = CopyOut(value->data, reinterpret_cast<BYTE*>(data), dataSize ? &size : nullptr);
  if (dataSize) *dataSize = static_cast<LONG>(size);
  return status;
}

LSTATUS RegQueryInfoKeyA(HKEY key, char* className, DWORD* classSize, DWORD* reserved, DWORD* subKeys,
                         DWORD* maxSubKeyLength, DWORD* maxClassLength, DWORD* values, DWORD* maxValueNameLength,
                         DWORD* maxValueLength, DWORD* securityDescriptor, FILETIME* lastWriteTime) {
  if (reserved) return ERROR_INVALID_PARAMETER;
  std::optional<OpenKey> open = KeyTable::Instance().Get(key);
  if (!open) return ERROR_INVALID_HANDLE;
  if (!(open->access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  Registry& registry = Registry::Instance();
  if (!registry.KeyExists(open->root, open->path)) return ERROR_FILE_NOT_FOUND;
  if (className) {
    if (!classSize || *classSize == 0) return ERROR_MORE_DATA;
    className[0] = '\0';
  }
  if (classSize) *classSize = 0;
  const std::vector<std::string> names = registry.SubkeyNames(open->root, open->path);
  const std::vector<Registry::Value> all = registry.Values(open->root, open->path);
  DWORD longestKey = 0, longestName = 0, longestData = 0;
  for (const std::string& n : names) longestKey = std::max<DWORD>(longestKey, static_cast<DWORD>(n.size()));
  // A value "Size" holding the text "ab" counts 4 for its name, without a NUL, and 3 for its data,
  // where the NUL is part of the stored bytes.
  for (const Registry::Value& v : all) {
    longestName = std::max<DWORD>(longestName, static_cast<DWORD>(v.name.size()));
    longestData = std::max<DWORD>(longestData, static_cast<DWORD>(v.data.size()));
  }
  if (subKeys) *subKeys = static_cast<DWORD>(names.size());
  if (maxSubKeyLength) *maxSubKeyLength = longestKey;
  if (maxClassLength) *maxClassLength = 0;
  if (values) *values = static_cast<DWORD>(all.size());
  if (maxValueNameLength) *maxValueNameLength = longestName;
  if (maxValueLength) *maxValueLength = longestData;
  if (securityDescriptor) *securityDescriptor = 0;
  if (lastWriteTime) *lastWriteTime = FILETIME{0, 0};
  return ERROR_SUCCESS;
}

LSTATUS RegEnumValueA(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* dataSize) {
  if (reserved || !name || !nameSize) return ERROR_INVALID_PARAMETER;
  std::optional<OpenKey> open = KeyTable::Instance().Get(key);
  if (!open) return ERROR_INVALID_HANDLE;
  if (!(open->access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  const std::vector<Registry::Value> all = Registry::Instance().Values(open->root, open->path);
  if (index >= all.size()) return ERROR_NO_MORE_ITEMS;
  const Registry::Value& value = all[index];
  // The name needs room for its NUL as well: "Size" is refused with a nameSize of 4 and fits with
  // 5, which then comes back as 4.
  if (*nameSize <= value.name.size()) return ERROR_MORE_DATA;
  std::memcpy(name, value.name.c_str(), value.name.size() + 1);
  *nameSize = static_cast<DWORD>(value.name.size());
  if (type) *type = value.type;
  return CopyOut(value.data, data, dataSize);
}

LSTATUS RegSetValueExA(HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data,
                       DWORD dataSize) {
  if (reserved || (!data && dataSize)) return ERROR_INVALID_PARAMETER;
  std::optional<OpenKey> open = KeyTable::Instance().Get(key);
  if (!open) return ERROR_INVALID_HANDLE;
  if (!(open->access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  Registry::Value value{NameOf(valueName), type, {}};
  if (data) value.data.assign(data, data + dataSize);
  // Texts are stored with exactly one NUL, at the end, whatever the caller counted in dataSize.
  // The bytes "ab" without a NUL and "ab\0cd" both become "ab\0", and a null data pointer gives
  // the empty text, a single NUL.
  if (type == REG_SZ || type == REG_EXPAND_SZ) {
    const auto nul = std::find(value.data.begin(), value.data.end(), BYTE{0});
    value.data.erase(nul, value.data.end());
    value.data.push_back(0);
  }
  if (!Registry::Instance().KeyExists(open->root, open->path)) return ERROR_FILE_NOT_FOUND;
  return Registry::Instance().SetValue(open->root, open->path, std::move(value)) ? ERROR_SUCCESS
                                                                                  : ERROR_REGISTRY_IO_FAILED;
}

namespace platform {

// Returns null when there is no key path or the key cannot be opened or created. Otherwise the
// handle belongs to the caller, who closes it with RegCloseKey.
HKEY OpenAppRegistryKey() {
  const std::string path = AppRegistryKeyPath();
  if (path.empty()) return nullptr;
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                      &key, nullptr) != ERROR_SUCCESS)
    return nullptr;
  return key;
}

}  // namespace platform
