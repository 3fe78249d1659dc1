#pragma once
// VField::VFMyMatrixiT: the built-in type "VFMyMatrixiType": a scale-rotation-translation transform of integers.
//
// Threads: the typed-variable system is used by one thread at a time.

#include "framework/VFCompoundT.h"

namespace VField {

class VFMyMatrixiT : public VFCompoundT<VFMyMatrixiT> {
 public:
  static constexpr const char* kRegisteredName = "VFMyMatrixiType";
  static constexpr const char* kDescription = "整型SRT变换矩阵类型";

  explicit VFMyMatrixiT(const MTS::_String& name, VFTypeBase* parent = nullptr, int noRegister = 0)
      : VFCompoundT(name, parent, noRegister) {}

  // No one-line text: such values exist in text only as blocks.
  MTS::_String& ValueToText(void*, MTS::_String& text, int) override { return text; }
  bool TextToValue(void*, VFTextReader&, bool) override { return true; }

  static void AddMembers(VFTypeBase& type) {
    Member(type, "S", "VFVector3iType", "比例分量");
    Member(type, "R", "VFQuaternioniType", "旋转分量");
    Member(type, "T", "VFVector3iType", "位移分量");
  }
};

}  // namespace VField
