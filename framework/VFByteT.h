#pragma once
// VField::VFByteT: the built-in type "VFByteType" (unsigned 8 bits: the low byte of MTS::_String::ToByte).
//
// Threads: the typed-variable system is used by one thread at a time.

#include <cstdint>

#include "framework/VFScalarT.h"

namespace VField {

class VFByteT : public VFScalarT<VFByteT, std::uint8_t> {
 public:
  static constexpr const char* kRegisteredName = "VFByteType";
  static constexpr const char* kDescription = "无符号字节类型";

  explicit VFByteT(const MTS::_String& name, VFTypeBase* parent = nullptr, int noRegister = 0)
      : VFScalarT(name, parent, noRegister) {}

  static std::uint8_t Parse(const MTS::_String& text) { return static_cast<std::uint8_t>(text.ToByte()); }
  static MTS::_String Print(std::uint8_t value) { return MTS::_String::Format("%u", static_cast<unsigned>(value)); }
};

}  // namespace VField
