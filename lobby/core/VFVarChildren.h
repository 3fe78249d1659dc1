#pragma once
// The named children of a typed value: the elements of a list (in list order) or the
// members of a record (in declaration order), each as a reference with its name. The
// lobby's tables (web addresses, sounds, experience grades) walk their data files this
// way.
//
// Threads: the typed-variable system's thread (the UI thread).

#include <functional>

#include "base/String.h"
#include "framework/VFVarRef.h"

namespace lobby {

// Calls visit(name, child) for every child of the node; nothing for an empty node.
void ForEachChild(const VField::VFVarRef& node,
                  const std::function<void(const MTS::_String& name, const VField::VFVarRef& child)>& visit);
// The child of that name (list key or member name, letter case ignored), or an empty
// reference.
VField::VFVarRef FindChild(const VField::VFVarRef& node, const MTS::_String& name);
// The text of a child that holds one, else the empty text.
MTS::_String TextOf(const VField::VFVarRef& child);

}  // namespace lobby
