/*
 * Keeps a counted reference to a type in the bytes of a value. ConstructValue takes the first
 * count, Assign moves it to another type for copies and both text readers, and DestroyValue gives
 * it back. Text carries just the type's name, so reading depends on what is registered at that
 * moment.
 */
#include "framework/VFClassTypePointT.h"

#include <cstring>

#include "framework/VFNullT.h"
#include "framework/VFTextReader.h"
#include "framework/VFTypeManager.h"

namespace VField {

namespace {

void StoreRaw(void* value, VFTypeBase* type) { std::memcpy(value, &type, sizeof(type)); }

}  // namespace

VFClassTypePointT::VFClassTypePointT(const MTS::_String& name, VFTypeBase* parent, int noRegister)
    : VFBuiltInT(name, parent, noRegister + 1) {
  ReserveOwnRoom(sizeof(VFTypeBase*), kObjectAlign);
  SetComment(MTS::_String(kDescription));
  if (noRegister == 0) RegisterType(this);
}

VFTypeBase* VFClassTypePointT::Load(const void* value) {
  VFTypeBase* type = nullptr;
  std::memcpy(&type, value, sizeof(type));
  return type;
}

// The value must already be constructed, since its old content is read and released. Assigning the
// same type again returns early and leaves its count unchanged.
void VFClassTypePointT::Assign(void* value, VFTypeBase* type) {
  VFTypeBase* old = Load(value);
  if (old == type) return;
  if (type) type->AddRef();
  if (old) old->Release();
  StoreRaw(value, type);
}

// The bytes hold no earlier reference yet, so the pointer is stored raw; Assign would try to
// release whatever they contained. A missing or null source gives the null type, which is counted
// too.
void VFClassTypePointT::ConstructValue(void* value, const void* source) {
  VFTypeBase* type = source ? Load(source) : nullptr;
  if (!type) type = VFNullT::NullType();
  type->AddRef();
  StoreRaw(value, type);
}

void VFClassTypePointT::DestroyValue(void* value) {
  if (VFTypeBase* type = Load(value)) type->Release();
  // Clearing the pointer makes a second destroy release nothing.
  StoreRaw(value, nullptr);
}

void VFClassTypePointT::CopyValue(void* destination, const void* source) { Assign(destination, Load(source)); }

MTS::_String& VFClassTypePointT::ValueToText(void* value, MTS::_String& text, int) {
  VFTypeBase* type = Load(value);
  return text += type ? type->GetName() : MTS::_String("VFNullType");
}

MTS::_String& VFClassTypePointT::WriteValueBlock(void* value, VFVarBase*, MTS::_String& text, int*) {
  VFTypeBase* type = Load(value);
  return text += type ? type->GetName() : MTS::_String("VFNullType");
}

bool VFClassTypePointT::TextToValue(void* value, VFTextReader& splitter, bool) {
  VFTypeBase* type = FindTypeByName(splitter.GetNext().Trim(1));
  Assign(value, type ? type : VFNullT::NullType());
  return true;
}

bool VFClassTypePointT::ReadValueBlock(void* value, VFVarBase*, VFTextReader& splitter, bool first) {
  if (!first) splitter.PrepareLines();
  // The whole rest of the line is the name. The cursor moves to the next line even when the name
  // is unknown, so the read still succeeds.
  VFTypeBase* type = FindTypeByName(splitter.RestOfLine().Trim(1));
  splitter.NextLine();
  Assign(value, type ? type : VFNullT::NullType());
  return true;
}

bool VFClassTypePointT::ReadValueBlock2(void* value, VFVarBase* variable, VFTextReader& splitter, bool first) {
  return ReadValueBlock(value, variable, splitter, first);
}

}  // namespace VField
