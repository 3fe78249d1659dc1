/*
 * Gives the record its two members and resolves a path among them first, then in the class named
 * by ClassName, on the instance behind DataPtr.
 */
#include "framework/VFClassTemplateT.h"

#include "framework/VFClassPointT.h"
#include "framework/VFStringT.h"
#include "framework/VFVarRef.h"

namespace VField {

void VFClassTemplateT::AddMembers(VFTypeBase& type) {
  VFTypeManager& manager = VFTypeManager::GetInstance();
  Member(type, "ClassName", &manager.Private<VFStringT>(), "类名");
  Member(type, "DataPtr", &manager.Private<VFClassPointT>(), "类模板对应的实例指针");
}

VFVarRef& VFClassTemplateT::GetMember(VFVarRef& out, void* base, const MTS::_String& path) {
  VFTypeBase::GetMember(out, base, path);
  if (out.Var) return out;
  VFVarBase* className = FindMember(MTS::_String("ClassName"));
  VFVarBase* dataPtr = FindMember(MTS::_String("DataPtr"));
  if (!className || !dataPtr) return out;
  // An unknown class name or a null DataPtr returns out with a null Var, as the first lookup left
  // it.
  VFTypeBase* type = FindTypeByName(*static_cast<MTS::_String*>(className->GetValueAt(base)));
  void* instance = VFClassPointT::Load(dataPtr->GetValueAt(base));
  if (!type || !instance) return out;
  // The path is passed on whole, so DataPtr must point to an object laid out as the named class.
  return type->GetMember(out, instance, path);
}

}  // namespace VField
