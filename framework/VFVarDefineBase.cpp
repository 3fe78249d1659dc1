/*
 * Keeps a member definition's default value in a buffer it owns, built and deleted through the
 * member's type.
 */
#include "framework/VFVarDefineBase.h"

#include <new>

#include "framework/VFTypeBase.h"

namespace VField {

void* VFVarDefineBase::operator new(std::size_t size) {
  if (size > sizeof(VFVarDefineBase)) throw std::bad_alloc();
  return GetPool().Alloc();
}

VFVarDefineBase::~VFVarDefineBase() { FreeDefault(); }

void VFVarDefineBase::FreeDefault() {
  if (default_ && type_) type_->DeleteValue(default_);
  default_ = nullptr;
}

void VFVarDefineBase::SetDefault(void* value) {
  if (value == default_) return;
  FreeDefault();
  default_ = value;
}

void VFVarDefineBase::CopyFrom(VFVarBase* other) {
  if (!other || other == this) return;
  // Precedes the base call, which may bind another type; the old default must be deleted by the
  // type it belongs to.
  FreeDefault();
  VFVarBase::CopyFrom(other);
  if (type_ && other->GetDefault()) default_ = type_->NewValue(other->GetDefault());
}

}  // namespace VField
