#pragma once
// VField::VFQuaternioniT: the built-in type "VFQuaternioniType": a quaternion of integers.
//
// Threads: the typed-variable system is used by one thread at a time.

#include "framework/VFCompoundT.h"

namespace VField {

class VFQuaternioniT : public VFCompoundT<VFQuaternioniT> {
 public:
  static constexpr const char* kRegisteredName = "VFQuaternioniType";
  static constexpr const char* kDescription = "整型四元数类型";

  explicit VFQuaternioniT(const MTS::_String& name, VFTypeBase* parent = nullptr, int noRegister = 0)
      : VFCompoundT(name, parent, noRegister) {}

  static void AddMembers(VFTypeBase& type) {
    Member(type, "x", "VFIntType");
    Member(type, "y", "VFIntType");
    Member(type, "z", "VFIntType");
    Member(type, "w", "VFIntType");
  }
};

}  // namespace VField
