#pragma once
// VField::VFNullT: the built-in type "VFNullType", an empty placeholder that may stand for
// any other type. Its value is a pointer to a type that always refers to the
// process-wide unregistered instance named "VFNullType" (NullType()).
//
// Threads: the typed-variable system is used by one thread at a time.

#include "framework/VFBuiltInT.h"

namespace VField {

class VFNullT : public VFBuiltInT<VFNullT> {
 public:
  static constexpr const char* kRegisteredName = "VFNullType";
  static constexpr const char* kDescription = "空类型，可以被替换为其他任何类型";

  explicit VFNullT(const MTS::_String& name, VFTypeBase* parent = nullptr, int noRegister = 0);

  // The unregistered null type that every null value and empty type reference points to.
  static VFTypeBase* NullType();

  void ConstructValue(void* value, const void* source) override;
  void CopyValue(void* destination, const void* source) override;
  MTS::_String& ValueToText(void* value, MTS::_String& text, int flags) override;
  bool TextToValue(void* value, VFTextReader& splitter, bool first) override;
  MTS::_String& WriteValueBlock(void* value, VFVarBase* variable, MTS::_String& text, int* tabs) override;
  // The value form of a class without members: a block, whose lines are skipped.
  bool ReadValueBlock(void* value, VFVarBase* variable, VFTextReader& splitter, bool first) override;
  bool ReadValueBlock2(void* value, VFVarBase* variable, VFTextReader& splitter, bool first) override;

 private:
  static void StoreNull(void* value);
};

}  // namespace VField
