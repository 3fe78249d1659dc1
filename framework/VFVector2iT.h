#pragma once
// VField::VFVector2iT: the built-in type "VFVector2iType": a 2-component vector of integers.
//
// Threads: the typed-variable system is used by one thread at a time.

#include "framework/VFCompoundT.h"

namespace VField {

class VFVector2iT : public VFCompoundT<VFVector2iT> {
 public:
  static constexpr const char* kRegisteredName = "VFVector2iType";
  static constexpr const char* kDescription = "2维整数向量类型";

  explicit VFVector2iT(const MTS::_String& name, VFTypeBase* parent = nullptr, int noRegister = 0)
      : VFCompoundT(name, parent, noRegister) {}

  static void AddMembers(VFTypeBase& type) {
    Member(type, "x", "VFIntType");
    Member(type, "y", "VFIntType");
  }
};

}  // namespace VField
