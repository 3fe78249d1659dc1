#pragma once
// VField::VFNameTable: values by name with the system's name comparison (ASCII letters
// fold, double-byte characters compare exactly, a name ends at a NUL byte), hashed so that a lookup, an insertion
// and the removal of one entry cost O(1). Several entries may share a name.
//
// The case switch MTS::g_StringCaseSensitive is read when names are hashed; it is never
// changed while a table holds entries.
//
// Threads: one thread at a time per table.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/String.h"
#include "framework/GbkText.h"

namespace VField {

template <class V>
class VFNameTable {
 public:
  V Find(std::string_view name) const {
    auto found = entries_.find(name);
    return found == entries_.end() ? V{} : found->second;
  }
  // The table keeps a copy of the name (which shares its text).
  void Insert(const MTS::_String& name, V value) { entries_.emplace(name, value); }
  // Removes the entry of this value under the name; false when there is none.
  bool Erase(std::string_view name, V value) {
    auto [first, last] = entries_.equal_range(name);
    for (auto it = first; it != last; ++it) {
      if (it->second == value) {
        entries_.erase(it);
        return true;
      }
    }
    return false;
  }
  // Removes an entry of the name; *erased receives its value.
  bool EraseFirst(std::string_view name, V* erased) {
    auto found = entries_.find(name);
    if (found == entries_.end()) return false;
    *erased = found->second;
    entries_.erase(found);
    return true;
  }
  // Removes the entry of this value under whatever name it is kept.
  bool EraseValue(V value) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->second == value) {
        entries_.erase(it);
        return true;
      }
    }
    return false;
  }
  template <class F>
  void ForEach(F visit) const {
    for (const auto& entry : entries_) visit(entry.first, entry.second);
  }
  std::size_t Size() const { return entries_.size(); }
  void Clear() { entries_.clear(); }

  static std::string_view View(const MTS::_String& text) {
    return std::string_view(text.GetString(), static_cast<std::size_t>(text.GetLength()));
  }
  // A name ends at its first NUL byte, as it does for every comparison of MTS::_String
  // (the type tree orders names that way): two names that differ only after a NUL are
  // one name here too.
  static std::string_view Extent(std::string_view name) {
    const std::size_t nul = name.find('\0');
    return nul == std::string_view::npos ? name : name.substr(0, nul);
  }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(const MTS::_String& name) const { return (*this)(View(name)); }
    std::size_t operator()(std::string_view name) const {
      name = Extent(name);
      std::size_t hash = 14695981039346656037ull;
      const bool fold = !MTS::g_StringCaseSensitive;
      for (std::size_t i = 0; i < name.size();) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (IsDBCSLeadByte(c) && i + 1 < name.size()) {
          hash = (hash ^ c) * 1099511628211ull;
          hash = (hash ^ static_cast<unsigned char>(name[i + 1])) * 1099511628211ull;
          i += 2;
          continue;
        }
        if (fold && c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
        hash = (hash ^ c) * 1099511628211ull;
        ++i;
      }
      return hash;
    }
  };
  struct Equal {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
      a = Extent(a);
      b = Extent(b);
      return gbk::EqualNames(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()));
    }
    bool operator()(const MTS::_String& a, const MTS::_String& b) const { return (*this)(View(a), View(b)); }
    bool operator()(const MTS::_String& a, std::string_view b) const { return (*this)(View(a), b); }
    bool operator()(std::string_view a, const MTS::_String& b) const { return (*this)(a, View(b)); }
  };

  std::unordered_multimap<MTS::_String, V, Hash, Equal> entries_;
};

}  // namespace VField
