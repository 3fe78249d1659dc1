/*
 * Keeps a bare address as a value, moved in and out of the value's bytes only by Load and Store;
 * copying duplicates the address alone, so whoever stores a pointer must keep its object alive.
 */
#include "framework/VFClassPointT.h"

#include <cstring>

#include "framework/VFTypeManager.h"

namespace VField {

VFClassPointT::VFClassPointT(const MTS::_String& name, VFTypeBase* parent, int noRegister)
    : VFBuiltInT(name, parent, noRegister + 1) {
  // The base receives noRegister + 1, so registration waits for the last line, after room and
  // comment are set.
  ReserveOwnRoom(sizeof(void*), kObjectAlign);
  SetComment(MTS::_String(kDescription));
  if (noRegister == 0) RegisterType(this);
}

void* VFClassPointT::Load(const void* value) {
  void* pointer = nullptr;
  std::memcpy(&pointer, value, sizeof(pointer));
  return pointer;
}

void VFClassPointT::Store(void* value, void* pointer) { std::memcpy(value, &pointer, sizeof(pointer)); }

void VFClassPointT::ConstructValue(void* value, const void* source) { Store(value, source ? Load(source) : nullptr); }

void VFClassPointT::CopyValue(void* destination, const void* source) { Store(destination, Load(source)); }

MTS::_String& VFClassPointT::ValueToText(void*, MTS::_String& text, int) { return text += MTS::_String("(指针类)"); }

}  // namespace VField
