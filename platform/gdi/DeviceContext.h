#pragma once
// A device context: a painter over one surface plus its selected objects and a small
// state stack (SaveDC/RestoreDC). Memory DCs draw into their selected bitmap, surface
// DCs into a window's surface at an origin and inside a system clip.
//
// Coordinates: logical -> device adds viewport origin - window origin (MM_TEXT only);
// device -> surface adds the DC's origin. The application clip region is kept in device
// coordinates, the system clip in surface coordinates.
//
// Threads: a DC is used by one thread at a time (like a Windows DC); its drawing calls
// take the target surface's lock, so DCs on one surface may draw from several threads.

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/gdi/BitmapObject.h"
#include "platform/gdi/BrushObject.h"
#include "platform/gdi/FontObject.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/PenObject.h"
#include "platform/gdi/Raster.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/Surface.h"

namespace platform::gdi {

class DeviceContext {
 public:
  template <class T>
  struct Selected {
    HGDIOBJ handle = nullptr;
    std::shared_ptr<T> object;
  };

  struct State {
    Selected<PenObject> pen;
    Selected<BrushObject> brush;
    Selected<FontObject> font;
    Selected<BitmapObject> bitmap;  // memory DCs
    COLORREF textColor = 0x000000;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    int stretchMode = 1;  // BLACKONWHITE
    POINT viewportOrg{0, 0};
    POINT windowOrg{0, 0};
    POINT position{0, 0};
    std::optional<Region> clip;  // application clip, device coordinates
  };

  // A memory DC with the stock objects and the 1 x 1 default bitmap selected.
  DeviceContext();
  // A DC over a surface; clip in surface coordinates (none: the whole surface).
  DeviceContext(std::shared_ptr<Surface> surface, POINT origin, std::optional<Region> systemClip);

  bool IsMemoryDC() const { return memory_; }
  State& Current() { return state_; }
  const State& Current() const { return state_; }

  int Save();
  bool Restore(int level);

  // The surface drawn into (the selected bitmap's for memory DCs) and its offset from
  // logical coordinates.
  std::shared_ptr<Surface> TargetSurface() const;
  // Work on the surface before the DC first touches it (a surface DC only): the screen's
  // DC composes the screen then, so that a DC taken for its metrics composes nothing.
  void PrepareOnFirstUse(std::function<void(Surface&)> prepare) { prepare_ = std::move(prepare); }
  POINT Origin() const { return origin_; }
  int OffsetX() const { return state_.viewportOrg.x - state_.windowOrg.x + origin_.x; }
  int OffsetY() const { return state_.viewportOrg.y - state_.windowOrg.y + origin_.y; }
  // Device coordinates of the whole target (for clip operations without a clip yet).
  RECT DeviceBounds() const;
  // Effective clip in surface coordinates (system clip, application clip, surface).
  // Call with the surface locked when another thread may resize it.
  Region EffectiveClip(const Surface& surface) const;

  // Runs f(view, rect) for every piece of the effective clip inside the surface-space
  // bounds, with the target locked; 24-bit targets are drawn through a 32-bit copy.
  template <class F>
  bool Paint(const RECT& surfaceBounds, F&& f);

  // Drawing in logical coordinates.
  void FillRect(const RECT& rect, std::uint32_t pixel);
  void FillRegion(const Region& logical, std::uint32_t pixel);
  void FrameRegion(const Region& logical, std::uint32_t pixel, int width, int height);
  // Rectangle, Ellipse, RoundRect with the selected pen and brush (cornerW/H 0: square).
  void Shape(int left, int top, int right, int bottom, int kind, int cornerW, int cornerH);
  void LineTo(int x, int y);
  bool SetPixel(int x, int y, std::uint32_t pixel);
  COLORREF GetPixel(int x, int y);
  void GradientRect(const TRIVERTEX& a, const TRIVERTEX& b, bool vertical);

  enum ShapeKind { kRectangle, kEllipse, kRoundRect };

 private:
  struct Staging;
  bool memory_;
  std::shared_ptr<Surface> surface_;  // surface DCs
  mutable std::function<void(Surface&)> prepare_;
  POINT origin_{0, 0};
  std::optional<Region> systemClip_;
  State state_;
  std::vector<State> saved_;
};

// Locks the surface(s) of a drawing call and presents them as 32-bit views.
class PaintAccess {
 public:
  explicit PaintAccess(Surface& surface);
  ~PaintAccess();
  PaintAccess(const PaintAccess&) = delete;
  PaintAccess& operator=(const PaintAccess&) = delete;

  const View32& View() const { return view_; }
  // Call after writing through the view: the whole surface, or one rect of it (surface
  // coordinates). 24-bit surfaces are written back from the view; window surfaces record
  // the rect for the display.
  void MarkWritten();
  void MarkWritten(const RECT& rect);

 private:
  Surface& surface_;
  std::unique_lock<std::recursive_mutex> lock_;
  std::vector<std::uint32_t> staging_;
  View32 view_;
  bool written_ = false;
};

template <class F>
bool DeviceContext::Paint(const RECT& surfaceBounds, F&& f) {
  std::shared_ptr<Surface> surface = TargetSurface();
  if (!surface) return false;
  PaintAccess access(*surface);
  const Region clip = EffectiveClip(*surface);
  for (const RECT& c : clip.Rects()) {
    RECT r{std::max(c.left, surfaceBounds.left), std::max(c.top, surfaceBounds.top),
           std::min(c.right, surfaceBounds.right), std::min(c.bottom, surfaceBounds.bottom)};
    if (r.right <= r.left || r.bottom <= r.top) continue;
    f(access.View(), r);
    access.MarkWritten(r);
  }
  return true;
}

}  // namespace platform::gdi
