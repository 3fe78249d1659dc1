#pragma once
// VField::VFPolygoniT: the built-in type "VFPolygoniType": one polygon of integer points.
//
// Threads: the typed-variable system is used by one thread at a time.

#include "framework/VFPolygonTypeT.h"

namespace VField {

class VFPolygoniT : public VFSinglePolygonT<VFPolygoniT, int> {
 public:
  static constexpr const char* kRegisteredName = "VFPolygoniType";

  explicit VFPolygoniT(const MTS::_String& name, VFTypeBase* parent = nullptr, int noRegister = 0)
      : VFSinglePolygonT(name, parent, noRegister) {}
};

}  // namespace VField
