#include "framework/VFFileVarBase.h"

#include <new>

#include "framework/VFTypeManager.h"

namespace VField {

void* VFFileVarBase::operator new(std::size_t size) {
  if (size > sizeof(VFFileVarBase)) throw std::bad_alloc();
  return GetPool().Alloc();
}

namespace {

// Only the variable's own entry leaves the tree: another variable may have been read from
// the same path (the temporary copy of an included file).
void LeaveLoadedFiles(const MTS::_String& path, VFFileVarBase* variable) {
  if (path.IsEmpty()) return;
  VFTypeManager::FileTree& files = VFTypeManager::GetInstance().GetLoadedFiles();
  VFTypeManager::FileTree::Node* node = files.Find(path);
  if (node && node->value == variable) files.RemoveNode(node);
}

}  // namespace

VFFileVarBase::~VFFileVarBase() { LeaveLoadedFiles(filePath_, this); }

void VFFileVarBase::SetFilePath(const MTS::_String& path) {
  if (path == filePath_) return;
  LeaveLoadedFiles(filePath_, this);
  filePath_ = path;
}

void VFFileVarBase::CopyFrom(VFVarBase* other) {
  if (!other || other == this) return;
  VFVarBase::CopyFrom(other);
  if (auto* file = dynamic_cast<VFFileVarBase*>(other)) filePath_ = file->filePath_;
}

}  // namespace VField
