#pragma once
// VField::VFScalarT: the numeric built-in types: a value of one fixed-width number,
// printed in one line and read from a piece of a splitter or from the rest of a line.
// Derived provides kRegisteredName, kDescription, Parse (text -> Storage) and Print.
// Values are packed (no alignment), so they are read and written byte-wise.
//
// Threads: the typed-variable system is used by one thread at a time.

#include <cstring>

#include "base/String.h"
#include "framework/VFBuiltInT.h"
#include "framework/VFTextReader.h"
#include "framework/VFTypeManager.h"

namespace VField {

template <class Derived, class Storage>
class VFScalarT : public VFBuiltInT<Derived> {
 public:
  using StorageType = Storage;

  VFScalarT(const MTS::_String& name, VFTypeBase* parent, int noRegister)
      : VFBuiltInT<Derived>(name, parent, noRegister + 1) {
    this->ReserveOwnRoom(sizeof(Storage), 1);
    this->SetComment(MTS::_String(Derived::kDescription));
    if (noRegister == 0) RegisterType(this);
  }

  void ConstructValue(void* value, const void* source) override {
    if (source) {
      std::memcpy(value, source, sizeof(Storage));
    } else {
      Store(value, Storage{});
    }
  }
  void CopyValue(void* destination, const void* source) override {
    if (destination != source) std::memcpy(destination, source, sizeof(Storage));
  }
  MTS::_String& ValueToText(void* value, MTS::_String& text, int) override {
    return text += Derived::Print(Load(value));
  }
  MTS::_String& WriteValueBlock(void* value, VFVarBase*, MTS::_String& text, int*) override {
    return text += Derived::Print(Load(value));
  }
  // An empty piece leaves the value as it was.
  bool TextToValue(void* value, VFTextReader& splitter, bool) override {
    const MTS::_String piece = splitter.GetNext().Trim(1);
    if (!piece.IsEmpty()) Store(value, Derived::Parse(piece));
    return true;
  }
  // The rest of the line (an empty rest stores zero); the cursor goes to the next line.
  bool ReadValueBlock(void* value, VFVarBase*, VFTextReader& splitter, bool first) override {
    if (!first) splitter.PrepareLines();
    const char* begin = nullptr;
    const char* end = nullptr;
    splitter.RestOfLineBytes(&begin, &end);
    Store(value, begin == end ? Storage{} : Derived::Parse(splitter.Scratch(begin, end)));
    splitter.NextLineAt(end);
    return true;
  }
  bool ReadValueBlock2(void* value, VFVarBase* variable, VFTextReader& splitter, bool first) override {
    return ReadValueBlock(value, variable, splitter, first);
  }

  static Storage Load(const void* value) {
    Storage number;
    std::memcpy(&number, value, sizeof(Storage));
    return number;
  }
  static void Store(void* value, Storage number) { std::memcpy(value, &number, sizeof(Storage)); }
};

}  // namespace VField
