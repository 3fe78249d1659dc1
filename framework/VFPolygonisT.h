#pragma once
// VField::VFPolygonisT: the built-in type "VFPolygonisType": a list of polygons stored as floats and written with integer coordinates.
//
// Threads: the typed-variable system is used by one thread at a time.

#include "framework/VFPolygonTypeT.h"

namespace VField {

class VFPolygonisT : public VFPolygonListT<VFPolygonisT, true> {
 public:
  static constexpr const char* kRegisteredName = "VFPolygonisType";

  explicit VFPolygonisT(const MTS::_String& name, VFTypeBase* parent = nullptr, int noRegister = 0)
      : VFPolygonListT(name, parent, noRegister) {}
};

}  // namespace VField
