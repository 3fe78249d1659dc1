#pragma once
// VField::VFDoubleT: the built-in type "VFDoubleType" (64-bit floating point, read through single precision as MTS::_String::ToFloat does).
//
// Threads: the typed-variable system is used by one thread at a time.

#include <cstdint>

#include "framework/VFScalarT.h"

namespace VField {

class VFDoubleT : public VFScalarT<VFDoubleT, double> {
 public:
  static constexpr const char* kRegisteredName = "VFDoubleType";
  static constexpr const char* kDescription = "双精度浮点类型，占8字节";

  explicit VFDoubleT(const MTS::_String& name, VFTypeBase* parent = nullptr, int noRegister = 0)
      : VFScalarT(name, parent, noRegister) {}

  static double Parse(const MTS::_String& text) { return static_cast<double>(text.ToFloat()); }
  static MTS::_String Print(double value) { return MTS::_String(value).Trim(1); }
};

}  // namespace VField
