#pragma once
// VField::VFShortT: the built-in type "VFShortType" (signed 16 bits: the low half of MTS::_String::ToInt).
//
// Threads: the typed-variable system is used by one thread at a time.

#include <cstdint>

#include "framework/VFScalarT.h"

namespace VField {

class VFShortT : public VFScalarT<VFShortT, std::int16_t> {
 public:
  static constexpr const char* kRegisteredName = "VFShortType";
  static constexpr const char* kDescription = "短整数类型，占2个字节";

  explicit VFShortT(const MTS::_String& name, VFTypeBase* parent = nullptr, int noRegister = 0)
      : VFScalarT(name, parent, noRegister) {}

  static std::int16_t Parse(const MTS::_String& text) { return static_cast<std::int16_t>(text.ToInt()); }
  static MTS::_String Print(std::int16_t value) { return MTS::_String::Format("%d", static_cast<int>(value)); }
};

}  // namespace VField
