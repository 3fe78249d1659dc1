#pragma once
// VField::VFRestrictedReader: reads data-language text that comes from outside the
// program (a server) into a variable. The caller names the types it accepts; a text
// that names any other type, whose classes hold members of other types, or that names
// one of the types that read files, load definitions or hold raw addresses (the
// class-loading, include, file and pointer types, never accepted), is refused. So is a
// text above the size bound, one nested deeper than the depth bound, and a list that
// asks for an enumeration (EnumName), which would change the registry. A refused or
// failed read leaves no trace: the variable ends without value, type or table entry.
//
// Threads: one thread at a time per reader; the read runs on the caller's thread.

#include <vector>

#include "base/String.h"

namespace VField {

class VFTypeBase;
class VFVarBase;

class VFRestrictedReader {
 public:
  static constexpr int kDefaultMaxDepth = 16;
  static constexpr int kDefaultMaxBytes = 1 << 20;

  // acceptedTypes: type names separated by ";".
  explicit VFRestrictedReader(const MTS::_String& acceptedTypes, int maxDepth = kDefaultMaxDepth,
                              int maxBytes = kDefaultMaxBytes);

  // Reads one entry (a name, "=", the type in brackets and the value) into the
  // variable. False, with the reason in GetError, when the text is refused or does not read.
  bool Read(VFVarBase* variable, const MTS::_String& text);
  const MTS::_String& GetError() const { return error_; }

  // True when the type, its parents and (for types built from definitions) its members'
  // types are all accepted.
  bool Accepts(VFTypeBase* type);
  void Refuse(const MTS::_String& reason);

 private:
  bool IsNamed(const MTS::_String& name) const;
  bool AcceptsType(VFTypeBase* type, int depth);
  bool Prescan(const MTS::_String& text);

  std::vector<MTS::_String> accepted_;
  // Types already found acceptable in this reader's life (a text names the same few
  // types on every line).
  std::vector<VFTypeBase*> known_;
  int maxDepth_;
  int maxBytes_;
  MTS::_String error_;
};

// Type names never accepted by a restricted read.
bool IsDangerousTypeName(const MTS::_String& name);

}  // namespace VField
