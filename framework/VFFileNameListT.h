#pragma once
// VField::VFFileNameListT: the built-in type "VFFileNameListType": a list of file paths
// separated by ";" (an MTS::_StringMulCode at the start of the value) with the member
// "FilterTypeID", written as the quoted list text, ", " and the number.
//
// Threads: the typed-variable system is used by one thread at a time.

#include "base/StringMulCode.h"
#include "framework/VFBuiltInT.h"

namespace VField {

class VFFileNameListT : public VFBuiltInT<VFFileNameListT> {
 public:
  static constexpr const char* kRegisteredName = "VFFileNameListType";
  static constexpr const char* kDescription = "文件名类型";

  explicit VFFileNameListT(const MTS::_String& name, VFTypeBase* parent = nullptr, int noRegister = 0);
  ~VFFileNameListT() override { ReleaseDefaultImage(); }

  static MTS::_StringMulCode& Paths(void* value) { return *static_cast<MTS::_StringMulCode*>(value); }

  int GetValueKind(void*, void*) override { return 1; }
  void ConstructValue(void* value, const void* source) override;
  void DestroyValue(void* value) override;
  // The list text is shared, the separator taken when not empty; FilterTypeID stays.
  void CopyValue(void* destination, const void* source) override;
  MTS::_String& ValueToText(void* value, MTS::_String& text, int flags) override;
  bool TextToValue(void* value, VFTextReader& splitter, bool first) override;
  MTS::_String& WriteValueBlock(void* value, VFVarBase* variable, MTS::_String& text, int* tabs) override;
  bool ReadValueBlock(void* value, VFVarBase* variable, VFTextReader& splitter, bool first) override;
  bool ReadValueBlock2(void* value, VFVarBase* variable, VFTextReader& splitter, bool first) override;

 private:
  void* Filter(void* value);
  MTS::_String& Append(void* value, MTS::_String& text);
};

}  // namespace VField
