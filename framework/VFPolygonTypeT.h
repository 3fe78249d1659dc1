/*
 * Converts polygon values to and from one-line text for the typed-variable system. Reading works
 * from the outside in, splitting a list into polygons and a polygon into points; the list and
 * polygon readers empty their target first, so a read replaces the old value. Writing appends to
 * the text it is given. The two class templates wrap these functions and manage the value's
 * lifetime in storage supplied by the caller, and their block forms use the same conversions on
 * the rest of the current line.
 */
#pragma once
// The polygon built-in types: outlines given as text on one line, "(x,y),(x,y),..." for
// one polygon and polygons separated by ";" for a list. They have no members: paths do
// not reach inside their values.
//
// Threads: the typed-variable system is used by one thread at a time.

#include <new>

#include "base/ArrayList.h"
#include "base/String.h"
#include "framework/TPolygon3.h"
#include "framework/VFBuiltInT.h"
#include "framework/VFTextReader.h"
#include "framework/VFTypeManager.h"

namespace VField {

namespace polygontext {

// The unnamed pointer only selects the overload for T; callers pass null and it is never read.
inline float ParseNumber(const MTS::_String& text, float*) { return text.ToFloat(); }
inline int ParseNumber(const MTS::_String& text, int*) { return text.ToInt(); }
inline MTS::_String PrintNumber(float value) { return MTS::_String(value).Trim(1); }
inline MTS::_String PrintNumber(int value) { return MTS::_String(value); }

// One point from a piece: x from the text between the first "(" and the next ",", y from
// the text after the piece's first ","; the number readers stop at the first character
// that cannot belong to a number.
template <class T>
void ReadPoint(TPolygon3<T>& polygon, const MTS::_String& piece) {
  TVECTOR3<T> point;
  // Find counts from 1 and gives 0 when nothing is found. For "(3,4" open is 1 and comma is 3, so
  // x is the one character at position 2 and y starts at position 4. Without a comma x takes the
  // rest of the piece.
  if (const int open = piece.Find(MTS::_String("("))) {
    const int comma = piece.FindFrom(open + 1, MTS::_String(","));
    const MTS::_String x = comma ? piece.SubString(open + 1, comma - open - 1) : piece.SubString(open + 1, piece.GetLength());
    point.x = ParseNumber(x, static_cast<T*>(nullptr));
  }
  if (const int comma = piece.Find(MTS::_String(","))) {
    point.y = ParseNumber(piece.SubString(comma + 1, piece.GetLength()), static_cast<T*>(nullptr));
  }
  // The point is added even when a coordinate was missing; that coordinate keeps the value its
  // default construction gave it.
  polygon.AddPoint(point);
}

template <class T>
void ReadPolygon(TPolygon3<T>& polygon, const MTS::_String& text) {
  polygon.points.SetCount(0);
  // Splitting at "),": "(1,2),(3,4)" gives "(1,2" and "(3,4)". The last piece keeps its bracket,
  // which ends the number when y is read.
  VFTextReader pieces(text, "),");
  for (MTS::_String piece = pieces.GetFirst(); !pieces.IsEnd(); piece = pieces.GetNext()) ReadPoint(polygon, piece);
}

template <class T>
void ReadPolygonList(MTLN::_ArrayList<TPolygon3<T>>& list, const MTS::_String& text) {
  list.SetCount(0);
  VFTextReader pieces(text, ";");
  for (MTS::_String piece = pieces.GetFirst(); !pieces.IsEnd(); piece = pieces.GetNext()) {
    // The pointer is used only until the next AddNew, so growth of the list cannot leave it
    // dangling.
    TPolygon3<T>* polygon = list.AddNew();
    polygon->points.SetCount(0);
    ReadPolygon(*polygon, piece);
  }
}

// Print converts each coordinate to its text.
template <class T, class Print>
MTS::_String& WritePolygon(const TPolygon3<T>& polygon, MTS::_String& text, Print print) {
  const unsigned count = polygon.points.GetCount();
  for (unsigned i = 0; i < count; ++i) {
    const TVECTOR3<T>& point = polygon.points.GetAt(i);
    // The comma goes before every point but the first, so points 1,2 and 3,4 give "(1,2),(3,4)"
    // and an empty polygon adds nothing.
    if (i > 0) text += MTS::_String(",");
    text += MTS::_String("(") + print(point.x) + "," + print(point.y) + ")";
  }
  return text;
}

}  // namespace polygontext

inline constexpr const char* kPolygonDescription =
    "轮廓字符串描述类型(x,y),(x,y),...;(x,y)(x,y)...;... 逗号分隔点,分号分隔凸闭合多边形.";

// One polygon of T (float or int).
template <class Derived, class T>
class VFSinglePolygonT : public VFBuiltInT<Derived> {
 public:
  using Value = TPolygon3<T>;

  // The base receives noRegister + 1, so a caller's 0 registers the type once, here, after its
  // room and comment are set.
  VFSinglePolygonT(const MTS::_String& name, VFTypeBase* parent, int noRegister)
      : VFBuiltInT<Derived>(name, parent, noRegister + 1) {
    this->ReserveOwnRoom(sizeof(Value), alignof(Value));
    this->SetComment(MTS::_String(kPolygonDescription));
    if (noRegister == 0) RegisterType(this);
  }
  // Called while this class's overrides are still in effect; from the base destructor a virtual
  // call would no longer reach them.
  ~VFSinglePolygonT() override { this->ReleaseDefaultImage(); }

  static Value& Polygon(void* value) { return *static_cast<Value*>(value); }

  // The value is raw memory here, so it is constructed in place before a source is copied in.
  // CopyValue instead needs a constructed destination and a source that is not null.
  void ConstructValue(void* value, const void* source) override {
    ::new (value) Value();
    if (source) Polygon(value).Assign(*static_cast<const Value*>(source));
  }
  void DestroyValue(void* value) override { Polygon(value).~Value(); }
  void CopyValue(void* destination, const void* source) override {
    Polygon(destination).Assign(*static_cast<const Value*>(source));
  }
  MTS::_String& ValueToText(void* value, MTS::_String& text, int) override {
    return polygontext::WritePolygon(Polygon(value), text, [](T v) { return polygontext::PrintNumber(v); });
  }
  MTS::_String& WriteValueBlock(void* value, VFVarBase*, MTS::_String& text, int*) override {
    return ValueToText(value, text, 0);
  }
  // The whole text of the splitter, wherever its cursor stands.
  bool TextToValue(void* value, VFTextReader& splitter, bool) override {
    polygontext::ReadPolygon(Polygon(value), splitter.GetText());
    return true;
  }
  bool ReadValueBlock(void* value, VFVarBase*, VFTextReader& splitter, bool first) override {
    if (!first) splitter.PrepareLines();
    // The rest of the line must be taken before NextLine moves on; the next reader then starts on
    // the following line.
    polygontext::ReadPolygon(Polygon(value), splitter.RestOfLine());
    splitter.NextLine();
    return true;
  }
  bool ReadValueBlock2(void* value, VFVarBase* variable, VFTextReader& splitter, bool first) override {
    return ReadValueBlock(value, variable, splitter, first);
  }
};

// A list of polygons of floats; WriteTruncated writes each coordinate truncated toward
// zero in decimal.
template <class Derived, bool WriteTruncated>
class VFPolygonListT : public VFBuiltInT<Derived> {
 public:
  using Value = MTLN::_ArrayList<TPolygon3<float>>;

  VFPolygonListT(const MTS::_String& name, VFTypeBase* parent, int noRegister)
      : VFBuiltInT<Derived>(name, parent, noRegister + 1) {
    this->ReserveOwnRoom(sizeof(Value), alignof(Value));
    this->SetComment(MTS::_String(kPolygonDescription));
    if (noRegister == 0) RegisterType(this);
  }
  ~VFPolygonListT() override { this->ReleaseDefaultImage(); }

  static Value& Polygons(void* value) { return *static_cast<Value*>(value); }

  void ConstructValue(void* value, const void* source) override {
    ::new (value) Value();
    if (source) Polygons(value) = *static_cast<const Value*>(source);
  }
  void DestroyValue(void* value) override { Polygons(value).~Value(); }
  void CopyValue(void* destination, const void* source) override {
    // Copying a list onto itself is skipped, leaving the value as it is.
    if (destination != source) Polygons(destination) = *static_cast<const Value*>(source);
  }
  MTS::_String& ValueToText(void* value, MTS::_String& text, int) override {
    Value& list = Polygons(value);
    for (unsigned i = 0; i < list.GetCount(); ++i) {
      if (i > 0) text += MTS::_String(";");
      if constexpr (WriteTruncated) {
        // The cast drops the fraction, so 2.9 is written as "2" and -2.9 as "-2"; reading the text
        // back gives the shortened coordinates.
        polygontext::WritePolygon(list.GetAt(i), text, [](float v) { return MTS::_String(static_cast<int>(v)); });
      } else {
        polygontext::WritePolygon(list.GetAt(i), text, [](float v) { return polygontext::PrintNumber(v); });
      }
    }
    return text;
  }
  MTS::_String& WriteValueBlock(void* value, VFVarBase*, MTS::_String& text, int*) override {
    return ValueToText(value, text, 0);
  }
  bool TextToValue(void* value, VFTextReader& splitter, bool) override {
    // Uses the whole text regardless of the cursor, whereas ReadValueBlock takes only the current
    // line's remainder and advances.
    polygontext::ReadPolygonList(Polygons(value), splitter.GetText());
    return true;
  }
  bool ReadValueBlock(void* value, VFVarBase*, VFTextReader& splitter, bool first) override {
    if (!first) splitter.PrepareLines();
    polygontext::ReadPolygonList(Polygons(value), splitter.RestOfLine());
    splitter.NextLine();
    return true;
  }
  bool ReadValueBlock2(void* value, VFVarBase* variable, VFTextReader& splitter, bool first) override {
    return ReadValueBlock(value, variable, splitter, first);
  }
};

}  // namespace VField
