#pragma once
// VField::VFTextT: the built-in types whose value is one text (an MTS::_String at the
// start of the value): written between double quotes, read from a quoted piece or the
// quoted part of a line. Derived provides kRegisteredName and kDescription.
//
// Threads: the typed-variable system is used by one thread at a time.

#include <new>

#include "base/String.h"
#include "framework/VFBuiltInT.h"
#include "framework/VFTextReader.h"
#include "framework/VFTextRules.h"
#include "framework/VFTypeManager.h"

namespace VField {

template <class Derived>
class VFTextT : public VFBuiltInT<Derived> {
 public:
  VFTextT(const MTS::_String& name, VFTypeBase* parent, int noRegister)
      : VFBuiltInT<Derived>(name, parent, noRegister + 1) {
    this->ReserveOwnRoom(sizeof(MTS::_String), alignof(MTS::_String));
    this->SetTextFirst();
    this->SetComment(MTS::_String(Derived::kDescription));
    if (noRegister == 0) RegisterType(this);
  }
  ~VFTextT() override { this->ReleaseDefaultImage(); }

  static MTS::_String& Text(void* value) { return *static_cast<MTS::_String*>(value); }

  void ConstructValue(void* value, const void* source) override {
    ::new (value) MTS::_String();
    if (source) Text(value) = *static_cast<const MTS::_String*>(source);
  }
  void DestroyValue(void* value) override { Text(value).~_String(); }
  void CopyValue(void* destination, const void* source) override {
    Text(destination) = *static_cast<const MTS::_String*>(source);
  }
  MTS::_String& ValueToText(void* value, MTS::_String& text, int) override {
    return text += textrules::Quoted(Text(value));
  }
  MTS::_String& WriteValueBlock(void* value, VFVarBase*, MTS::_String& text, int*) override {
    return text += textrules::Quoted(Text(value));
  }
  bool TextToValue(void* value, VFTextReader& splitter, bool) override {
    Text(value) = textrules::ReadQuotedPiece(splitter);
    return true;
  }
  bool ReadValueBlock(void* value, VFVarBase*, VFTextReader& splitter, bool first) override {
    if (!first) splitter.PrepareLines();
    Text(value) = textrules::ReadQuotedLine(splitter);
    return true;
  }
  bool ReadValueBlock2(void* value, VFVarBase* variable, VFTextReader& splitter, bool first) override {
    return ReadValueBlock(value, variable, splitter, first);
  }
};

}  // namespace VField
