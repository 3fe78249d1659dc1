#pragma once
// VField::VFQuaternionT: the built-in type "VFQuaternionType": a quaternion of floats.
//
// Threads: the typed-variable system is used by one thread at a time.

#include "framework/VFCompoundT.h"

namespace VField {

class VFQuaternionT : public VFCompoundT<VFQuaternionT> {
 public:
  static constexpr const char* kRegisteredName = "VFQuaternionType";
  static constexpr const char* kDescription = "四元数类型";

  explicit VFQuaternionT(const MTS::_String& name, VFTypeBase* parent = nullptr, int noRegister = 0)
      : VFCompoundT(name, parent, noRegister) {}

  static void AddMembers(VFTypeBase& type) {
    Member(type, "x", "VFFloatType");
    Member(type, "y", "VFFloatType");
    Member(type, "z", "VFFloatType");
    Member(type, "w", "VFFloatType");
  }
};

}  // namespace VField
