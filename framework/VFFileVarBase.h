#pragma once
// VField::VFFileVarBase: the variable that holds the content of one loaded data file,
// with the full path it was loaded under. While it lives with a path, the registry's
// loaded-file tree may map that path to it; it takes its own entry out when it dies.
//
// Threads: the typed-variable system is used by one thread at a time.

#include <cstddef>

#include "framework/VFVarBase.h"

namespace VField {

class VFFileVarBase : public VFVarBase {
 public:
  using Pool = MTLN::_ArrayAlloc<VFFileVarBase>;

  VFFileVarBase() = default;
  ~VFFileVarBase() override;

  VFVarBase* NewInstance() override { return new VFFileVarBase(); }
  void CopyFrom(VFVarBase* other) override;

  // A variable loaded under another path before leaves that path's entry.
  void SetFilePath(const MTS::_String& path);
  MTS::_String GetFilePath() const { return filePath_; }

  static Pool& GetPool() { return MTS::detail::ProcessWide<Pool>(); }
  static void* operator new(std::size_t size);
  static void operator delete(void* storage) { GetPool().Free(static_cast<VFFileVarBase*>(storage)); }

 private:
  MTS::_String filePath_;
};

}  // namespace VField
