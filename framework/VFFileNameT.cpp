/*
 * Extends the text type with one 16-bit member, the filter number, and keeps the path in the
 * string the base type constructs. Each text reader loads the number, lets the shared text rules
 * fill in path and number, and stores the number back. Both writers share one helper, so a value
 * prints the same way in either form.
 */
#include "framework/VFFileNameT.h"

#include <cstring>

#include "framework/VFShortT.h"
#include "framework/VFVarDefineBase.h"

namespace VField {

VFFileNameT::VFFileNameT(const MTS::_String& name, VFTypeBase* parent, int noRegister)
    : VFTextT(name, parent, noRegister + 1) {
  VFTypeManager& manager = VFTypeManager::GetInstance();
  if (VFVarDefineBase* filter = AddMember(MTS::_String("FilterTypeID"), &manager.Private<VFShortT>(), false)) {
    filter->SetComment(MTS::_String("文件扩展名的类型"));
  }
  // Registration comes last, when the member is in place; the base was given noRegister + 1, so it
  // gets 1 when this type is to register itself.
  if (noRegister == 0) RegisterType(this);
}

// The result may be unaligned, so it is handed to LoadFilter and StoreFilter and not dereferenced.
short* VFFileNameT::Filter(void* value) {
  return static_cast<short*>(GetMembers().GetAt(0)->GetValueAt(value));
}

void VFFileNameT::ConstructValue(void* value, const void* source) {
  VFTextT::ConstructValue(value, source);
  ClassConstructValue(value, source);
}

// The reverse of ConstructValue: the members go first, then the string the base type built.
void VFFileNameT::DestroyValue(void* value) {
  ClassDestroyValue(value);
  Text(value).~_String();
}

void VFFileNameT::CopyValue(void* destination, const void* source) { VFTextT::CopyValue(destination, source); }

namespace {

MTS::_String& AppendFileName(MTS::_String& text, const MTS::_String& path, const void* filter) {
  short number = 0;
  std::memcpy(&number, filter, sizeof(number));
  return text += textrules::Quoted(path) + ", " + MTS::_String::Format("%d", static_cast<int>(number));
}

// Reads and writes the 16-bit filter, which may sit at any offset (values are packed).
short LoadFilter(const void* filter) {
  short number = 0;
  std::memcpy(&number, filter, sizeof(number));
  return number;
}

void StoreFilter(void* filter, short number) { std::memcpy(filter, &number, sizeof(number)); }

}  // namespace

MTS::_String& VFFileNameT::ValueToText(void* value, MTS::_String& text, int) {
  return AppendFileName(text, Text(value), Filter(value));
}

MTS::_String& VFFileNameT::WriteValueBlock(void* value, VFVarBase*, MTS::_String& text, int*) {
  return AppendFileName(text, Text(value), Filter(value));
}

bool VFFileNameT::TextToValue(void* value, VFTextReader& splitter, bool) {
  short filter = LoadFilter(Filter(value));
  // The path is read straight into the value's own string, while the number goes through an
  // aligned local that starts with the present one.
  textrules::ReadFileNamePieces(splitter, &Text(value), &filter);
  StoreFilter(Filter(value), filter);
  return true;
}

bool VFFileNameT::ReadValueBlock(void* value, VFVarBase*, VFTextReader& splitter, bool first) {
  if (!first) splitter.PrepareLines();
  short filter = LoadFilter(Filter(value));
  textrules::ReadFileNameLine(splitter, &Text(value), &filter);
  StoreFilter(Filter(value), filter);
  return true;
}

}  // namespace VField
