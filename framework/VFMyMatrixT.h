#pragma once
// VField::VFMyMatrixT: the built-in type "VFMyMatrixType": a scale-rotation-translation transform of floats.
//
// Threads: the typed-variable system is used by one thread at a time.

#include "framework/VFCompoundT.h"

namespace VField {

class VFMyMatrixT : public VFCompoundT<VFMyMatrixT> {
 public:
  static constexpr const char* kRegisteredName = "VFMyMatrixType";
  static constexpr const char* kDescription = "SRT三分量变换矩阵类型";

  explicit VFMyMatrixT(const MTS::_String& name, VFTypeBase* parent = nullptr, int noRegister = 0)
      : VFCompoundT(name, parent, noRegister) {}

  // No one-line text: such values exist in text only as blocks.
  MTS::_String& ValueToText(void*, MTS::_String& text, int) override { return text; }
  bool TextToValue(void*, VFTextReader&, bool) override { return true; }

  static void AddMembers(VFTypeBase& type) {
    Member(type, "S", "VFVector3Type", "比例分量");
    Member(type, "R", "VFQuaternionType", "旋转分量");
    Member(type, "T", "VFVector3Type", "位移分量");
  }
};

}  // namespace VField
