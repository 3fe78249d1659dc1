#pragma once
// VField::VFRangefT: the built-in type "VFRangefType": a current value kept within a minimum and a maximum (floating-point form).
//
// Threads: the typed-variable system is used by one thread at a time.

#include "framework/VFRangeT.h"

namespace VField {

class VFRangefT : public VFRangeT<VFRangefT, float> {
 public:
  static constexpr const char* kRegisteredName = "VFRangefType";
  static constexpr const char* kNumberType = "VFFloatType";

  explicit VFRangefT(const MTS::_String& name, VFTypeBase* parent = nullptr, int noRegister = 0)
      : VFRangeT(name, parent, noRegister) {}
};

}  // namespace VField
