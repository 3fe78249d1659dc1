#pragma once
// VField::VFVector3iT: the built-in type "VFVector3iType": a 3-component vector of integers.
//
// Threads: the typed-variable system is used by one thread at a time.

#include "framework/VFCompoundT.h"

namespace VField {

class VFVector3iT : public VFCompoundT<VFVector3iT> {
 public:
  static constexpr const char* kRegisteredName = "VFVector3iType";
  static constexpr const char* kDescription = "3维整数向量类型";

  explicit VFVector3iT(const MTS::_String& name, VFTypeBase* parent = nullptr, int noRegister = 0)
      : VFCompoundT(name, parent, noRegister) {}

  static void AddMembers(VFTypeBase& type) {
    Member(type, "x", "VFIntType");
    Member(type, "y", "VFIntType");
    Member(type, "z", "VFIntType");
  }
};

}  // namespace VField
