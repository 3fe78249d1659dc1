#pragma once
// VFVarRef: the result of a path lookup: the variable found (null when the path does not
// resolve) and the base address of the instance that holds a relative variable's value
// (null for an owning variable), plus two words filled by member lookups and carried
// unchanged. The typed getters leave the caller's output untouched for an empty
// reference, so a caller's default survives a missing key.
//
// FindVarByPath resolves paths such as UIRes[大厅UI][滚动字].Text or
// 游戏["GameSetting"].LastSelect: the first name is a global variable; [n] takes the
// element at a 0-based position of a list, [key] and ["key"] the element stored under a
// key (on a value that is not a list: the member of that name), .name a member.
//
// Threads: the typed-variable system is used by one thread at a time.

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "base/String.h"
#include "framework/VFTypeBase.h"
#include "framework/VFVarBase.h"

namespace VField {

struct VFVarRef {
  VFVarBase* Var = nullptr;
  void* Base = nullptr;
  std::uintptr_t Extra1 = 0;
  std::uintptr_t Extra2 = 0;

  bool IsEmpty() const { return Var == nullptr; }

  // Copies the value into out in out's width. At most the referenced type's value size is
  // copied: bytes of out beyond it keep the caller's values. A text is assigned, and only
  // from a value that starts with a text.
  template <class T>
  void GetValue(T& out) const {
    if (!Var) return;
    VFTypeBase* type = Var->GetType();
    void* address = Var->GetValueAt(Base);
    if (!type || !address) return;
    if constexpr (std::is_same_v<T, MTS::_String>) {
      if (type->HoldsTextFirst()) out = *static_cast<const MTS::_String*>(address);
    } else {
      static_assert(std::is_trivially_copyable_v<T>, "values are copied byte-wise");
      std::size_t bytes = sizeof(T);
      if (bytes > type->GetSize()) bytes = type->GetSize();
      std::memcpy(static_cast<void*>(&out), address, bytes);
    }
  }

  // Stores the value's address into out and returns it; null (out untouched) when the
  // reference is empty.
  template <class T>
  T* GetValuePointer(T*& out) const {
    if (!Var) return nullptr;
    out = static_cast<T*>(Var->GetValueAt(Base));
    return out;
  }

  // The value's address (for a list member: its keyed list of element variables); null
  // for an empty reference.
  void* GetValuePtr() const { return Var ? Var->GetValueAt(Base) : nullptr; }

  // The value's address without the empty test (callers test Var first).
  void* GetValueAddr() const { return Var->GetValueAt(Base); }
};

// The result of SplitNameKey: a segment written as a name with an optional key in brackets.
struct NameKeyParts {
  static constexpr std::uint8_t kNoKey = 0;
  static constexpr std::uint8_t kNameKey = 1;
  static constexpr std::uint8_t kNumberKey = 2;

  std::uint8_t kind = kNoKey;
  MTS::_String name;
  MTS::_String key;
};

VFVarRef FindVarByPath(const MTS::_String& path);
NameKeyParts SplitNameKey(const MTS::_String& text);

}  // namespace VField

using VField::FindVarByPath;
using VField::NameKeyParts;
using VField::SplitNameKey;
using VField::VFVarRef;
