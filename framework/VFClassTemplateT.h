#pragma once
// VField::VFClassTemplateT: the built-in type "VFClassTemplateType": a record that names
// a class (ClassName) and points to an instance of it (DataPtr). A member path below a
// value that is not ClassName or DataPtr is resolved in the named class, inside the
// instance DataPtr points to.
//
// Threads: the typed-variable system is used by one thread at a time.

#include "framework/VFCompoundT.h"

namespace VField {

class VFClassTemplateT : public VFCompoundT<VFClassTemplateT> {
 public:
  static constexpr const char* kRegisteredName = "VFClassTemplateType";
  static constexpr const char* kDescription = "类模板类";

  explicit VFClassTemplateT(const MTS::_String& name, VFTypeBase* parent = nullptr, int noRegister = 0)
      : VFCompoundT(name, parent, noRegister) {
    SetCustomMemberLookup();
  }

  VFVarRef& GetMember(VFVarRef& out, void* base, const MTS::_String& path) override;

  static void AddMembers(VFTypeBase& type);
};

}  // namespace VField
