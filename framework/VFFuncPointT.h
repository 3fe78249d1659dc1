#pragma once
// VField::VFFuncPointT: the built-in type "VFFuncPointType": a function address. As the
// raw pointer type it never travels through text; its copy stores the source argument
// itself (callers pass the function's address, not another value's).
//
// Threads: the typed-variable system is used by one thread at a time.

#include "framework/VFBuiltInT.h"

namespace VField {

class VFFuncPointT : public VFBuiltInT<VFFuncPointT> {
 public:
  static constexpr const char* kRegisteredName = "VFFuncPointType";
  static constexpr const char* kDescription = "指针类型，可以使任何指针类型";

  explicit VFFuncPointT(const MTS::_String& name, VFTypeBase* parent = nullptr, int noRegister = 0);
  ~VFFuncPointT() override { ReleaseDefaultImage(); }

  void ConstructValue(void* value, const void* source) override;
  void DestroyValue(void*) override {}
  void CopyValue(void* destination, const void* source) override;
  MTS::_String& ValueToText(void*, MTS::_String& text, int) override { return text; }
  bool TextToValue(void*, VFTextReader&, bool) override { return true; }
  MTS::_String& WriteValueBlock(void*, VFVarBase*, MTS::_String& text, int*) override { return text; }
  bool ReadValueBlock(void*, VFVarBase*, VFTextReader&, bool) override { return true; }
  bool ReadValueBlock2(void*, VFVarBase*, VFTextReader&, bool) override { return true; }
};

}  // namespace VField
