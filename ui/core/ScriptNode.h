#pragma once
// ui::ScriptNode: the one reader of UI script keys. A node is a variable of a loaded UI
// script with the base address of its value (IResource.h); its keys are its members.
//
// Every read takes a default: a key the node's type does not have, an empty node, or a
// member of a type that does not fit the read (text where a number is wanted, ...) gives
// the default; the last case is logged with the node, the key and the type, since it is
// a mistake in the script's type definitions. Numbers are read from every built-in scalar
// type and from enumerations, whatever their width (TypedValue.h); out-of-range values are
// clamped to the reader's range, colours keep their low 24 bits.
//
// It is the one reader of typed values of the program, also for the lobby's data files
// (config.ini, Strings.ini, the hall's update files), so a text where a number belongs
// gives the default everywhere.
//
// Threads: the UI thread (the typed-variable system is used by one thread at a time).

#include <climits>
#include <optional>
#include <vector>

#include "base/String.h"
#include "framework/VFVarRef.h"
#include "platform/gdi/GdiTypes.h"

namespace ui {

class ScriptNode {
 public:
  ScriptNode() = default;
  // An owning variable (a list element, a loaded file's variable) ignores the base.
  ScriptNode(VField::VFVarBase* var, void* base);
  // The node a path of a loaded script names (UIRes[大厅UI]); empty when it names none.
  static ScriptNode AtPath(const MTS::_String& path);

  bool IsEmpty() const { return var_ == nullptr; }
  VField::VFVarBase* Var() const { return var_; }
  void* Base() const { return base_; }
  // The name of the node's type (for a control node: the class to create); empty for an
  // empty node.
  MTS::_String TypeName() const;
  MTS::_String Name() const;
  bool Has(const char* key) const;

  int Int(const char* key, int fallback, int min = INT_MIN, int max = INT_MAX) const;
  bool Bool(const char* key, bool fallback) const;
  // Not-a-number and infinities give the default.
  float Float(const char* key, float fallback) const;
  // A two-component vector (x, y), each clamped.
  POINT Pair(const char* key, POINT fallback, int min = INT_MIN, int max = INT_MAX) const;
  // Three integers (for colours given as red, green, blue); each component as read.
  std::optional<std::vector<int>> Ints(const char* key, int count) const;
  COLORREF Color(const char* key, COLORREF fallback) const;
  MTS::_String Text(const char* key, const MTS::_String& fallback = MTS::_String()) const;

  // The node's own value (an element of a list, a member found by Child or Children),
  // read as the keyed reads read a key.
  int ValueInt(int fallback, int min = INT_MIN, int max = INT_MAX) const;
  MTS::_String ValueText(const MTS::_String& fallback = MTS::_String()) const;

  // The elements of a list-typed key, in list order; none when the key is not a list.
  std::vector<ScriptNode> Elements(const char* key) const;
  // The elements of the node itself when it is a list.
  std::vector<ScriptNode> Elements() const;
  // The elements of a list or the members of a record, in their order.
  std::vector<ScriptNode> Children() const;
  // A member of a record, or the first element of that name of a list (names compare
  // without regard to letter case); empty when there is none.
  ScriptNode Child(const char* key) const;

 private:
  VField::VFVarRef Member(const char* key) const;
  // The node itself as a reference; empty without a value.
  VField::VFVarRef Self() const;
  std::optional<double> NumberOf(const VField::VFVarRef& ref, const char* key) const;
  MTS::_String TextOf(const VField::VFVarRef& ref, const char* key, const MTS::_String& fallback) const;
  std::optional<double> Number(const char* key) const;
  std::optional<std::vector<double>> Vector(const char* key, int count) const;
  void Mismatch(const char* key, const VField::VFVarRef& member, const char* wanted) const;

  VField::VFVarBase* var_ = nullptr;
  void* base_ = nullptr;
};

}  // namespace ui
