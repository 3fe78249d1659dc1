#pragma once
// VField::VFVarDataBase: the bare binding of a type to the place of a value. An owning
// variable's data is the address of its value (0 while there is none); a relative one
// (a member definition) holds the offset of its value inside an instance of the type that
// declares it, and every access names the base address of that instance.
//
// Objects come from a process-wide pool (new and delete go through it); the value
// buffer comes from the type (VFTypeBase::AllocValue).
//
// Threads: the typed-variable system is used by one thread at a time.

#include <cstddef>
#include <cstdint>

#include "base/ArrayAlloc.h"
#include "base/String.h"

namespace VField {

class VFTextReader;
class VFTypeBase;

class VFVarDataBase {
 public:
  using Pool = MTLN::_ArrayAlloc<VFVarDataBase>;

  VFVarDataBase() = default;
  VFVarDataBase(const VFVarDataBase&) = delete;
  VFVarDataBase& operator=(const VFVarDataBase&) = delete;

  virtual ~VFVarDataBase();
  virtual void FreeValue() {}
  virtual void SetType(VFTypeBase* type) { BindType(type); }
  virtual VFTypeBase* GetType() const { return type_; }
  virtual void SetData(std::uintptr_t data) { data_ = data; }
  virtual std::uintptr_t GetData() const { return data_; }
  virtual void SetRelative(std::uintptr_t relative) { relative_ = relative; }
  virtual bool IsRelative() const { return relative_ != 0; }
  virtual void SetDefault(void*) {}
  virtual void* GetDefault() const { return nullptr; }
  virtual void SetValue(const void* source, void* base);
  virtual void* GetValueAt(void* base);
  virtual MTS::_String& ToText(MTS::_String& text, void* base, int flags);
  virtual bool FromText(VFTextReader& splitter, void* base, bool first);
  virtual void* GetValue() { return reinterpret_cast<void*>(data_); }
  // Without registration in the global-variable table (VFVarBase adds it).
  virtual void* CreateValue(void* place);

  std::uintptr_t GetRelative() const { return relative_; }
  // True when this variable allocated the value its data points at (and frees it).
  bool OwnsValue() const { return ownsValue_; }
  // Takes a value buffer from VFTypeBase::AllocValue as this variable's own value, without
  // entering the global-variable table.
  void AdoptValue(void* value) {
    data_ = reinterpret_cast<std::uintptr_t>(value);
    ownsValue_ = value != nullptr;
  }

  static Pool& GetPool() { return MTS::detail::ProcessWide<Pool>(); }
  static void* operator new(std::size_t size);
  static void operator delete(void* storage) { GetPool().Free(static_cast<VFVarDataBase*>(storage)); }

 protected:
  // Stores the type and keeps the types' counts of the variables that refer to them.
  void BindType(VFTypeBase* type);
  // Removes every "{", "}", CR and LF from the reader's text and puts its cursor at 1.
  static void StripBraces(VFTextReader& splitter);

  VFTypeBase* type_ = nullptr;
  std::uintptr_t data_ = 0;
  std::uintptr_t relative_ = 0;
  bool ownsValue_ = false;
};

}  // namespace VField
