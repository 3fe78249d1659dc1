#pragma once
// VField::VFClassPointT: the built-in type "VFClassPointType": a raw pointer. It never
// travels through text: it prints "(指针类)" in one line, writes nothing in a block and
// reads nothing (the cursor stays; a block reader drops the rest of the line).
//
// Threads: the typed-variable system is used by one thread at a time.

#include "framework/VFBuiltInT.h"

namespace VField {

class VFClassPointT : public VFBuiltInT<VFClassPointT> {
 public:
  static constexpr const char* kRegisteredName = "VFClassPointType";
  static constexpr const char* kDescription = "指针类型，可以使任何指针类型";

  explicit VFClassPointT(const MTS::_String& name, VFTypeBase* parent = nullptr, int noRegister = 0);
  ~VFClassPointT() override { ReleaseDefaultImage(); }

  void ConstructValue(void* value, const void* source) override;
  void DestroyValue(void*) override {}
  void CopyValue(void* destination, const void* source) override;
  MTS::_String& ValueToText(void* value, MTS::_String& text, int flags) override;
  bool TextToValue(void*, VFTextReader&, bool) override { return true; }
  MTS::_String& WriteValueBlock(void*, VFVarBase*, MTS::_String& text, int*) override { return text; }
  bool ReadValueBlock(void*, VFVarBase*, VFTextReader&, bool) override { return true; }
  bool ReadValueBlock2(void*, VFVarBase*, VFTextReader&, bool) override { return true; }

  static void* Load(const void* value);
  static void Store(void* value, void* pointer);
};

}  // namespace VField
