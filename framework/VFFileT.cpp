/*
 * Keeps a file object and a FileName string side by side in one value and holds their paths in
 * step through FileNameSetter. Reading a block goes through that setter, while printing needs only
 * the string. Copying works on the file object alone and passes on its path.
 */
#include "framework/VFFileT.h"

#include <new>

#include "framework/VFPropertyVar.h"
#include "framework/VFStringT.h"
#include "framework/VFTextReader.h"
#include "framework/VFTextRules.h"
#include "framework/VFTypeManager.h"

namespace VField {

VFFileT::VFFileT(const MTS::_String& name, VFTypeBase* parent, int noRegister)
    : VFBuiltInT(name, parent, noRegister + 1) {
  ReserveOwnRoom(sizeof(MTLN::_FileClass), alignof(MTLN::_FileClass));
  VFTypeBase* text = FindTypeByName(MTS::_String("VFStringType"));
  // Without a registered string type the manager's private one is used, so this type can be built
  // whether or not that registration has happened.
  if (!text) text = &VFTypeManager::GetInstance().Private<VFStringT>();
  if (VFPropertyVar* fileName =
          AddProperty(MTS::_String("FileName"), text, &FileNameGetter, &FileNameSetter, true)) {
    fileName->SetComment(MTS::_String("文件名"));
  }
  SetComment(MTS::_String(kDescription));
  if (noRegister == 0) RegisterType(this);
}

// The string is stored in the value, so its own address is the property's address.
void* VFFileT::FileNameGetter(void* address, void*) { return address; }

// The file object is the start of the value (the property's offset back from address).
void VFFileT::FileNameSetter(const void* source, void* address, void* base, VFVarBase*) {
  const MTS::_String& text = *static_cast<const MTS::_String*>(source);
  *static_cast<MTS::_String*>(address) = text;
  // Both copies of the path are set here; writing the string alone would leave the file object on
  // its former path.
  File(base).SetFileName(text, MTS::_String());
}

MTS::_String& VFFileT::FileNameOf(void* value) {
  return *static_cast<MTS::_String*>(GetMembers().GetAt(0)->GetValueAt(value));
}

void VFFileT::ConstructValue(void* value, const void* source) {
  ::new (value) MTLN::_FileClass();
  // CopyValue closes the destination first, so it needs the file object constructed above.
  if (source) CopyValue(value, source);
  ClassConstructValue(value, source);
}

void VFFileT::DestroyValue(void* value) {
  ClassDestroyValue(value);
  File(value).~_FileClass();
}

void VFFileT::CopyValue(void* destination, const void* source) {
  if (destination == source) return;
  auto& from = *static_cast<MTLN::_FileClass*>(const_cast<void*>(source));
  MTLN::_FileClass& to = File(destination);
  // The destination's own stream is closed before its path changes.
  to.Close();
  const MTS::_String path = from.GetPathName();
  if (path.IsEmpty()) {
    // A source without a path gives a freshly constructed file object, built again in the same
    // storage.
    to.~_FileClass();
    ::new (destination) MTLN::_FileClass();
  } else {
    to.SetFileName(path, MTS::_String());
  }
}

MTS::_String& VFFileT::ValueToText(void* value, MTS::_String& text, int) { return text += FileNameOf(value); }

MTS::_String& VFFileT::WriteValueBlock(void* value, VFVarBase*, MTS::_String& text, int*) {
  return text += textrules::Quoted(FileNameOf(value));
}

bool VFFileT::ReadValueBlock(void* value, VFVarBase*, VFTextReader& splitter, bool first) {
  if (!first) splitter.PrepareLines();
  const MTS::_String name = textrules::ReadQuotedLine(splitter);
  VFVarBase* fileName = GetMembers().GetAt(0);
  // Calls the setter with the value's start as base, because File expects the file object there.
  FileNameSetter(&name, fileName->GetValueAt(value), value, fileName);
  return true;
}

bool VFFileT::ReadValueBlock2(void* value, VFVarBase* variable, VFTextReader& splitter, bool first) {
  return ReadValueBlock(value, variable, splitter, first);
}

}  // namespace VField
