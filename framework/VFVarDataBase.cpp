/*
 * Ties the place of a value to the type object that builds, copies, prints and frees it.
 * GetValueAt forms the address for the accessors, which do nothing when type or address is null.
 * BindType keeps the types' reference counts in step with type_, so type_ must not be assigned
 * directly.
 */
#include "framework/VFVarDataBase.h"

#include <new>

#include "framework/VFTextReader.h"
#include "framework/VFTypeBase.h"

namespace VField {

void* VFVarDataBase::operator new(std::size_t size) {
  if (size > sizeof(VFVarDataBase)) throw std::bad_alloc();
  return GetPool().Alloc();
}

VFVarDataBase::~VFVarDataBase() {
  // Precedes BindType(nullptr), as the type is needed to free the value.
  if (ownsValue_ && data_ && type_ && !relative_) type_->FreeValue(reinterpret_cast<void*>(data_));
  ownsValue_ = false;
  data_ = 0;
  BindType(nullptr);
}

void VFVarDataBase::BindType(VFTypeBase* type) {
  if (type == type_) return;
  if (type_) type_->Release();
  type_ = type;
  if (type_) type_->AddRef();
}

void VFVarDataBase::StripBraces(VFTextReader& splitter) {
  splitter.RemoveChars("{}\r\n");
  splitter.SetCursor(1);
}

void* VFVarDataBase::GetValueAt(void* base) {
  // Base 0x1000 and offset 8 give 0x1008; an owning variable holds a full address, so its base
  // must be null.
  return reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(base) + data_);
}

void VFVarDataBase::SetValue(const void* source, void* base) {
  void* value = GetValueAt(base);
  if (type_ && value && source) type_->CopyValue(value, source);
}

MTS::_String& VFVarDataBase::ToText(MTS::_String& text, void* base, int flags) {
  void* value = GetValueAt(base);
  if (type_ && value) type_->ValueToText(value, text, flags);
  return text;
}

bool VFVarDataBase::FromText(VFTextReader& splitter, void* base, bool first) {
  if (!first) StripBraces(splitter);
  void* value = GetValueAt(base);
  if (!type_ || !value) return false;
  return type_->TextToValue(value, splitter, true);
}

void* VFVarDataBase::CreateValue(void* place) {
  if (relative_ || !type_) return nullptr;
  if (place) {
    type_->ConstructValue(place, nullptr);
    return reinterpret_cast<void*>(data_);
  }
  // Done here because FreeValue is empty in this class.
  if (ownsValue_ && data_) type_->FreeValue(reinterpret_cast<void*>(data_));
  data_ = reinterpret_cast<std::uintptr_t>(type_->AllocValue(this));
  ownsValue_ = true;
  return reinterpret_cast<void*>(data_);
}

}  // namespace VField
