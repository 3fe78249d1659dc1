#pragma once
// VField::VFLoadClassT: the built-in type "VFLoadClassType": a record naming a file of
// type definitions (members Name, Comment, TypeFile). Reading a value loads its TypeFile
// with LoadTypeFile, which first removes every type built from definitions; a file that
// cannot be loaded makes the reading fail, and so does a value read while a definition
// is compiled (a member's default), which loads nothing.
//
// Threads: the typed-variable system is used by one thread at a time.

#include "framework/VFCompoundT.h"

namespace VField {

class VFLoadClassT : public VFCompoundT<VFLoadClassT> {
 public:
  static constexpr const char* kRegisteredName = "VFLoadClassType";
  static constexpr const char* kDescription = "脚本自定义类型的文件类";

  explicit VFLoadClassT(const MTS::_String& name, VFTypeBase* parent = nullptr, int noRegister = 0)
      : VFCompoundT(name, parent, noRegister) {}

  bool TextToValue(void* value, VFTextReader& splitter, bool first) override;
  bool ReadValueBlock(void* value, VFVarBase* variable, VFTextReader& splitter, bool first) override;

  static void AddMembers(VFTypeBase& type);

 private:
  bool LoadTypes(void* value);
};

}  // namespace VField
