#pragma once
// VField::VFPolygonT: the built-in type "VFPolygonType": one polygon of floating-point points.
//
// Threads: the typed-variable system is used by one thread at a time.

#include "framework/VFPolygonTypeT.h"

namespace VField {

class VFPolygonT : public VFSinglePolygonT<VFPolygonT, float> {
 public:
  static constexpr const char* kRegisteredName = "VFPolygonType";

  explicit VFPolygonT(const MTS::_String& name, VFTypeBase* parent = nullptr, int noRegister = 0)
      : VFSinglePolygonT(name, parent, noRegister) {}
};

}  // namespace VField
