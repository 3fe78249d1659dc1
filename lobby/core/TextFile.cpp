#include "lobby/core/TextFile.h"

#include "base/FileClass.h"

namespace lobby {

bool ReadWholeFile(const MTS::_String& path, MTS::_String& text) {
  MTLN::_FileClass file;
  file.SetFileName(path, MTS::_String());
  if (!file.Open(MTS::_String("rb"), MTS::_String())) return false;
  MTS::_RAutoRef<MTLN::_RBufferData> buffer;
  const int read = file.Read(buffer);
  file.Close();
  text = read > 0 ? buffer.ToString() : MTS::_String();
  return true;
}

}  // namespace lobby
