#pragma once
// VField::VFVector2T: the built-in type "VFVector2Type": a 2-component vector of floats.
//
// Threads: the typed-variable system is used by one thread at a time.

#include "framework/VFCompoundT.h"

namespace VField {

class VFVector2T : public VFCompoundT<VFVector2T> {
 public:
  static constexpr const char* kRegisteredName = "VFVector2Type";
  static constexpr const char* kDescription = "2维向量类型";

  explicit VFVector2T(const MTS::_String& name, VFTypeBase* parent = nullptr, int noRegister = 0)
      : VFCompoundT(name, parent, noRegister) {}

  static void AddMembers(VFTypeBase& type) {
    Member(type, "x", "VFFloatType");
    Member(type, "y", "VFFloatType");
  }
};

}  // namespace VField
