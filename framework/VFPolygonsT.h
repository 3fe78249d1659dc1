#pragma once
// VField::VFPolygonsT: the built-in type "VFPolygonsType": a list of polygons of floating-point points.
//
// Threads: the typed-variable system is used by one thread at a time.

#include "framework/VFPolygonTypeT.h"

namespace VField {

class VFPolygonsT : public VFPolygonListT<VFPolygonsT, false> {
 public:
  static constexpr const char* kRegisteredName = "VFPolygonsType";

  explicit VFPolygonsT(const MTS::_String& name, VFTypeBase* parent = nullptr, int noRegister = 0)
      : VFPolygonListT(name, parent, noRegister) {}
};

}  // namespace VField
