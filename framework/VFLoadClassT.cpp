/*
 * Reads a record from text and then loads the type file it names, so reading such a value also
 * changes which types are known.
 */
#include "framework/VFLoadClassT.h"

#include "framework/TypeFile.h"
#include "framework/VFStringT.h"

namespace VField {

void VFLoadClassT::AddMembers(VFTypeBase& type) {
  VFTypeBase* text = &VFTypeManager::GetInstance().Private<VFStringT>();
  Member(type, "Name", text, "自定义类型的种类名字");
  Member(type, "Comment", text, "注释");
  Member(type, "TypeFile", text, "自定义类型的文件名");
}

bool VFLoadClassT::LoadTypes(void* value) {
  VFVarBase* typeFile = FindMember(MTS::_String("TypeFile"));
  if (!typeFile) return false;
  return LoadTypeFile(*static_cast<MTS::_String*>(typeFile->GetValueAt(value)));
}

bool VFLoadClassT::TextToValue(void* value, VFTextReader& splitter, bool first) {
  // The order matters: LoadTypes takes the file name from the value just filled, and && skips the
  // loading when the members could not be read.
  return ClassTextToValue(value, splitter, first) && LoadTypes(value);
}

bool VFLoadClassT::ReadValueBlock(void* value, VFVarBase* variable, VFTextReader& splitter, bool first) {
  return ReadClassBlock(value, variable, splitter, first) && LoadTypes(value);
}

}  // namespace VField
