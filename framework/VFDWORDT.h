#pragma once
// VField::VFDWORDT: the built-in type "VFDWORDType" (unsigned 32 bits: MTS::_String::ToUInt).
//
// Threads: the typed-variable system is used by one thread at a time.

#include <cstdint>

#include "framework/VFScalarT.h"

namespace VField {

class VFDWORDT : public VFScalarT<VFDWORDT, std::uint32_t> {
 public:
  static constexpr const char* kRegisteredName = "VFDWORDType";
  static constexpr const char* kDescription = "无符号整数类型，占4字节";

  explicit VFDWORDT(const MTS::_String& name, VFTypeBase* parent = nullptr, int noRegister = 0)
      : VFScalarT(name, parent, noRegister) {}

  static std::uint32_t Parse(const MTS::_String& text) { return text.ToUInt(); }
  static MTS::_String Print(std::uint32_t value) { return MTS::_String::Format("%u", static_cast<unsigned>(value)); }
};

}  // namespace VField
