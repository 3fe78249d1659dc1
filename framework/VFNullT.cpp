#include "framework/VFNullT.h"

#include <cstring>

#include "framework/VFTextReader.h"
#include "framework/VFTypeManager.h"

namespace VField {

VFNullT::VFNullT(const MTS::_String& name, VFTypeBase* parent, int noRegister)
    : VFBuiltInT(name, parent, noRegister + 1) {
  ReserveOwnRoom(sizeof(VFTypeBase*), kObjectAlign);
  SetComment(MTS::_String(kDescription));
  if (noRegister == 0) RegisterType(this);
}

VFTypeBase* VFNullT::NullType() {
  // The registry keeps its private types for the life of the process (every list value
  // asks for this one).
  static VFTypeBase* const type = &VFTypeManager::GetInstance().Private<VFNullT>();
  return type;
}

void VFNullT::StoreNull(void* value) {
  VFTypeBase* type = NullType();
  std::memcpy(value, &type, sizeof(type));
}

void VFNullT::ConstructValue(void* value, const void*) { StoreNull(value); }

void VFNullT::CopyValue(void* destination, const void*) { StoreNull(destination); }

MTS::_String& VFNullT::ValueToText(void*, MTS::_String& text, int) { return text += MTS::_String(kRegisteredName); }

bool VFNullT::TextToValue(void* value, VFTextReader&, bool) {
  StoreNull(value);
  return true;
}

MTS::_String& VFNullT::WriteValueBlock(void*, VFVarBase*, MTS::_String& text, int*) {
  return text += MTS::_String(kRegisteredName);
}

bool VFNullT::ReadValueBlock(void* value, VFVarBase* variable, VFTextReader& splitter, bool first) {
  if (!first) splitter.PrepareLines();
  StoreNull(value);
  if (splitter.AtEnd()) return true;
  const int cursor = splitter.GetCursor() < 1 ? 1 : splitter.GetCursor();
  const bool atLineStart = cursor == 1 || splitter.GetChars()[cursor - 2] == '\n';
  if (!atLineStart) {
    // Written inline ("VFNullType" behind the "="), the value is the rest of the line.
    const bool inline_ = !splitter.RestOfLine().Trim(1).IsEmpty();
    splitter.NextLine();
    if (inline_) return true;
  }
  // A block of its own can only start on a following line; anything else belongs to the
  // enclosing reader.
  while (!splitter.AtEnd()) {
    const int start = splitter.GetCursor() < 1 ? 1 : splitter.GetCursor();
    const MTS::_String line = splitter.GetNext().Trim(1);
    if (line.IsEmpty()) continue;
    splitter.SetCursor(start);
    if (line == "{") return ReadClassBlock(value, variable, splitter, true);
    return true;
  }
  return true;
}

bool VFNullT::ReadValueBlock2(void* value, VFVarBase*, VFTextReader&, bool) {
  StoreNull(value);
  return true;
}

}  // namespace VField
