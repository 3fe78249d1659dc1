#pragma once
// VField::VFIntT: the built-in type "VFIntType" (signed 32 bits: MTS::_String::ToInt).
//
// Threads: the typed-variable system is used by one thread at a time.

#include <cstdint>

#include "framework/VFScalarT.h"

namespace VField {

class VFIntT : public VFScalarT<VFIntT, std::int32_t> {
 public:
  static constexpr const char* kRegisteredName = "VFIntType";
  static constexpr const char* kDescription = "整数类型，占4字节";

  explicit VFIntT(const MTS::_String& name, VFTypeBase* parent = nullptr, int noRegister = 0)
      : VFScalarT(name, parent, noRegister) {}

  static std::int32_t Parse(const MTS::_String& text) { return text.ToInt(); }
  static MTS::_String Print(std::int32_t value) { return MTS::_String::Format("%d", static_cast<int>(value)); }
};

}  // namespace VField
