#pragma once
// VField::VFVector4iT: the built-in type "VFVector4iType": a 4-component vector of integers.
//
// Threads: the typed-variable system is used by one thread at a time.

#include "framework/VFCompoundT.h"

namespace VField {

class VFVector4iT : public VFCompoundT<VFVector4iT> {
 public:
  static constexpr const char* kRegisteredName = "VFVector4iType";
  static constexpr const char* kDescription = "4维整数向量类型";

  explicit VFVector4iT(const MTS::_String& name, VFTypeBase* parent = nullptr, int noRegister = 0)
      : VFCompoundT(name, parent, noRegister) {}

  static void AddMembers(VFTypeBase& type) {
    Member(type, "x", "VFIntType");
    Member(type, "y", "VFIntType");
    Member(type, "z", "VFIntType");
    Member(type, "w", "VFIntType");
  }
};

}  // namespace VField
