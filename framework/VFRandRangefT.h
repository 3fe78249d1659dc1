#pragma once
// VField::VFRandRangefT: the built-in type "VFRandRangefType": a random value drawn from a base and a range on every read (floating-point form).
//
// Threads: the typed-variable system is used by one thread at a time.

#include "framework/VFRangeT.h"

namespace VField {

class VFRandRangefT : public VFRandRangeT<VFRandRangefT, float> {
 public:
  static constexpr const char* kRegisteredName = "VFRandRangefType";
  static constexpr const char* kNumberType = "VFFloatType";

  explicit VFRandRangefT(const MTS::_String& name, VFTypeBase* parent = nullptr, int noRegister = 0)
      : VFRandRangeT(name, parent, noRegister) {}
};

}  // namespace VField
