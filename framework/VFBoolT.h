#pragma once
// VField::VFBoolT: the built-in type "VFBoolType" (True or false; MTS::_String::ToBool).
//
// Threads: the typed-variable system is used by one thread at a time.

#include <cstdint>

#include "framework/VFScalarT.h"

namespace VField {

class VFBoolT : public VFScalarT<VFBoolT, std::uint8_t> {
 public:
  static constexpr const char* kRegisteredName = "VFBoolType";
  static constexpr const char* kDescription = "布尔类型，True和False";

  explicit VFBoolT(const MTS::_String& name, VFTypeBase* parent = nullptr, int noRegister = 0)
      : VFScalarT(name, parent, noRegister) {}

  static std::uint8_t Parse(const MTS::_String& text) { return text.ToBool() ? 1 : 0; }
  static MTS::_String Print(std::uint8_t value) { return MTS::_String(value != 0); }
};

}  // namespace VField
