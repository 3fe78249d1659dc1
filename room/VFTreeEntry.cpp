/*
 * Turns one typed variable of the tree text into numbers, strings and further entries. The
 * constructor finds the address of the variable's value and takes the layout of its type from the
 * shared TreeLayouts; each reader then finds the key's slot, checks its kind and reads at the
 * value plus the slot's offset. Record and the Elements methods wrap what they find in new entries
 * on the same layouts, so the TreeLayouts must outlive its entries and must not be cleared while
 * they are in use.
 */
#include "room/VFTreeEntry.h"

#include <cmath>
#include <cstring>

#include "framework/VFListT.h"
#include "framework/VFTypeBase.h"
#include "framework/VFVarBase.h"

namespace room {

namespace {

// Indexed by TreeKey, so the order must follow the enum. The assert below compares only the
// counts: two swapped names would still compile and read each other's values.
constexpr const char* kKeyNames[] = {"SID",     "SType",  "Res",   "Subs",   "Name",     "Category", "Type",
                                     "State",   "Url",    "RuleUrl", "GID",  "OIp",      "OPort",    "Module",
                                     "SName",   "Count",  "DskNum", "RoomMode", "PStr",  "Kind",     "Num"};
static_assert(sizeof kKeyNames / sizeof kKeyNames[0] == static_cast<int>(TreeKey::kKeyCount), "a name per key");

// The first test that fits decides: a class type that holds text first is kText, not kRecord.
TreeLayouts::Kind KindOf(VField::VFTypeBase* type) {
  using Kind = TreeLayouts::Kind;
  if (!type) return Kind::kNone;
  if (ui::ScalarKindOf(type) != ui::ScalarKind::kNone) return Kind::kNumber;
  if (VField::VFListT::IsList(type)) return Kind::kList;
  if (type->HoldsTextFirst()) return Kind::kText;
  if (type->GetKind() == VField::VFTypeBase::kClass) return Kind::kRecord;
  return Kind::kNone;
}

// Elements without a payload are left out, so an index in the result need not be the index in the
// list.
std::vector<TreeEntry> ElementsAt(void* listValue, TreeLayouts& layouts) {
  std::vector<TreeEntry> out;
  if (!listValue) return out;
  VField::VFListT::VarList& list = *VField::VFListT::ListOf(listValue);
  out.reserve(list.GetCount());
  for (unsigned i = 0; i < list.GetCount(); ++i) {
    auto* element = list.GetAt(i);
    if (element && element->payload) out.emplace_back(element->payload, nullptr, layouts);
  }
  return out;
}

}  // namespace

// A type that is no class, or null, also gets a layout, with every slot empty, so all its keys
// count as absent. The returned reference survives later additions, because push_back moves only
// the pointers.
const TreeLayouts::Layout& TreeLayouts::For(VField::VFTypeBase* type) {
  for (const std::unique_ptr<Layout>& layout : layouts_)
    if (layout->type == type) return *layout;
  auto layout = std::make_unique<Layout>();
  layout->type = type;
  if (type && type->GetKind() == VField::VFTypeBase::kClass) {
    for (int k = 0; k < static_cast<int>(TreeKey::kKeyCount); ++k) {
      Slot& slot = layout->slots[k];
      slot.member = type->FindMemberInParts(kKeyNames[k], static_cast<int>(std::strlen(kKeyNames[k])), &slot.offset);
      if (!slot.member) continue;
      slot.kind = KindOf(slot.member->GetType());
      slot.scalar = ui::ScalarKindOf(slot.member->GetType());
    }
  }
  layouts_.push_back(std::move(layout));
  return *layouts_.back();
}

TreeEntry::TreeEntry(VField::VFVarBase* var, void* base, TreeLayouts& layouts) : layouts_(&layouts) {
  if (!var || !var->GetType()) return;
  var_ = var;
  base_ = var->GetRelative() ? base : nullptr;
  value_ = var->GetValueAt(base_);
  // The layout is set only together with a value, so SlotOf gives null for an empty entry and
  // AddressOf never adds an offset to null.
  if (value_) layout_ = &layouts.For(var->GetType());
}

MTS::_String TreeEntry::Name() const { return var_ ? var_->GetName() : MTS::_String(); }

MTS::_String TreeEntry::TypeName() const { return var_ ? var_->GetType()->GetName() : MTS::_String(); }

const TreeLayouts::Slot* TreeEntry::SlotOf(TreeKey key) const {
  if (!layout_) return nullptr;
  const TreeLayouts::Slot& slot = layout_->slots[static_cast<int>(key)];
  return slot.member ? &slot : nullptr;
}

void* TreeEntry::AddressOf(const TreeLayouts::Slot& slot) const {
  return slot.member->GetValueAt(static_cast<char*>(value_) + slot.offset);
}

bool TreeEntry::Has(TreeKey key) const { return SlotOf(key) != nullptr; }

// The fallback is returned as it is, without clamping. With a range of 0 to 65535, a value of
// 70000 gives 65535.
int TreeEntry::Int(TreeKey key, int fallback, int min, int max) const {
  const TreeLayouts::Slot* slot = SlotOf(key);
  const void* p = slot ? AddressOf(*slot) : nullptr;
  // p is null whenever slot is, so it must be tested before slot->kind is read.
  if (!p || slot->kind != TreeLayouts::Kind::kNumber) return fallback;
  const double value = ui::ReadScalar(slot->scalar, p);
  if (std::isnan(value)) return fallback;
  return ui::ClampToInt(value, min, max);
}

MTS::_String TreeEntry::Text(TreeKey key) const {
  const TreeLayouts::Slot* slot = SlotOf(key);
  if (!slot || slot->kind != TreeLayouts::Kind::kText) return MTS::_String();
  const void* p = AddressOf(*slot);
  return p ? *static_cast<const MTS::_String*>(p) : MTS::_String();
}

// An absent record gives an empty entry, not an error: reading its keys then yields the caller's
// fallbacks.
TreeEntry TreeEntry::Record(TreeKey key) const {
  const TreeLayouts::Slot* slot = SlotOf(key);
  if (!slot || slot->kind != TreeLayouts::Kind::kRecord) return TreeEntry(nullptr, nullptr, *layouts_);
  return TreeEntry(slot->member, static_cast<char*>(value_) + slot->offset, *layouts_);
}

std::vector<TreeEntry> TreeEntry::Elements(TreeKey key) const {
  const TreeLayouts::Slot* slot = SlotOf(key);
  if (!slot || slot->kind != TreeLayouts::Kind::kList) return {};
  return ElementsAt(AddressOf(*slot), *layouts_);
}

std::vector<TreeEntry> TreeEntry::Elements() const {
  if (!var_ || !VField::VFListT::IsList(var_->GetType())) return {};
  return ElementsAt(value_, *layouts_);
}

}  // namespace room
