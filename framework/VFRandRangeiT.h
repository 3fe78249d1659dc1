#pragma once
// VField::VFRandRangeiT: the built-in type "VFRandRangeiType": a random value drawn from a base and a range on every read (integer form).
//
// Threads: the typed-variable system is used by one thread at a time.

#include "framework/VFRangeT.h"

namespace VField {

class VFRandRangeiT : public VFRandRangeT<VFRandRangeiT, std::int32_t> {
 public:
  static constexpr const char* kRegisteredName = "VFRandRangeiType";
  static constexpr const char* kNumberType = "VFIntType";

  explicit VFRandRangeiT(const MTS::_String& name, VFTypeBase* parent = nullptr, int noRegister = 0)
      : VFRandRangeT(name, parent, noRegister) {}
};

}  // namespace VField
