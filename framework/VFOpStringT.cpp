/*
 * Builds the operation-text type on top of the text type by adding one member, so constructing and
 * copying a value take two steps: the text part first, then the class members.
 */
#include "framework/VFOpStringT.h"

#include "framework/VFClassPointT.h"
#include "framework/VFVarDefineBase.h"

namespace VField {

VFOpStringT::VFOpStringT(const MTS::_String& name, VFTypeBase* parent, int noRegister)
    : VFTextT(name, parent, noRegister + 1) {
  VFTypeManager& manager = VFTypeManager::GetInstance();
  if (VFVarDefineBase* param = AddMember(MTS::_String("Param"), &manager.Private<VFClassPointT>(), false)) {
    param->SetComment(MTS::_String("编译后的结果指针"));
  }
  if (noRegister == 0) RegisterType(this);
}

void VFOpStringT::ConstructValue(void* value, const void* source) {
  VFTextT::ConstructValue(value, source);
  ClassConstructValue(value, source);
}

void VFOpStringT::DestroyValue(void* value) {
  Text(value).~_String();
  // Param is looked up by position as member 0, so a member added ahead of it would make this
  // clear the wrong slot.
  VFVarBase* param = GetMembers().GetAt(0);
  if (param) VFClassPointT::Store(param->GetValueAt(value), nullptr);
}

void VFOpStringT::CopyValue(void* destination, const void* source) {
  VFTextT::CopyValue(destination, source);
  ClassCopyValue(destination, source);
}

}  // namespace VField
