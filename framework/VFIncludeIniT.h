#pragma once
// VField::VFIncludeIniT: the built-in type "VFIncludeIniType": a value that stands for
// another data file: its name (IncludeFileName), the type files that file includes
// (IncludeFileList) and the file's variables as a list (ObjectList). Assigning a file name
// through the variable system reads the other file: its variables replace the list's
// elements, keeping the data of the elements already present under the same names while
// their types come from the other file (the replaced elements are deleted, or handed to
// the load hook; an empty file name only empties the list). While a block of this type
// is read from a data file, the type files it names are loaded relative to the other
// file's folder, without changing the current folder; the block is read once (a second
// reading would take the enclosing block's later lines for members of this value).
//
// Threads: the UI thread. LoadInclude changes the process's current folder for its
// duration and restores it before it returns.

#include "framework/VFCompoundT.h"

namespace VField {

class VFIncludeIniT : public VFBuiltInT<VFIncludeIniT> {
 public:
  static constexpr const char* kRegisteredName = "VFIncludeIniType";
  static constexpr const char* kDescription =
      "引用另一个配置文件所定义的内容,数据以当前定义为准,类型以另一个配置文件为准";

  // Called by LoadInclude, when set, instead of deleting the elements the other file's
  // variables replace: (user data, the ObjectList member, the value, the variable); the
  // list is emptied after it returns.
  struct LoadHook {
    void* user = nullptr;
    void (*function)(void* user, VFVarBase* objectList, void* value, VFVarBase* variable) = nullptr;
  };

  explicit VFIncludeIniT(const MTS::_String& name, VFTypeBase* parent = nullptr, int noRegister = 0);
  ~VFIncludeIniT() override { ReleaseDefaultImage(); }

  int GetValueKind(void*, void*) override { return 1; }
  bool ReadValueBlock(void* value, VFVarBase* variable, VFTextReader& splitter, bool first) override;
  bool ReadValueBlock2(void* value, VFVarBase* variable, VFTextReader& splitter, bool first) override;
  // An include value converts nothing into another variable.
  void ConvertValue(VFVarBase*, void*, void*) override {}

  // Reads the other file into the value's ObjectList; false (the value unchanged) when it
  // cannot be read.
  bool LoadInclude(const MTS::_String& fileName, void* value, VFVarBase* variable);
  MTS::_String GetIncludeFileName(void* value);

  void SetLoadHook(const LoadHook& hook) { hook_ = hook; }
  const LoadHook& GetLoadHook() const { return hook_; }

  static void IncludeFileNameSetter(const void* source, void* address, void* base, VFVarBase* variable);
  static void IncludeFileListSetter(const void* source, void* address, void* base, VFVarBase* variable);

 private:
  MTS::_String& TextOf(void* value, unsigned index);
  void LoadListedTypeFiles(void* value);

  LoadHook hook_;
};

}  // namespace VField
