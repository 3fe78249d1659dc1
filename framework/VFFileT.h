#pragma once
// VField::VFFileT: the built-in type "VFFileType": a file object (MTLN::_FileClass) with
// the stored property "FileName"; setting FileName sets the file object's path. A copy
// takes the path only: an open stream is never shared between two values (each value
// closes only the stream it opened).
//
// Threads: the typed-variable system is used by one thread at a time.

#include "base/FileClass.h"
#include "framework/VFBuiltInT.h"

namespace VField {

class VFFileT : public VFBuiltInT<VFFileT> {
 public:
  static constexpr const char* kRegisteredName = "VFFileType";
  static constexpr const char* kDescription = "文件类型，包含类文件名和文件流信息";

  explicit VFFileT(const MTS::_String& name, VFTypeBase* parent = nullptr, int noRegister = 0);
  ~VFFileT() override { ReleaseDefaultImage(); }

  static MTLN::_FileClass& File(void* value) { return *static_cast<MTLN::_FileClass*>(value); }

  int GetValueKind(void*, void*) override { return 1; }
  void ConstructValue(void* value, const void* source) override;
  void DestroyValue(void* value) override;
  void CopyValue(void* destination, const void* source) override;
  MTS::_String& ValueToText(void* value, MTS::_String& text, int flags) override;
  MTS::_String& WriteValueBlock(void* value, VFVarBase* variable, MTS::_String& text, int* tabs) override;
  bool ReadValueBlock(void* value, VFVarBase* variable, VFTextReader& splitter, bool first) override;
  bool ReadValueBlock2(void* value, VFVarBase* variable, VFTextReader& splitter, bool first) override;

  static void* FileNameGetter(void* address, void* base);
  static void FileNameSetter(const void* source, void* address, void* base, VFVarBase* variable);

 private:
  MTS::_String& FileNameOf(void* value);
};

}  // namespace VField
