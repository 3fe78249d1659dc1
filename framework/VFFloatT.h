#pragma once
// VField::VFFloatT: the built-in type "VFFloatType" (32-bit floating point, printed %12.6f and trimmed).
//
// Threads: the typed-variable system is used by one thread at a time.

#include <cstdint>

#include "framework/VFScalarT.h"

namespace VField {

class VFFloatT : public VFScalarT<VFFloatT, float> {
 public:
  static constexpr const char* kRegisteredName = "VFFloatType";
  static constexpr const char* kDescription = "浮点类型，占4字节";

  explicit VFFloatT(const MTS::_String& name, VFTypeBase* parent = nullptr, int noRegister = 0)
      : VFScalarT(name, parent, noRegister) {}

  static float Parse(const MTS::_String& text) { return text.ToFloat(); }
  static MTS::_String Print(float value) { return MTS::_String(value).Trim(1); }
};

}  // namespace VField
