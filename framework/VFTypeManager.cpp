#include "framework/VFTypeManager.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "base/MTLBase.h"
#include "framework/BuiltInTypes.h"
#include "framework/GbkText.h"
#include "framework/VFFileVarBase.h"
#include "framework/VFTypeBase.h"
#include "framework/VFVarBase.h"
#include "framework/VFVarDataBase.h"

namespace VField {

VFTypeManager& VFTypeManager::GetInstance() {
  // Never destroyed: variables and types that die during static destruction, in any
  // order, still find the registry.
  static MTS::detail::Immortal<VFTypeManager> instance;
  VFTypeManager& manager = instance.Get();
  if (!manager.built_) {
    // Set first: the built-in types register themselves through GetInstance.
    manager.built_ = true;
    manager.CreateBuiltIns();
  }
  return manager;
}

template <class T>
void VFTypeManager::CreateBuiltIn() {
  builtIns_.push_back(std::make_unique<T>(MTS::_String(T::kRegisteredName), nullptr, 0));
}

void VFTypeManager::CreateBuiltIns() {
  // Touch the pools first so that they exist before any variable of the registry.
  VFVarDataBase::GetPool();
  VFVarBase::GetPool();
  CreateBuiltIn<VFBoolT>();
  CreateBuiltIn<VFByteT>();
  CreateBuiltIn<VFShortT>();
  CreateBuiltIn<VFWORDT>();
  CreateBuiltIn<VFIntT>();
  CreateBuiltIn<VFDWORDT>();
  CreateBuiltIn<VFFloatT>();
  CreateBuiltIn<VFDoubleT>();
  CreateBuiltIn<VFVector2T>();
  CreateBuiltIn<VFVector2iT>();
  CreateBuiltIn<VFVector3T>();
  CreateBuiltIn<VFVector3iT>();
  CreateBuiltIn<VFVector4T>();
  CreateBuiltIn<VFVector4iT>();
  CreateBuiltIn<VFQuaternionT>();
  CreateBuiltIn<VFQuaternioniT>();
  CreateBuiltIn<VFMatrixT>();
  CreateBuiltIn<VFMatrixiT>();
  CreateBuiltIn<VFMyMatrixT>();
  CreateBuiltIn<VFMyMatrixiT>();
  CreateBuiltIn<VFRangeiT>();
  CreateBuiltIn<VFRangefT>();
  CreateBuiltIn<VFRandRangeiT>();
  CreateBuiltIn<VFRandRangefT>();
  CreateBuiltIn<VFStringT>();
  CreateBuiltIn<VFSoundStringT>();
  CreateBuiltIn<VFPolygonT>();
  CreateBuiltIn<VFPolygonsT>();
  CreateBuiltIn<VFPolygoniT>();
  CreateBuiltIn<VFPolygonisT>();
  CreateBuiltIn<VFOpStringT>();
  CreateBuiltIn<VFInt64T>();
  CreateBuiltIn<VFNullT>();
  CreateBuiltIn<VFFileNameT>();
  CreateBuiltIn<VFFileNameListT>();
  CreateBuiltIn<VFFileT>();
  CreateBuiltIn<VFLoadClassT>();
  CreateBuiltIn<VFClassPointT>();
  CreateBuiltIn<VFFuncPointT>();
  CreateBuiltIn<VFClassTemplateT>();
  CreateBuiltIn<VFClassTypePointT>();
  CreateBuiltIn<VFListT>();
  CreateBuiltIn<VFLightT>();
  CreateBuiltIn<VFIncludeIniT>();
  pending_.Clear();

  VFTypeBase* boolType = FindTypeByName(MTS::_String("VFBoolType"));
  const bool values[] = {true, false};
  const char* names[] = {"True", "False"};
  for (int i = 0; i < 2; ++i) {
    auto* constant = new VFVarBase(MTS::_String(names[i]), boolType, 0, true);
    constant->CreateValue(nullptr);
    constant->SetValue(&values[i], nullptr);
  }
}

// ---- the global-variable table --------------------------------------------------------

VFVarBase* VFTypeManager::FindGlobalVar(const MTS::_String& name) { return globals_.Find(globals_.View(name)); }

namespace {

// name + "~" + number + "~", built in one text.
MTS::_String Numbered(const MTS::_String& name, std::uint32_t number) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  const int count = static_cast<int>(end - digits);
  const int length = name.GetLength() + count + 2;
  MTS::_String result;
  result.Reserve(length + 1);
  char* chars = result.GetString();
  std::memcpy(chars, name.GetString(), static_cast<std::size_t>(name.GetLength()));
  chars[name.GetLength()] = '~';
  std::memcpy(chars + name.GetLength() + 1, digits, static_cast<std::size_t>(count));
  chars[length - 1] = '~';
  chars[length] = '\0';
  result.GetData()->length = length;
  return result;
}

}  // namespace

void VFTypeManager::AddGlobalVar(VFVarBase* variable) {
  if (!variable) return;
  RemoveGlobalVar(variable);
  MTS::_String name = variable->GetName();
  if (!globals_.Find(globals_.View(name))) {
    if (const int at = gbk::FindChar(name, '~')) name = Numbered(name.SubString(1, at - 1), NextDuplicateNumber());
  } else {
    if (const int pair = gbk::Find(name.GetString(), name.GetLength(), "~~", 2, 1)) {
      const int next = gbk::FindChar(name, '~', pair + 2);
      name = name.SubString(1, pair - 1) + "~" +
             (next ? name.SubString(next + 1, name.GetLength()) : MTS::_String());
    }
    name = Numbered(name, NextDuplicateNumber());
  }
  globals_.Insert(name, variable);
  variable->name_ = name;
  variable->inTable_ = true;
}

void VFTypeManager::RemoveGlobalVar(VFVarBase* variable) {
  if (!variable || !variable->inTable_) return;
  // By its own name first; a name changed behind the table's back (SetName) still finds
  // the variable's own entry, never another variable's.
  if (!globals_.Erase(globals_.View(variable->GetName()), variable)) globals_.EraseValue(variable);
  variable->inTable_ = false;
}

void VFTypeManager::RenameGlobalVar(VFVarBase* variable, const MTS::_String& newKey) {
  if (!variable || !variable->inTable_) return;
  RemoveGlobalVar(variable);
  globals_.Insert(newKey, variable);
  variable->inTable_ = true;
}

void VFTypeManager::RemoveGlobalName(const MTS::_String& name) {
  VFVarBase* variable = nullptr;
  if (globals_.EraseFirst(globals_.View(name), &variable) && variable) variable->inTable_ = false;
}

void VFTypeManager::ClearGlobalTable() {
  globals_.ForEach([](const MTS::_String&, VFVarBase* variable) {
    if (variable) variable->inTable_ = false;
  });
  globals_.Clear();
}

// ---- the type tree -------------------------------------------------------------------------

VFTypeBase* VFTypeManager::FindType(std::string_view name) const {
  // An empty name is not remembered (its view may have no characters to copy).
  if (name.empty()) return typeIndex_.Find(name);
  if (lastType_ && name.size() == lastNameLength_ && std::memcmp(name.data(), lastName_, name.size()) == 0)
    return lastType_;
  VFTypeBase* type = typeIndex_.Find(name);
  if (type && name.size() <= kLastNameBytes) {
    std::memcpy(lastName_, name.data(), name.size());
    lastNameLength_ = name.size();
    lastType_ = type;
  }
  return type;
}

void VFTypeManager::EnterType(VFTypeBase* type) {
  lastType_ = nullptr;
  types_.Insert(type, type->GetName());
  typeIndex_.Insert(type->GetName(), type);
}

bool VFTypeManager::RemoveTypeEntry(const MTS::_String& name) {
  lastType_ = nullptr;
  VFTypeBase* type = nullptr;
  typeIndex_.EraseFirst(typeIndex_.View(name), &type);
  return types_.Remove(name);
}

VFTypeBase* VFTypeManager::LookUpType(const MTS::_String& name) const { return typeIndex_.Find(typeIndex_.View(name)); }

// ---- ownership of types ---------------------------------------------------------------

VFTypeBase* VFTypeManager::AdoptType(std::unique_ptr<VFTypeBase> type) {
  VFTypeBase* raw = type.get();
  if (raw) ownedTypes_.push_back(std::move(type));
  return raw;
}

bool VFTypeManager::OwnsType(const VFTypeBase* type) const {
  return std::any_of(ownedTypes_.begin(), ownedTypes_.end(),
                     [type](const std::unique_ptr<VFTypeBase>& owned) { return owned.get() == type; });
}

void VFTypeManager::DeleteOwnedType(VFTypeBase* type) {
  auto found = std::find_if(ownedTypes_.begin(), ownedTypes_.end(),
                            [type](const std::unique_ptr<VFTypeBase>& owned) { return owned.get() == type; });
  if (found == ownedTypes_.end()) return;
  std::unique_ptr<VFTypeBase> doomed = std::move(*found);
  ownedTypes_.erase(found);
  doomed.reset();
}

// ---- registry functions ---------------------------------------------------------------

VFTypeBase* FindTypeByName(const MTS::_String& name) { return VFTypeManager::GetInstance().LookUpType(name); }

void RegisterType(VFTypeBase* type) {
  if (!type) return;
  VFTypeManager& manager = VFTypeManager::GetInstance();
  type->FinishLayout();
  if (!manager.LookUpType(type->GetName())) manager.EnterType(type);
}

void InsertType(VFTypeBase* type) {
  if (!type) return;
  VFTypeManager& manager = VFTypeManager::GetInstance();
  if (!manager.LookUpType(type->GetName())) manager.EnterType(type);
}

bool RemoveTypeName(const MTS::_String& name) {
  VFTypeManager& manager = VFTypeManager::GetInstance();
  if (!manager.LookUpType(name)) return false;
  return manager.RemoveTypeEntry(name);
}

bool UnregisterType(const MTS::_String& name) {
  VFTypeManager& manager = VFTypeManager::GetInstance();
  VFTypeBase* type = manager.LookUpType(name);
  if (!type) return false;
  if (!type->IsBuiltIn()) {
    type->ReleaseDefaultImage();
    MTLN::_ArrayList<VFTypeBase*>& pending = manager.GetPendingTypes();
    bool listed = false;
    for (unsigned i = 0; i < pending.GetCount(); ++i) listed = listed || pending.GetAt(i) == type;
    if (!listed) pending.Add(type);
  }
  return manager.RemoveTypeEntry(name);
}

void DropUserTypes() {
  // The names are noted first: removing a node may move another entry into it.
  std::vector<MTS::_String> names;
  const VFTypeManager::TypeTree& types = VFTypeManager::GetInstance().GetTypes();
  for (auto* node = types.Minimum(); node; node = VFTypeManager::TypeTree::Next(node)) {
    if (node->value && !node->value->IsBuiltIn()) names.push_back(node->key);
  }
  for (const MTS::_String& name : names) UnregisterType(name);
}

namespace {

// Counts, for each type of the set, the member definitions of the set's types (parent
// copies included) that refer to it.
void CountInnerRefs(VFTypeBase* type, const std::vector<VFTypeBase*>& set, std::vector<int>& inner) {
  MTLN::_ArrayOfKey<VFVarBase*>& members = type->GetMembers();
  for (unsigned i = 0; i < members.GetCount(); ++i) {
    VFVarBase* member = members.GetAt(i);
    if (!member) continue;
    auto found = std::find(set.begin(), set.end(), member->GetType());
    if (found != set.end()) ++inner[static_cast<std::size_t>(found - set.begin())];
  }
  MTLN::_ArrayOfKey<VFTypeBase::RParentType>& parents = type->GetParents();
  for (unsigned i = 0; i < parents.GetCount(); ++i) CountInnerRefs(parents.GetAt(i).type, set, inner);
}

}  // namespace

void ClearUserTypes() {
  VFTypeManager& manager = VFTypeManager::GetInstance();
  MTLN::_ArrayList<VFTypeBase*>& pending = manager.GetPendingTypes();
  // A pending type may be deleted only when nothing outside the deleted set refers to it:
  // drop the types that live variables still use from the set until it is stable.
  std::vector<VFTypeBase*> doomed;
  for (unsigned i = 0; i < pending.GetCount(); ++i) doomed.push_back(pending.GetAt(i));
  for (bool changed = true; changed;) {
    changed = false;
    std::vector<int> inner(doomed.size(), 0);
    for (VFTypeBase* type : doomed) CountInnerRefs(type, doomed, inner);
    for (std::size_t i = doomed.size(); i-- > 0;) {
      if (doomed[i]->GetRefs() > inner[i]) {
        doomed.erase(doomed.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
      }
    }
  }
  // The defaults go first, while every layout is whole: a member's default of a class type
  // is destroyed through that type's members, which may be deleted before the member is.
  for (std::size_t i = doomed.size(); i-- > 0;) {
    if (manager.OwnsType(doomed[i])) doomed[i]->FreeMemberDefaults();
  }
  for (std::size_t i = doomed.size(); i-- > 0;) {
    if (manager.OwnsType(doomed[i])) doomed[i]->DeleteMemberDefinitions();
  }
  MTLN::_ArrayList<VFTypeBase*> kept;
  for (unsigned i = 0; i < pending.GetCount(); ++i) {
    VFTypeBase* type = pending.GetAt(i);
    const bool deleting = std::find(doomed.begin(), doomed.end(), type) != doomed.end();
    if (!deleting) kept.Add(type);
  }
  for (std::size_t i = doomed.size(); i-- > 0;) manager.DeleteOwnedType(doomed[i]);
  pending = kept;
}

void ClearAllVariables() {
  VFTypeManager& manager = VFTypeManager::GetInstance();
  MTLN::_ArrayList<VFVarBase*>& constants = manager.GetEnumConstants();
  for (unsigned i = 0; i < constants.GetCount(); ++i) delete constants.GetAt(i);
  constants.Clear();

  // A file variable takes its own entry out of the tree when it dies: note them first.
  std::vector<VFFileVarBase*> files;
  VFTypeManager::FileTree& tree = manager.GetLoadedFiles();
  for (auto* node = tree.Minimum(); node; node = VFTypeManager::FileTree::Next(node)) {
    if (node->value) files.push_back(node->value);
  }
  tree.Clear();
  for (VFFileVarBase* file : files) {
    if (VFFileVarBase::GetPool().IsUsed(file)) delete file;
  }

  // Every remaining live variable, oldest first: an owner (a list value's variable) then
  // deletes its elements before the walk reaches them, and those are skipped.
  auto clearPool = [](auto& pool) {
    using Item = std::remove_pointer_t<decltype(pool.GetFirstUsed())>;
    std::vector<Item*> live;
    for (Item* item = pool.GetFirstUsed(); item; item = pool.GetNextUsed(item)) live.push_back(item);
    for (std::size_t i = live.size(); i-- > 0;) {
      if (pool.IsUsed(live[i])) delete live[i];
    }
  };
  clearPool(VFFileVarBase::GetPool());
  clearPool(VFVarBase::GetPool());
  clearPool(VFVarDataBase::GetPool());
  manager.ClearGlobalTable();
}

void ResetTypeSystem() {
  ClearAllVariables();
  VFTypeManager::GetInstance().GetLoadedFiles().Clear();
  DropUserTypes();
  ClearUserTypes();
}

}  // namespace VField
