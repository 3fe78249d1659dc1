#pragma once
// VField::VFVarDefineBase: a member definition of a type: a relative variable whose data
// is the member's offset inside the declaring part of a value, with an optional default
// value (a buffer of the member type's size, constructed by that type).
//
// Threads: the typed-variable system is used by one thread at a time.

#include <cstddef>

#include "framework/VFVarBase.h"

namespace VField {

class VFVarDefineBase : public VFVarBase {
 public:
  using Pool = MTLN::_ArrayAlloc<VFVarDefineBase>;

  VFVarDefineBase() = default;
  VFVarDefineBase(const MTS::_String& name, VFTypeBase* type, std::uintptr_t relative, bool global)
      : VFVarBase(name, type, relative, global) {}
  ~VFVarDefineBase() override;

  void SetDefault(void* value) override;
  void* GetDefault() const override { return default_; }
  VFVarBase* NewInstance() override { return new VFVarDefineBase(); }
  // Also gives this definition a default of its own, constructed from the other's.
  void CopyFrom(VFVarBase* other) override;

  static Pool& GetPool() { return MTS::detail::ProcessWide<Pool>(); }
  static void* operator new(std::size_t size);
  static void operator delete(void* storage) { GetPool().Free(static_cast<VFVarDefineBase*>(storage)); }

 private:
  void FreeDefault();

  void* default_ = nullptr;  // a value of the type's size, or null
};

}  // namespace VField
