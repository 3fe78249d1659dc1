#pragma once
// Key tables: each class names the UI script keys it reads in one small table of (key,
// default, field) entries, read through the shared parser (ScriptNode). A table of a class
// may hold entries of its base classes' fields. A class keeps what its script gives in
// one struct that its table writes into, so that a copy of a control (CopyFrom) takes it
// over in one assignment:
//
//   struct Script { int btnType = 0; bool useDisable = true; COLORREF color = 0xFFFFFF; };
//   static const ui::KeyTable<Script> keys{
//       ui::IntKey("BtnType", &Script::btnType, 0),
//       ui::BoolKey("UseDisable", &Script::useDisable, true),
//       ui::ColorKey("Color", &Script::color, 0xFFFFFF),
//   };
//   keys.Read(script_, node);
//
// Images and fonts have their entries in ui/res/ResourceKeys.h.
//
// Threads: the UI thread.

#include <climits>
#include <functional>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "ui/core/ScriptNode.h"

namespace ui {

template <class T>
struct ScriptKey {
  using Reader = std::function<void(T&, const ScriptNode&)>;

  ScriptKey(const char* keyName, Reader reader) : name(keyName), read(std::move(reader)) {}
  // An entry of a base class's field serves the derived class's table.
  template <class Base>
    requires(std::is_base_of_v<Base, T> && !std::is_same_v<Base, T>)
  ScriptKey(const ScriptKey<Base>& other) : name(other.name), read(other.read) {}

  const char* name;
  Reader read;
};

template <class T>
class KeyTable {
 public:
  KeyTable(std::initializer_list<ScriptKey<T>> keys) : keys_(keys) {}
  void Read(T& target, const ScriptNode& node) const {
    for (const ScriptKey<T>& key : keys_) key.read(target, node);
  }

 private:
  std::vector<ScriptKey<T>> keys_;
};

// An integer field of any width, clamped to [min, max].
template <class C, class M>
ScriptKey<C> IntKey(const char* name, M C::*field, int fallback, int min = INT_MIN, int max = INT_MAX) {
  return {name, [=](C& c, const ScriptNode& n) { c.*field = static_cast<M>(n.Int(name, fallback, min, max)); }};
}

template <class C, class M>
ScriptKey<C> BoolKey(const char* name, M C::*field, bool fallback) {
  return {name, [=](C& c, const ScriptNode& n) { c.*field = static_cast<M>(n.Bool(name, fallback)); }};
}

template <class C>
ScriptKey<C> FloatKey(const char* name, float C::*field, float fallback) {
  return {name, [=](C& c, const ScriptNode& n) { c.*field = n.Float(name, fallback); }};
}

// A COLORREF (0x00BBGGRR) or, for the frame's key colour, a 0x00RRGGBB value: the field
// keeps whatever order the script uses.
template <class C, class M>
ScriptKey<C> ColorKey(const char* name, M C::*field, COLORREF fallback) {
  return {name, [=](C& c, const ScriptNode& n) { c.*field = static_cast<M>(n.Color(name, fallback)); }};
}

// A point or a size (a two-component vector), each component clamped to [min, max].
template <class C>
ScriptKey<C> PairKey(const char* name, POINT C::*field, POINT fallback, int min = INT_MIN, int max = INT_MAX) {
  return {name, [=](C& c, const ScriptNode& n) { c.*field = n.Pair(name, fallback, min, max); }};
}

template <class C>
ScriptKey<C> TextKey(const char* name, MTS::_String C::*field, const char* fallback = "") {
  return {name, [=](C& c, const ScriptNode& n) { c.*field = n.Text(name, MTS::_String(fallback)); }};
}

// Anything else a class reads: the function gets the object and the node.
template <class C>
ScriptKey<C> CustomKey(const char* name, std::function<void(C&, const ScriptNode&)> read) {
  return {name, std::move(read)};
}

}  // namespace ui
