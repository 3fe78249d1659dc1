#pragma once
// VField::VFCompoundT: the built-in types that are classes of members fixed at
// construction (vectors, matrices, ranges, the light, the class-loading and template
// records). Their values are written, read, looked up and converted as class values.
// Derived provides kRegisteredName, kDescription and a static AddMembers(VFTypeBase&).
//
// Threads: the typed-variable system is used by one thread at a time.

#include "base/String.h"
#include "framework/VFBuiltInT.h"
#include "framework/VFTypeManager.h"
#include "framework/VFVarDefineBase.h"

namespace VField {

template <class Derived>
class VFCompoundT : public VFBuiltInT<Derived> {
 public:
  VFCompoundT(const MTS::_String& name, VFTypeBase* parent, int noRegister)
      : VFBuiltInT<Derived>(name, parent, noRegister + 1) {
    Derived::AddMembers(*this);
    this->SetComment(MTS::_String(Derived::kDescription));
    if (noRegister == 0) RegisterType(this);
  }

 protected:
  // Adds a member of the registered type typeName with its comment (may be null).
  static void Member(VFTypeBase& type, const char* name, const char* typeName, const char* comment = nullptr) {
    Member(type, name, FindTypeByName(MTS::_String(typeName)), comment);
  }
  static void Member(VFTypeBase& type, const char* name, VFTypeBase* memberType, const char* comment = nullptr) {
    VFVarDefineBase* member = type.AddMember(MTS::_String(name), memberType, false);
    if (member && comment) member->SetComment(MTS::_String(comment));
  }
};

}  // namespace VField
