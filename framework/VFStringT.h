#pragma once
// VField::VFStringT: the built-in type "VFStringType": a text, written between double quotes.
//
// Threads: the typed-variable system is used by one thread at a time.

#include "framework/VFTextT.h"

namespace VField {

class VFStringT : public VFTextT<VFStringT> {
 public:
  static constexpr const char* kRegisteredName = "VFStringType";
  static constexpr const char* kDescription = "字符串类型";

  explicit VFStringT(const MTS::_String& name, VFTypeBase* parent = nullptr, int noRegister = 0)
      : VFTextT(name, parent, noRegister) {}
};

}  // namespace VField
