#pragma once
// VField::TVECTOR3 and VField::TPolygon3: the points and outlines of the polygon types. A
// polygon is a sequence of points with a bounding box that follows the points as they are
// added.
//
// Threads: one thread at a time per polygon.

#include "base/ArrayList.h"

namespace VField {

template <class T>
struct TVECTOR3 {
  T x{};
  T y{};
  T z{};
};

template <class T>
class TPolygon3 {
 public:
  TPolygon3() = default;
  TPolygon3(const TPolygon3& other) : TPolygon3() { Assign(other); }
  TPolygon3& operator=(const TPolygon3& other) {
    Assign(other);
    return *this;
  }

  // Appends a point. The storage is first given room for count + 2 points; the bounding
  // box starts at the first point and grows with the others.
  void AddPoint(const TVECTOR3<T>& p) {
    unsigned& count = points.GetCount();
    const bool first = count == 0;
    if (points.GetSize() < count + 2) points.Reserve(count + 2);
    if (count >= points.GetSize()) points.Reserve(points.GetSize() * 2);
    points.Add(p);
    if (first) {
      minX = maxX = p.x;
      minY = maxY = p.y;
      minZ = maxZ = p.z;
      return;
    }
    if (p.x < minX) minX = p.x;
    if (p.y < minY) minY = p.y;
    if (p.z < minZ) minZ = p.z;
    if (p.x > maxX) maxX = p.x;
    if (p.y > maxY) maxY = p.y;
    if (p.z > maxZ) maxZ = p.z;
  }

  // Copies the other's points (base index, capacity at least the other's, count) and its
  // bounding box.
  void Assign(const TPolygon3& other) {
    if (this == &other) return;
    points = other.points;
    minX = other.minX;
    minY = other.minY;
    minZ = other.minZ;
    maxX = other.maxX;
    maxY = other.maxY;
    maxZ = other.maxZ;
  }

  MTLN::_ArrayList<TVECTOR3<T>> points;
  T minX{};
  T minY{};
  T minZ{};
  T maxX{};
  T maxY{};
  T maxZ{};
};

}  // namespace VField
