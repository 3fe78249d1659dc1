#pragma once
// VField::VFClassTypePointT: the built-in type "VFClassTypePointType": a reference to a
// type, written as the type's name and read by looking the name up (an unknown name gives
// the null type). A value counts as a user of the type it refers to, so a type built from
// definitions outlives the values that name it.
//
// Threads: the typed-variable system is used by one thread at a time.

#include "framework/VFBuiltInT.h"

namespace VField {

class VFClassTypePointT : public VFBuiltInT<VFClassTypePointT> {
 public:
  static constexpr const char* kRegisteredName = "VFClassTypePointType";
  static constexpr const char* kDescription = "类的代理类类型，保存和访问的是脚本类，缺省为：VFNULLType";

  explicit VFClassTypePointT(const MTS::_String& name, VFTypeBase* parent = nullptr, int noRegister = 0);
  ~VFClassTypePointT() override { ReleaseDefaultImage(); }

  int GetValueKind(void*, void*) override { return 1; }
  void ConstructValue(void* value, const void* source) override;
  void DestroyValue(void* value) override;
  void CopyValue(void* destination, const void* source) override;
  MTS::_String& ValueToText(void* value, MTS::_String& text, int flags) override;
  bool TextToValue(void* value, VFTextReader& splitter, bool first) override;
  MTS::_String& WriteValueBlock(void* value, VFVarBase* variable, MTS::_String& text, int* tabs) override;
  bool ReadValueBlock(void* value, VFVarBase* variable, VFTextReader& splitter, bool first) override;
  bool ReadValueBlock2(void* value, VFVarBase* variable, VFTextReader& splitter, bool first) override;

  static VFTypeBase* Load(const void* value);
  // Replaces the referenced type, keeping the types' counts of their users.
  static void Assign(void* value, VFTypeBase* type);
};

}  // namespace VField
