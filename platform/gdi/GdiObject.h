#pragma once
// Base of the objects behind GDI handles (pens, brushes, fonts, bitmaps, regions).
// Objects are shared: the handle table holds one reference, every DC that selects an
// object another, so deleting a handle never pulls an object out from under a DC.
//
// Threads: immutable objects (pens, brushes, fonts) are read from any thread; bitmaps
// guard their pixels with their surface's lock, regions with their own lock.

namespace platform::gdi {

class GdiObject {
 public:
  enum class Kind { Pen, Brush, Font, Bitmap, Region };

  explicit GdiObject(Kind kind) : kind_(kind) {}
  virtual ~GdiObject() = default;
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;

  Kind GetKind() const { return kind_; }

 private:
  Kind kind_;
};

}  // namespace platform::gdi
