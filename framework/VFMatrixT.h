#pragma once
// VField::VFMatrixT: the built-in type "VFMatrixType": a 4x4 matrix of float rows.
//
// Threads: the typed-variable system is used by one thread at a time.

#include "framework/VFCompoundT.h"

namespace VField {

class VFMatrixT : public VFCompoundT<VFMatrixT> {
 public:
  static constexpr const char* kRegisteredName = "VFMatrixType";
  static constexpr const char* kDescription = "4X4变换矩阵类型";

  explicit VFMatrixT(const MTS::_String& name, VFTypeBase* parent = nullptr, int noRegister = 0)
      : VFCompoundT(name, parent, noRegister) {}

  // No one-line text: such values exist in text only as blocks.
  MTS::_String& ValueToText(void*, MTS::_String& text, int) override { return text; }
  bool TextToValue(void*, VFTextReader&, bool) override { return true; }

  static void AddMembers(VFTypeBase& type) {
    Member(type, "m1", "VFVector4Type");
    Member(type, "m2", "VFVector4Type");
    Member(type, "m3", "VFVector4Type");
    Member(type, "m4", "VFVector4Type");
  }
};

}  // namespace VField
