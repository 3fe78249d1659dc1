#pragma once
// VField::VFPropertyVar: a member whose value is reached through callbacks: the getter
// answers the address at which the value is read or written, the setter (when present)
// stores a value instead of the type's copy. A property with storage has its own room in
// the value (its data is that offset); one without has data 0 and lives wherever the
// getter points. Properties are never global.
//
// Threads: the typed-variable system is used by one thread at a time.

#include <cstddef>

#include "framework/VFTypeBase.h"
#include "framework/VFVarBase.h"

namespace VField {

class VFPropertyVar : public VFVarBase {
 public:
  using Pool = MTLN::_ArrayAlloc<VFPropertyVar>;

  VFPropertyVar();
  VFPropertyVar(const MTS::_String& name, VFTypeBase* type, std::uintptr_t relative,
                VFPropertyGetter getter, VFPropertySetter setter);
  ~VFPropertyVar() override;

  void SetType(VFTypeBase* type) override { BindType(type); }
  void SetValue(const void* source, void* base) override;
  void* GetValueAt(void* base) override;
  MTS::_String& ToText(MTS::_String& text, void* base, int flags) override;
  bool FromText(VFTextReader& splitter, void* base, bool first) override;
  void* GetValue() override { return GetValueAt(nullptr); }
  VFVarBase* NewInstance() override { return new VFPropertyVar(); }
  void CopyFrom(VFVarBase* other) override;
  bool IsProperty() const override { return true; }
  void Rename(const MTS::_String& name) override;
  void SetGlobal(bool) override {}
  bool IsGlobal() const override { return false; }
  MTS::_String& WriteVarLine(MTS::_String& text, void* base, int* tabs) override;
  bool ReadText(VFTextReader& splitter, void* base, bool first) override;
  using VFVarBase::ReadText;
  virtual void* InitProperty(const MTS::_String& name, const MTS::_String& typeName, bool global,
                             void* ignored);
  virtual void* CallGetter();

  VFPropertyGetter GetGetter() const { return getter_; }
  VFPropertySetter GetSetter() const { return setter_; }
  bool HasStorage() const { return hasStorage_; }
  void SetHasStorage(bool hasStorage) { hasStorage_ = hasStorage; }

  static Pool& GetPool() { return MTS::detail::ProcessWide<Pool>(); }
  static void* operator new(std::size_t size);
  static void operator delete(void* storage) { GetPool().Free(static_cast<VFPropertyVar*>(storage)); }

 private:
  VFPropertyGetter getter_ = nullptr;
  VFPropertySetter setter_ = nullptr;
  bool hasStorage_ = true;
};

}  // namespace VField
