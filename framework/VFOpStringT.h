#pragma once
// VField::VFOpStringT: the built-in type "VFOpStringType": an operation text with the
// member "Param", a pointer to its compiled form (never written or read as text).
//
// Threads: the typed-variable system is used by one thread at a time.

#include "framework/VFTextT.h"

namespace VField {

class VFOpStringT : public VFTextT<VFOpStringT> {
 public:
  static constexpr const char* kRegisteredName = "VFOpStringType";
  static constexpr const char* kDescription = "操作字符串类型";

  explicit VFOpStringT(const MTS::_String& name, VFTypeBase* parent = nullptr, int noRegister = 0);
  ~VFOpStringT() override { ReleaseDefaultImage(); }

  void ConstructValue(void* value, const void* source) override;
  void DestroyValue(void* value) override;
  void CopyValue(void* destination, const void* source) override;
};

}  // namespace VField
