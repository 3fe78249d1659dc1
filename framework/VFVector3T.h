#pragma once
// VField::VFVector3T: the built-in type "VFVector3Type": a 3-component vector of floats.
//
// Threads: the typed-variable system is used by one thread at a time.

#include "framework/VFCompoundT.h"

namespace VField {

class VFVector3T : public VFCompoundT<VFVector3T> {
 public:
  static constexpr const char* kRegisteredName = "VFVector3Type";
  static constexpr const char* kDescription = "3维向量类型";

  explicit VFVector3T(const MTS::_String& name, VFTypeBase* parent = nullptr, int noRegister = 0)
      : VFCompoundT(name, parent, noRegister) {}

  static void AddMembers(VFTypeBase& type) {
    Member(type, "x", "VFFloatType");
    Member(type, "y", "VFFloatType");
    Member(type, "z", "VFFloatType");
  }
};

}  // namespace VField
