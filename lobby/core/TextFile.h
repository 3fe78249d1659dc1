#pragma once
// The lobby's reads of its own files without the messages of the layers below: a whole
// file as raw bytes, and a data file that may be missing.
// Threads: ReadWholeFile any; LoadPresentDataFile the typed-variable system's thread.

#include "base/String.h"

namespace VField {
class VFFileVarBase;
}

namespace lobby {

// False when the file cannot be opened; text receives its bytes otherwise.
bool ReadWholeFile(const MTS::_String& path, MTS::_String& text);

// VField::LoadDataFile for a file that exists: a missing one is not handed to the reader,
// whose own box would come before the caller's. False when missing or unreadable.
bool LoadPresentDataFile(const char* file, VField::VFFileVarBase** variable, MTS::_String* includeText = nullptr);

}  // namespace lobby
