#pragma once
// VField::VFVector4T: the built-in type "VFVector4Type": a 4-component vector of floats.
//
// Threads: the typed-variable system is used by one thread at a time.

#include "framework/VFCompoundT.h"

namespace VField {

class VFVector4T : public VFCompoundT<VFVector4T> {
 public:
  static constexpr const char* kRegisteredName = "VFVector4Type";
  static constexpr const char* kDescription = "4维向量类型";

  explicit VFVector4T(const MTS::_String& name, VFTypeBase* parent = nullptr, int noRegister = 0)
      : VFCompoundT(name, parent, noRegister) {}

  static void AddMembers(VFTypeBase& type) {
    Member(type, "x", "VFFloatType");
    Member(type, "y", "VFFloatType");
    Member(type, "z", "VFFloatType");
    Member(type, "w", "VFFloatType");
  }
};

}  // namespace VField
