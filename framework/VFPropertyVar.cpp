/*
 * Reaches a value at base plus data_, or wherever the getter redirects that address. Text output,
 * block reads and setterless assignment resolve it through GetValueAt, while SetValue with a
 * setter hands the store over to that callback. FromText parses into a temporary and ends in
 * SetValue, so the setter sees the result; ReadText parses in place.
 */
#include "framework/VFPropertyVar.h"

#include <new>

#include "framework/VFTextReader.h"
#include "framework/VFTypeManager.h"

namespace VField {

void* VFPropertyVar::operator new(std::size_t size) {
  // A pool slot holds exactly one VFPropertyVar, so a larger derived class cannot be allocated
  // here.
  if (size > sizeof(VFPropertyVar)) throw std::bad_alloc();
  return GetPool().Alloc();
}

VFPropertyVar::VFPropertyVar() { global_ = 0; }

VFPropertyVar::VFPropertyVar(const MTS::_String& name, VFTypeBase* type, std::uintptr_t relative,
                             VFPropertyGetter getter, VFPropertySetter setter)
    : getter_(getter), setter_(setter) {
  name_ = name.Trim(1);
  global_ = 0;
  relative_ = relative;
  BindType(type);
}

VFPropertyVar::~VFPropertyVar() {
  // With relative_ set, data_ is an offset into the enclosing value, not an address that could be
  // freed.
  if (!relative_ && ownsValue_ && data_ && type_) {
    type_->FreeValue(reinterpret_cast<void*>(data_));
  }
  ownsValue_ = false;
  data_ = 0;
}

void VFPropertyVar::SetValue(const void* source, void* base) {
  if (!source) return;
  // The setter replaces the copy and the getter is not run. With base 1000 and data_ 4 it receives
  // 1004 and 1000; base lets it reach sibling fields, as the range setters do.
  if (setter_) {
    setter_(source, reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(base) + data_), base, this);
    return;
  }
  void* value = GetValueAt(base);
  if (type_ && value) type_->CopyValue(value, source);
}

void* VFPropertyVar::GetValueAt(void* base) {
  void* address = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(base) + data_);
  return getter_ ? getter_(address, base) : address;
}

MTS::_String& VFPropertyVar::ToText(MTS::_String& text, void* base, int flags) {
  void* value = GetValueAt(base);
  if (type_ && value) type_->ValueToText(value, text, flags);
  return text;
}

bool VFPropertyVar::FromText(VFTextReader& splitter, void* base, bool first) {
  if (!first) StripBraces(splitter);
  if (!type_) return false;
  // The text is read into a temporary value and stored through the setter.
  auto* temporary = new VFVarBase(MTS::_String("__TEMP__"), type_, 0, true);
  temporary->CreateValue(nullptr);
  void* value = temporary->GetValueAt(nullptr);
  type_->TextToValue(value, splitter, true);
  // For a range's Data with Min 0 and Max 10, the text 15 is stored as 10.
  SetValue(value, base);
  delete temporary;
  return true;
}

void VFPropertyVar::CopyFrom(VFVarBase* other) {
  if (!other || other == this) return;
  VFVarBase::CopyFrom(other);
  global_ = 0;
  // Copying from a plain variable leaves the callbacks and the storage flag as they were.
  if (other->IsProperty()) {
    auto* property = static_cast<VFPropertyVar*>(other);
    getter_ = property->getter_;
    setter_ = property->setter_;
    hasStorage_ = property->hasStorage_;
  }
}

void VFPropertyVar::Rename(const MTS::_String& name) { name_ = CleanName(name); }

MTS::_String& VFPropertyVar::WriteVarLine(MTS::_String& text, void* base, int* tabs) {
  if (tabs && *tabs > 0) {
    MTS::_String indent;
    indent.Fill('\t', *tabs);
    text += indent;
  }
  text += name_ + " = ";
  // This runs the getter, so writing a random range's Data draws a new number first.
  void* value = GetValueAt(base);
  if (type_ && value) type_->WriteValueBlock(value, this, text, tabs);
  text += MTS::_String("\r\n");
  return text;
}

bool VFPropertyVar::ReadText(VFTextReader& splitter, void* base, bool first) {
  if (!first) splitter.PrepareLines();
  void* value = GetValueAt(base);
  if (!type_ || !value) return false;
  // Straight into the value: a block read does not run the setter.
  return type_->ReadValueBlock(value, this, splitter, true);
}

void* VFPropertyVar::InitProperty(const MTS::_String& name, const MTS::_String& typeName, bool, void*) {
  name_ = CleanName(name);
  VFTypeBase* type = FindTypeByName(typeName);
  // An unknown type also answers null, but the name has already been changed by then.
  if (!type) return nullptr;
  BindType(type);
  return CallGetter();
}

void* VFPropertyVar::CallGetter() {
  if (!getter_) return nullptr;
  void* data = reinterpret_cast<void*>(data_);
  return getter_(data, data);
}

}  // namespace VField
