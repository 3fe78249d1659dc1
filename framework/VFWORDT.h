#pragma once
// VField::VFWORDT: the built-in type "VFWORDType" (unsigned 16 bits: the low half of MTS::_String::ToInt).
//
// Threads: the typed-variable system is used by one thread at a time.

#include <cstdint>

#include "framework/VFScalarT.h"

namespace VField {

class VFWORDT : public VFScalarT<VFWORDT, std::uint16_t> {
 public:
  static constexpr const char* kRegisteredName = "VFWORDType";
  static constexpr const char* kDescription = "字类型，无符号，占2字节";

  explicit VFWORDT(const MTS::_String& name, VFTypeBase* parent = nullptr, int noRegister = 0)
      : VFScalarT(name, parent, noRegister) {}

  static std::uint16_t Parse(const MTS::_String& text) { return static_cast<std::uint16_t>(text.ToInt()); }
  static MTS::_String Print(std::uint16_t value) { return MTS::_String::Format("%u", static_cast<unsigned>(value)); }
};

}  // namespace VField
