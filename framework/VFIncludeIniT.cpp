#include "framework/VFIncludeIniT.h"

#include "base/FileClass.h"
#include "framework/TypeFile.h"
#include "framework/VFFileVarBase.h"
#include "framework/VFListT.h"
#include "framework/VFPropertyVar.h"
#include "framework/VFTextReader.h"
#include "framework/VFTypeManager.h"
#include "framework/VFVarDefineBase.h"
#include "platform/kernel/Path.h"

namespace VField {

namespace {

// Makes a folder the current one for its lifetime and restores the previous one.
class CurrentFolder {
 public:
  explicit CurrentFolder(const MTS::_String& folder) {
    char saved[1024] = {};
    const DWORD length = GetCurrentDirectoryA(sizeof saved, saved);
    if (length > 0 && length < sizeof saved) saved_ = saved;
    if (!folder.IsEmpty()) SetCurrentDirectoryA(folder.GetString());
  }
  ~CurrentFolder() {
    if (!saved_.IsEmpty()) SetCurrentDirectoryA(saved_.GetString());
  }
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  MTS::_String saved_;
};

MTS::_String FolderOf(const MTS::_String& name) {
  MTLN::_FileClass file(name, MTS::_String());
  return file.GetDrive() + file.GetDirectory();
}

}  // namespace

VFIncludeIniT::VFIncludeIniT(const MTS::_String& name, VFTypeBase* parent, int noRegister)
    : VFBuiltInT(name, parent, noRegister + 1) {
  VFTypeBase* text = FindTypeByName(MTS::_String("VFStringType"));
  if (VFPropertyVar* fileName =
          AddProperty(MTS::_String("IncludeFileName"), text, nullptr, &IncludeFileNameSetter, true)) {
    fileName->SetComment(MTS::_String("被引用配置文件名"));
  }
  if (VFPropertyVar* fileList =
          AddProperty(MTS::_String("IncludeFileList"), text, nullptr, &IncludeFileListSetter, true)) {
    fileList->SetComment(MTS::_String("被引用配置文件中的include文件列表字符串"));
  }
  if (VFVarDefineBase* objectList =
          AddMember(MTS::_String("ObjectList"), FindTypeByName(MTS::_String("VFListType")), false)) {
    objectList->SetComment(MTS::_String("被引用配置文件中对象列表"));
  }
  SetComment(MTS::_String(kDescription));
  if (noRegister == 0) RegisterType(this);
}

MTS::_String& VFIncludeIniT::TextOf(void* value, unsigned index) {
  return *static_cast<MTS::_String*>(GetMembers().GetAt(index)->GetValueAt(value));
}

MTS::_String VFIncludeIniT::GetIncludeFileName(void* value) {
  VFVarBase* member = GetMemberByIndex(0);
  return member ? *static_cast<MTS::_String*>(member->GetValueAt(value)) : MTS::_String();
}

void VFIncludeIniT::LoadListedTypeFiles(void* value) {
  const MTS::_String name = TextOf(value, 0).Trim(1);
  if (name.IsEmpty()) return;
  const MTS::_String folder = FolderOf(name);
  VFTextReader pieces(TextOf(value, 1), ";");
  for (MTS::_String piece = pieces.GetFirst(); !pieces.IsEnd(); piece = pieces.GetNext()) {
    const MTS::_String file = piece.Trim(1);
    if (!file.IsEmpty()) LoadTypeFiles(file, folder);
  }
}

bool VFIncludeIniT::LoadInclude(const MTS::_String& fileName, void* value, VFVarBase* variable) {
  const MTS::_String name = fileName.Trim(1);
  MTS::_String& includeName = TextOf(value, 0);
  const MTS::_String previous = includeName.Trim(1);
  includeName = name;

  MTLN::_FileClass file(name, MTS::_String());
  const MTS::_String folder = file.GetDrive() + file.GetDirectory();
  const MTS::_String bare = file.GetName() + file.GetExtension();
  CurrentFolder current(folder);

  VFVarBase* objectList = GetMembers().GetAt(2);
  VFListT::VarList& list = *VFListT::ListOf(objectList->GetValueAt(value));
  // The other file is read into a copy of its own, never into the variable another
  // owner may have loaded from the same path.
  auto* loaded = new VFFileVarBase();
  loaded->Init(MTS::_String("ObjectList"), MTS::_String("VFListType"), true, nullptr);
  VFListT::VarList& loadedList = *VFListT::ListOf(loaded->GetValueAt(nullptr));

  if (!bare.IsEmpty()) {
    MTS::_String includeText;
    if (!detail::LoadElementListInto(bare, loaded, &includeText, folder, nullptr)) {
      includeName = previous;
      delete loaded;
      return false;
    }
    includeText.Replace(MTS::_String("\r\n"), MTS::_String(";"));
    includeText.Replace(MTS::_String("\""), MTS::_String());
    includeText.Replace(MTS::_String("#include "), MTS::_String());
    TextOf(value, 1) = includeText;
    // The data of the elements present under the same names goes into the loaded ones.
    AssignFromSameName(objectList, loaded, value, nullptr);
  }
  if (hook_.function) {
    hook_.function(hook_.user, objectList, value, variable);
    list.RemoveAll();
  } else if (bare.IsEmpty()) {
    // No file takes their place: the elements leave the list but are not deleted. They
    // stay global variables that paths still reach (references into them stay valid),
    // and the variable pool frees them with the type system.
    list.RemoveAll();
  } else {
    VFListT::DeleteElements(list);
  }
  list = loadedList;
  loadedList.RemoveAll();
  delete loaded;
  return true;
}

void VFIncludeIniT::IncludeFileNameSetter(const void* source, void*, void* base, VFVarBase* variable) {
  auto* type = reinterpret_cast<VFIncludeIniT*>(variable ? variable->GetRelative() : 0);
  if (!type) type = static_cast<VFIncludeIniT*>(FindTypeByName(MTS::_String(kRegisteredName)));
  if (type) type->LoadInclude(*static_cast<const MTS::_String*>(source), base, variable);
}

void VFIncludeIniT::IncludeFileListSetter(const void* source, void* address, void* base, VFVarBase* variable) {
  *static_cast<MTS::_String*>(address) = *static_cast<const MTS::_String*>(source);
  auto* type = reinterpret_cast<VFIncludeIniT*>(variable ? variable->GetRelative() : 0);
  if (!type) type = static_cast<VFIncludeIniT*>(FindTypeByName(MTS::_String(kRegisteredName)));
  if (type) type->LoadListedTypeFiles(base);
}

bool VFIncludeIniT::ReadValueBlock(void* value, VFVarBase* variable, VFTextReader& splitter, bool first) {
  // The type files of IncludeFileList load right after its line, relative to the other
  // file's folder (the file name must have been read before).
  return ReadClassBlock(value, variable, splitter, first, [](VFTypeBase* type, VFVarBase* member, void* at) {
    if (member->GetName() == "IncludeFileList") static_cast<VFIncludeIniT*>(type)->LoadListedTypeFiles(at);
  });
}

bool VFIncludeIniT::ReadValueBlock2(void* value, VFVarBase* variable, VFTextReader& splitter, bool first) {
  return ReadValueBlock(value, variable, splitter, first);
}

}  // namespace VField
