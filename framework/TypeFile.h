#pragma once
// The type-definition language: header-like text of "class" definitions (public parents,
// members with optional defaults and "//" comments) and "enum" definitions (1, 2 or 4
// bytes wide, plain or combinable flags), compiled into types registered by name. Files
// carry ".h" in their names and are read at most once per run. Also the loader of data
// files whose top-level entries become the elements of a list value.
//
// Threads: the UI thread (and the administration commands on the tick thread), one at a
// time.

#include "base/String.h"

namespace VField {

class VFFileVarBase;
class VFTypeBase;

// Loads the ";"-separated files (relative names against base): names with ".h" are
// type-definition files, with their "#include" directives; any other name is a data file.
// False only when a type-definition file cannot be opened.
bool LoadTypeFiles(const MTS::_String& list, const MTS::_String& base);
// Removes every type built from definitions, then compiles each file of the list (read
// again even when it was loaded before), without directives. Refused (false, nothing
// removed) while a definition is being compiled.
bool LoadTypeFile(const MTS::_String& list);
// Compiles one definition ending with "};": the new type, the type already registered
// under its name, or null.
VFTypeBase* CompileTypeDefinition(const MTS::_String& definition);
// Reads a data file whose top-level entries become the elements of the list value of
// *variable (or of a new file variable), keyed by their names.
bool LoadElementListFile(const MTS::_String& path, VFFileVarBase** variable, MTS::_String* includeText,
                         const MTS::_String& base, void* instanceBase);

namespace detail {

// As LoadElementListFile, but into the given variable only: the loaded-file tree is
// neither consulted nor changed (the include type reads its own copy of a file).
bool LoadElementListInto(const MTS::_String& path, VFFileVarBase* variable, MTS::_String* includeText,
                         const MTS::_String& base, void* instanceBase);

}  // namespace detail

}  // namespace VField

using VField::CompileTypeDefinition;
using VField::LoadElementListFile;
using VField::LoadTypeFile;
using VField::LoadTypeFiles;
