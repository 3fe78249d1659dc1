/*
 * Builds, copies, prints and parses a value whose list object comes first and whose filter number
 * is member 0. Construction makes the list object before the members, and destruction goes the
 * other way round. Both text readers work on local copies and write them back at the end, while
 * both writers go through Append, so the two printed forms are the same.
 */
#include "framework/VFFileNameListT.h"

#include <cstring>
#include <new>

#include "framework/VFShortT.h"
#include "framework/VFTextReader.h"
#include "framework/VFTextRules.h"
#include "framework/VFTypeManager.h"
#include "framework/VFVarDefineBase.h"

namespace VField {

VFFileNameListT::VFFileNameListT(const MTS::_String& name, VFTypeBase* parent, int noRegister)
    : VFBuiltInT(name, parent, noRegister + 1) {
  // The room for the list object is reserved before the member is added, because Paths takes the
  // start of the value as the list.
  ReserveOwnRoom(sizeof(MTS::_StringMulCode), alignof(MTS::_StringMulCode));
  SetTextFirst();
  VFTypeManager& manager = VFTypeManager::GetInstance();
  if (VFVarDefineBase* filter = AddMember(MTS::_String("FilterTypeID"), &manager.Private<VFShortT>(), false)) {
    filter->SetComment(MTS::_String("文件扩展名的类型"));
  }
  SetComment(MTS::_String(kDescription));
  if (noRegister == 0) RegisterType(this);
}

// Relies on FilterTypeID being the first member added in the constructor.
void* VFFileNameListT::Filter(void* value) { return GetMembers().GetAt(0)->GetValueAt(value); }

void VFFileNameListT::ConstructValue(void* value, const void* source) {
  ::new (value) MTS::_StringMulCode(MTS::_String(), ";");
  if (source) Paths(value) = *static_cast<const MTS::_StringMulCode*>(source);
  ClassConstructValue(value, source);
}

void VFFileNameListT::DestroyValue(void* value) {
  ClassDestroyValue(value);
  Paths(value).~_StringMulCode();
}

void VFFileNameListT::CopyValue(void* destination, const void* source) {
  if (destination != source) Paths(destination) = *static_cast<const MTS::_StringMulCode*>(source);
}

MTS::_String& VFFileNameListT::Append(void* value, MTS::_String& text) {
  short number = 0;
  // Copied bytewise, since the number need not be aligned inside the value. A list a.txt;b.txt
  // with number 2 is appended as "a.txt;b.txt", 2.
  std::memcpy(&number, Filter(value), sizeof(number));
  const MTS::_String& paths = Paths(value);
  return text += textrules::Quoted(paths) + ", " + MTS::_String::Format("%d", static_cast<int>(number));
}

MTS::_String& VFFileNameListT::ValueToText(void* value, MTS::_String& text, int) { return Append(value, text); }

MTS::_String& VFFileNameListT::WriteValueBlock(void* value, VFVarBase*, MTS::_String& text, int*) {
  return Append(value, text);
}

bool VFFileNameListT::TextToValue(void* value, VFTextReader& splitter, bool) {
  // The present number is loaded first, so it survives when the reader leaves filter untouched;
  // the path text starts out empty instead.
  short filter = 0;
  std::memcpy(&filter, Filter(value), sizeof(filter));
  MTS::_String paths;
  textrules::ReadFileNamePieces(splitter, &paths, &filter);
  // Assigning through the string base replaces the text only and leaves the list's separator
  // alone.
  static_cast<MTS::_String&>(Paths(value)) = paths;
  std::memcpy(Filter(value), &filter, sizeof(filter));
  return true;
}

bool VFFileNameListT::ReadValueBlock(void* value, VFVarBase*, VFTextReader& splitter, bool first) {
  if (!first) splitter.PrepareLines();
  short filter = 0;
  std::memcpy(&filter, Filter(value), sizeof(filter));
  MTS::_String paths;
  textrules::ReadFileNameLine(splitter, &paths, &filter);
  static_cast<MTS::_String&>(Paths(value)) = paths;
  std::memcpy(Filter(value), &filter, sizeof(filter));
  return true;
}

bool VFFileNameListT::ReadValueBlock2(void* value, VFVarBase* variable, VFTextReader& splitter, bool first) {
  return ReadValueBlock(value, variable, splitter, first);
}

}  // namespace VField
