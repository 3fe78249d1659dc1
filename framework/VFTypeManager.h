#pragma once
// VFTypeManager: the registry of the typed-variable system: types by name, the types
// waiting for deletion, the global-variable table, the enumeration constants and the
// loaded files. It is built on first use together with the 44 built-in types and the
// global constants True and False, and lives until the process ends.
//
// Ownership: the registry owns the built-in types, the types built from definitions, the
// enumeration constants and the loaded files' variables. A type built from definitions
// that leaves the registry waits in the pending list and is deleted by ClearUserTypes
// once no variable refers to it any more.
//
// Threads: no lock. The registry must first be built on the UI thread (the start-up's
// first configuration load does so); afterwards one thread at a time uses it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "base/ArrayList.h"
#include "base/MTLBase.h"
#include "base/RBTree.h"
#include "base/String.h"
#include "framework/VFNameTable.h"

namespace VField {

class VFFileVarBase;
class VFTypeBase;
class VFVarBase;

class VFTypeManager {
 public:
  using TypeTree = MTLN::_RBTree<VFTypeBase*, MTS::_String>;
  using FileTree = MTLN::_RBTree<VFFileVarBase*, MTS::_String>;

  static VFTypeManager& GetInstance();

  VFTypeManager(const VFTypeManager&) = delete;
  VFTypeManager& operator=(const VFTypeManager&) = delete;

  // The registered types in name order (change them through the registry functions).
  const TypeTree& GetTypes() const { return types_; }
  MTLN::_ArrayList<VFTypeBase*>& GetPendingTypes() { return pending_; }
  MTLN::_ArrayList<VFVarBase*>& GetEnumConstants() { return enumConstants_; }
  FileTree& GetLoadedFiles() { return files_; }

  // ---- the global-variable table ----
  // Keys are the variables' names, compared case-insensitively.
  VFVarBase* FindGlobalVar(const MTS::_String& name);
  VFVarBase* FindGlobalVar(std::string_view name) const { return globals_.Find(name); }
  bool HasGlobalName(const MTS::_String& name) { return FindGlobalVar(name) != nullptr; }
  // Enters the variable under the duplicate rule; its name becomes the final key.
  void AddGlobalVar(VFVarBase* variable);
  // Takes the variable's own entry out (never another variable's of the same name).
  void RemoveGlobalVar(VFVarBase* variable);
  // Moves the variable's own entry to a new key.
  void RenameGlobalVar(VFVarBase* variable, const MTS::_String& newKey);
  // Takes the entry stored under the name out; the variable is not deleted.
  void RemoveGlobalName(const MTS::_String& name);
  // Empties the table; the variables are not deleted.
  void ClearGlobalTable();
  unsigned GetGlobalCount() const { return static_cast<unsigned>(globals_.Size()); }
  // Next value of the process-wide duplicate counter (it is never reset).
  std::uint32_t NextDuplicateNumber() { return ++duplicateCounter_; }

  // The registered type of a name given as bytes, or null (FindTypeByName without a text).
  VFTypeBase* FindType(std::string_view name) const;

  // ---- ownership of types ----
  // A type built from definitions (by the compiler or the list type) becomes the
  // registry's; the pointer stays valid until ClearUserTypes deletes it.
  VFTypeBase* AdoptType(std::unique_ptr<VFTypeBase> type);
  bool OwnsType(const VFTypeBase* type) const;
  void DeleteOwnedType(VFTypeBase* type);

  // The process-wide unregistered instance of a built-in class (member types of other
  // built-in types, the null type).
  template <class T>
  T& Private() {
    auto found = privateTypes_.find(std::type_index(typeid(T)));
    if (found != privateTypes_.end()) return static_cast<T&>(*found->second);
    auto type = std::make_unique<T>(MTS::_String(T::kRegisteredName), nullptr, 1);
    T& result = *type;
    privateTypes_.emplace(std::type_index(typeid(T)), std::move(type));
    return result;
  }

 private:
  friend class MTS::detail::Immortal<VFTypeManager>;
  VFTypeManager() = default;
  void CreateBuiltIns();
  template <class T>
  void CreateBuiltIn();
  friend VFTypeBase* FindTypeByName(const MTS::_String& name);
  friend void RegisterType(VFTypeBase* type);
  friend void InsertType(VFTypeBase* type);
  friend bool RemoveTypeName(const MTS::_String& name);
  friend bool UnregisterType(const MTS::_String& name);
  friend class VFTypeBase;
  // The type tree and its hashed index change together.
  void EnterType(VFTypeBase* type);
  bool RemoveTypeEntry(const MTS::_String& name);
  VFTypeBase* LookUpType(const MTS::_String& name) const;
  // A type that dies is never handed out by FindType's memory of its last lookup.
  void ForgetType(const VFTypeBase* type) {
    if (lastType_ == type) lastType_ = nullptr;
  }

  TypeTree types_;
  MTLN::_ArrayList<VFTypeBase*> pending_;
  VFNameTable<VFTypeBase*> typeIndex_;
  VFNameTable<VFVarBase*> globals_;
  MTLN::_ArrayList<VFVarBase*> enumConstants_;
  FileTree files_;

  // The last name FindType found a type under, and the type: a data file names the
  // same type on many lines in a row (the elements of a list). Forgotten whenever the
  // index changes.
  static constexpr std::size_t kLastNameBytes = 64;
  mutable char lastName_[kLastNameBytes] = {};
  mutable std::size_t lastNameLength_ = 0;
  mutable VFTypeBase* lastType_ = nullptr;

  std::uint32_t duplicateCounter_ = 0;
  bool built_ = false;
  std::vector<std::unique_ptr<VFTypeBase>> builtIns_;
  std::unordered_map<std::type_index, std::unique_ptr<VFTypeBase>> privateTypes_;
  std::vector<std::unique_ptr<VFTypeBase>> ownedTypes_;
};

// ---- registry functions (each builds the registry first when needed) ----
VFTypeBase* FindTypeByName(const MTS::_String& name);
// Finishes the type's layout and enters it under its name unless the name is taken.
void RegisterType(VFTypeBase* type);
void InsertType(VFTypeBase* type);
bool RemoveTypeName(const MTS::_String& name);
bool UnregisterType(const MTS::_String& name);
void DropUserTypes();
void ClearUserTypes();
void ClearAllVariables();
void ResetTypeSystem();

}  // namespace VField

using VField::ClearAllVariables;
using VField::ClearUserTypes;
using VField::DropUserTypes;
using VField::FindTypeByName;
using VField::InsertType;
using VField::RegisterType;
using VField::RemoveTypeName;
using VField::ResetTypeSystem;
using VField::UnregisterType;
using VField::VFTypeManager;
