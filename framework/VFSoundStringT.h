#pragma once
// VField::VFSoundStringT: the built-in type "VFSoundStringType": the name of a sound, written between double quotes.
//
// Threads: the typed-variable system is used by one thread at a time.

#include "framework/VFTextT.h"

namespace VField {

class VFSoundStringT : public VFTextT<VFSoundStringT> {
 public:
  static constexpr const char* kRegisteredName = "VFSoundStringType";
  static constexpr const char* kDescription = "字符串类型";

  explicit VFSoundStringT(const MTS::_String& name, VFTypeBase* parent = nullptr, int noRegister = 0)
      : VFTextT(name, parent, noRegister) {}
};

}  // namespace VField
