#pragma once
// VField::VFRangeiT: the built-in type "VFRangeiType": a current value kept within a minimum and a maximum (integer form).
//
// Threads: the typed-variable system is used by one thread at a time.

#include "framework/VFRangeT.h"

namespace VField {

class VFRangeiT : public VFRangeT<VFRangeiT, std::int32_t> {
 public:
  static constexpr const char* kRegisteredName = "VFRangeiType";
  static constexpr const char* kNumberType = "VFIntType";

  explicit VFRangeiT(const MTS::_String& name, VFTypeBase* parent = nullptr, int noRegister = 0)
      : VFRangeT(name, parent, noRegister) {}
};

}  // namespace VField
