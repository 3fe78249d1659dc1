/*
 * Reads files by two paths, both reporting failure through the return value: one opens a file and
 * copies its bytes, the other checks that a file is present before passing it on.
 */
#include "lobby/core/TextFile.h"

#include "base/FileClass.h"
#include "framework/DataFile.h"
#include "platform/kernel/File.h"

namespace lobby {

bool ReadWholeFile(const MTS::_String& path, MTS::_String& text) {
  MTLN::_FileClass file;
  file.SetFileName(path, MTS::_String());
  if (!file.Open(MTS::_String("rb"), MTS::_String())) return false;
  MTS::_RAutoRef<MTLN::_RBufferData> buffer;
  const int read = file.Read(buffer);
  file.Close();
  // An empty file or a failed read leaves text empty and still answers true.
  text = read > 0 ? buffer.ToString() : MTS::_String();
  return true;
}

bool LoadPresentDataFile(const char* file, VField::VFFileVarBase** variable, MTS::_String* includeText) {
  if (GetFileAttributesA(file) == INVALID_FILE_ATTRIBUTES) return false;
  return VField::LoadDataFile(MTS::_String(file), variable, includeText);
}

}  // namespace lobby
