/*
 * Gives function addresses their storage in a value, using the load and store helpers of
 * VFClassPointT.
 */
#include "framework/VFFuncPointT.h"

#include "framework/VFClassPointT.h"
#include "framework/VFTypeManager.h"

namespace VField {

VFFuncPointT::VFFuncPointT(const MTS::_String& name, VFTypeBase* parent, int noRegister)
    : VFBuiltInT(name, parent, noRegister + 1) {
  ReserveOwnRoom(sizeof(void*), kObjectAlign);
  SetComment(MTS::_String(kDescription));
  if (noRegister == 0) RegisterType(this);
}

void VFFuncPointT::ConstructValue(void* value, const void* source) {
  // Here source is the address of another value, so the pointer is loaded out of it; without a
  // source the value starts as null.
  VFClassPointT::Store(value, source ? VFClassPointT::Load(source) : nullptr);
}

void VFFuncPointT::CopyValue(void* destination, const void* source) {
  VFClassPointT::Store(destination, const_cast<void*>(source));
}

}  // namespace VField
