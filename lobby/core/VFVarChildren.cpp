/*
 * Walks the named children of a typed value in one place, ForEachChild, which tells lists from
 * records. FindChild is built on that walk, and TextOf reads the text of a child reference.
 */
#include "lobby/core/VFVarChildren.h"

#include "framework/VFListT.h"

namespace lobby {

void ForEachChild(const VField::VFVarRef& node,
                  const std::function<void(const MTS::_String& name, const VField::VFVarRef& child)>& visit) {
  if (node.IsEmpty()) return;
  VField::VFTypeBase* type = node.Var->GetType();
  void* value = node.GetValueAddr();
  if (!type || !value) return;
  if (VField::VFListT::IsList(type)) {
    VField::VFListT::VarList& elements = *VField::VFListT::ListOf(value);
    for (unsigned i = 0; i < elements.GetCount(); ++i) {
      auto* entry = elements.GetAt(i);
      if (!entry || !entry->payload) continue;
      // A list element goes out with a null address, while a record member below gets its place
      // inside the parent's value.
      visit(entry->payload->GetName(), VField::VFVarRef{entry->payload, nullptr});
    }
    return;
  }
  for (unsigned i = 0; i < type->GetMemberCount(); ++i) {
    std::uint32_t partOffset = 0;
    VField::VFVarBase* member = type->GetMemberByIndexInParts(i, &partOffset);
    if (member) visit(member->GetName(), VField::VFVarRef{member, static_cast<char*>(value) + partOffset});
  }
}

VField::VFVarRef FindChild(const VField::VFVarRef& node, const MTS::_String& name) {
  VField::VFVarRef found;
  ForEachChild(node, [&](const MTS::_String& childName, const VField::VFVarRef& child) {
    // The walk cannot be stopped early, so the test on found makes the first of several equal
    // names win.
    if (found.IsEmpty() && childName == name) found = child;
  });
  return found;
}

MTS::_String TextOf(const VField::VFVarRef& child) {
  MTS::_String text;
  child.GetValue(text);
  return text;
}

}  // namespace lobby
