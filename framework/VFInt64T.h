#pragma once
// VField::VFInt64T: the built-in type "VFInt64Type" (signed 64 bits: MTS::_String::ToInt64).
//
// Threads: the typed-variable system is used by one thread at a time.

#include <cstdint>

#include "framework/VFScalarT.h"

namespace VField {

class VFInt64T : public VFScalarT<VFInt64T, std::int64_t> {
 public:
  static constexpr const char* kRegisteredName = "VFInt64Type";
  static constexpr const char* kDescription = "64位整数类型，占8字节";

  explicit VFInt64T(const MTS::_String& name, VFTypeBase* parent = nullptr, int noRegister = 0)
      : VFScalarT(name, parent, noRegister) {}

  static std::int64_t Parse(const MTS::_String& text) { return text.ToInt64(); }
  static MTS::_String Print(std::int64_t value) { return MTS::_String::Format("%lld", static_cast<long long>(value)); }
};

}  // namespace VField
