#pragma once
// VField::VFVarBase: the named variable of the typed-variable system. Besides its type
// and value place it holds a name, the global flag (a global variable enters the registry's
// global-variable table when its value is created and leaves it when it dies), a comment
// written behind member lines of type definitions, and a tag for its user.
//
// Names given to the constructor, Init, Rename and the data reader are trimmed and every
// "." becomes "_"; SetName only trims. Names compare case-insensitively.
//
// Objects come from a process-wide pool of 256-object blocks; derived classes have pools
// of their own. Only pooled objects may be handed to code that deletes variables (the
// loaders and the list values do).
//
// Threads: the typed-variable system is used by one thread at a time.

#include <cstddef>
#include <cstdint>

#include "base/ArrayAlloc.h"
#include "base/String.h"
#include "base/StringMulCode.h"
#include "framework/VFVarDataBase.h"

namespace VField {

struct VFVarRef;
class VFTypeManager;

class VFVarBase : public VFVarDataBase {
 public:
  using Pool = MTLN::_ArrayAlloc<VFVarBase>;

  VFVarBase();
  VFVarBase(const MTS::_String& name, VFTypeBase* type, std::uintptr_t relative, bool global);

  // ---- virtual operations, in the order of the variable contract ----
  ~VFVarBase() override;
  void FreeValue() override;
  void SetType(VFTypeBase* type) override;
  void* CreateValue(void* place) override;
  bool FromText(VFTextReader& splitter, void* base, bool first) override;
  // A new pooled variable of the same type named name, not global, holding a copy of this
  // variable's value at base.
  virtual VFVarBase* CloneAt(const MTS::_String& name, void* base);
  virtual VFVarBase* NewInstance();
  // Copies relative, type, name, data, global, comment and tag (the value is shared, not
  // copied; this object never frees it).
  virtual void CopyFrom(VFVarBase* other);
  virtual bool IsProperty() const { return false; }
  virtual void* Init(const MTS::_String& name, const MTS::_String& typeName, bool global, void* place);
  virtual void SetName(const MTS::_String& name);
  virtual void Rename(const MTS::_String& name);
  virtual const MTS::_String& GetName() const { return name_; }
  virtual void SetGlobal(bool global) { global_ = global ? 1 : 0; }
  virtual bool IsGlobal() const { return global_ != 0; }
  virtual void SetComment(const MTS::_String& comment) { comment_ = comment; }
  virtual const MTS::_String& GetComment() const { return comment_; }
  virtual void SetTag(std::uintptr_t tag) { tag_ = tag; }
  virtual std::uintptr_t GetTag() const { return tag_; }
  virtual MTS::_String& WriteMemberLine(MTS::_String& text, int ignored, int* tabs);
  virtual MTS::_String& WriteVarLine(MTS::_String& text, void* base, int* tabs);
  virtual bool ReadText(VFTextReader& splitter, void* base, bool first);
  virtual bool ReadVarLine(VFTextReader& splitter, MTS::_String& nameOut, void* base, bool first);
  virtual bool ReadSelf(VFTextReader& splitter, void* base, bool first);
  virtual MTS::_String& WriteMemberLine2(MTS::_String& text, void* value, int* tabs);
  virtual bool SetMember(const MTS::_String& path, const void* source, void* base);
  virtual void* FindMember(const MTS::_String& path, void* base);
  virtual VFVarRef& GetMember(VFVarRef& out, const MTS::_String& name, void* base);
  virtual void SetData2(std::uintptr_t data) { SetData(data); }
  virtual void CopyValueTo(void* out, void* base);
  virtual void CopyTo(VFVarBase* target, void* targetBase, void* base);

  // Reads one entry of the data language from the splitter's text (from its start): every
  // CR is removed and lines end at "\n". The splitter itself is not changed.
  bool ReadText(MTS::_StringMulCode& splitter, void* base, bool first);
  // The value address the type's member lookup starts from: base for a relative
  // variable, 0 for an owning one.
  void* GetValueAddress(void*& out, void* base);
  // The member reference of a member path under this variable's value.
  VFVarRef GetMember(const MTS::_String& name, void* base);
  // True while the variable has an entry in the global-variable table.
  bool IsInGlobalTable() const { return inTable_; }

  static Pool& GetPool() { return MTS::detail::ProcessWide<Pool>(); }
  static void* operator new(std::size_t size);
  static void operator delete(void* storage) { GetPool().Free(static_cast<VFVarBase*>(storage)); }

 protected:
  // The name rule of the constructor, Init, Rename and the reader.
  static MTS::_String CleanName(const MTS::_String& name);
  // Takes the variable out of the global-variable table when it has an entry there.
  void LeaveGlobalTable();

  MTS::_String name_;
  std::uint8_t global_ = 1;
  MTS::_String comment_;
  std::uintptr_t tag_ = 0;

 private:
  friend class VFTypeManager;
  bool inTable_ = false;
};

// Converts source's value at sourceBase into destination's value at destinationBase when
// the two names agree up to their first "~"; true whenever both are given.
bool AssignFromSameName(VFVarBase* source, VFVarBase* destination, void* sourceBase,
                        void* destinationBase);

// The name of a variable without its duplicate suffix (the text before its first "~").
MTS::_String NameWithoutSuffix(const MTS::_String& name);

}  // namespace VField
