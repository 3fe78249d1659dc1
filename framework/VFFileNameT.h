#pragma once
// VField::VFFileNameT: the built-in type "VFFileNameType": a file path with the member
// "FilterTypeID", the number of its file-extension filter, written as the quoted path,
// ", " and the number.
//
// Threads: the typed-variable system is used by one thread at a time.

#include "framework/VFTextT.h"

namespace VField {

class VFFileNameT : public VFTextT<VFFileNameT> {
 public:
  static constexpr const char* kRegisteredName = "VFFileNameType";
  static constexpr const char* kDescription = "文件名类型";

  explicit VFFileNameT(const MTS::_String& name, VFTypeBase* parent = nullptr, int noRegister = 0);
  ~VFFileNameT() override { ReleaseDefaultImage(); }

  int GetValueKind(void*, void*) override { return 1; }
  void ConstructValue(void* value, const void* source) override;
  void DestroyValue(void* value) override;
  // The path only: the destination keeps its FilterTypeID.
  void CopyValue(void* destination, const void* source) override;
  MTS::_String& ValueToText(void* value, MTS::_String& text, int flags) override;
  bool TextToValue(void* value, VFTextReader& splitter, bool first) override;
  MTS::_String& WriteValueBlock(void* value, VFVarBase* variable, MTS::_String& text, int* tabs) override;
  bool ReadValueBlock(void* value, VFVarBase* variable, VFTextReader& splitter, bool first) override;

  short* Filter(void* value);
};

}  // namespace VField
