#pragma once
// VField::VFNCSysCmd: the base of the framework's own system commands; it adds nothing
// to VFNCBase. Threads: as VFNCBase.

#include "framework/VFNCBase.h"

namespace VField {

class VFNCSysCmd : public VFNCBase {
 public:
  using VFNCBase::VFNCBase;
};

}  // namespace VField
