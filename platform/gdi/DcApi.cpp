// Device contexts, object selection, coordinates and device capabilities.

#include <atomic>
#include <cstring>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/HandleTable.h"
#include "platform/gdi/RegionObject.h"
#include "platform/gdi/StockObjects.h"

using platform::gdi::BitmapObject;
using platform::gdi::BrushObject;
using platform::gdi::DeviceContext;
using platform::gdi::FontObject;
using platform::gdi::GdiObject;
using platform::gdi::HandleTable;
using platform::gdi::PenObject;
using platform::gdi::RegionObject;

namespace {

// What GetDeviceCaps reports for HORZRES and VERTRES until SetScreenSize is called.
std::atomic<int> g_screenWidth{1024};
std::atomic<int> g_screenHeight{768};

std::shared_ptr<DeviceContext> Dc(HDC dc) { return HandleTable::Instance().GetDC(dc); }

// Replaces handle and object together and returns the old handle. The static cast holds only
// because SelectObject has switched on the object's kind. The slot shares ownership, so a selected
// object outlives the deletion of its handle.
template <class T>
HGDIOBJ Swap(DeviceContext::Selected<T>& slot, HGDIOBJ handle, std::shared_ptr<GdiObject> object) {
  HGDIOBJ previous = slot.handle;
  slot.handle = handle;
  slot.object = std::static_pointer_cast<T>(std::move(object));
  return previous;
}

// The classic Windows colours, used until the window manager installs its table.
COLORREF DefaultSystemColor(int index) {
  static constexpr COLORREF kColors[] = {
      0xC8D0D4, 0x000000, 0x6A240A, 0x808080, 0xC8D0D4, 0xFFFFFF, 0x000000, 0x000000,
      0x000000, 0xFFFFFF, 0xC8D0D4, 0xC8D0D4, 0x808080, 0x6A240A, 0xFFFFFF, 0xC8D0D4,
      0x808080, 0x808080, 0x000000, 0xC8D0D4, 0xFFFFFF, 0x404040, 0xC8D0D4, 0x000000,
      0xE1FFFF, 0xB5B5B5, 0x800000, 0xF0CAA6, 0xC0C0C0, 0xFF9933, 0xC8D0D4};
  // The table serves indexes 0 to 30; others give 0, which is black.
  if (index < 0 || index >= static_cast<int>(sizeof kColors / sizeof kColors[0])) return 0;
  return kColors[index];
}

// Never null, because SetSystemColorSource replaces null with the default, so SystemColor can call
// it unchecked.
std::atomic<platform::gdi::SystemColorSource> g_colorSource{&DefaultSystemColor};

}  // namespace

// The reference DC is only checked for existence; nothing is copied from it, and null is accepted.
HDC CreateCompatibleDC(HDC reference) {
  if (reference && !Dc(reference)) return nullptr;
  return HandleTable::Instance().AddDC(std::make_shared<DeviceContext>());
}

BOOL DeleteDC(HDC dc) { return HandleTable::Instance().RemoveDC(dc) ? TRUE : FALSE; }

int SaveDC(HDC dc) {
  auto d = Dc(dc);
  return d ? d->Save() : 0;
}

BOOL RestoreDC(HDC dc, int savedDc) {
  auto d = Dc(dc);
  return d && d->Restore(savedDc) ? TRUE : FALSE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  auto d = Dc(dc);
  if (!d) return nullptr;
  std::shared_ptr<GdiObject> o = HandleTable::Instance().Get(object);
  if (!o) return nullptr;
  DeviceContext::State& s = d->Current();
  switch (o->GetKind()) {
    case GdiObject::Kind::Pen: return Swap(s.pen, object, std::move(o));
    case GdiObject::Kind::Brush: return Swap(s.brush, object, std::move(o));
    case GdiObject::Kind::Font: return Swap(s.font, object, std::move(o));
    case GdiObject::Kind::Bitmap:
      // Only a memory DC draws into its selected bitmap. A surface DC has a fixed target, so the
      // selection is refused.
      if (!d->IsMemoryDC()) return nullptr;
      return Swap(s.bitmap, object, std::move(o));
    case GdiObject::Kind::Region:
      // Selecting a region sets the clip region and answers its complexity.
      return reinterpret_cast<HGDIOBJ>(static_cast<std::intptr_t>(SelectClipRgn(dc, static_cast<HRGN>(object))));
  }
  return nullptr;
}

BOOL DeleteObject(HGDIOBJ object) { return HandleTable::Instance().Remove(object) ? TRUE : FALSE; }

int GetObjectA(HGDIOBJ object, int size, void* buffer) {
  std::shared_ptr<GdiObject> o = HandleTable::Instance().Get(object);
  if (!o || size < 0) return 0;
  // Follows the size protocol of GetObject: without a buffer it returns the bytes needed, with one
  // that is too small it writes nothing and returns 0, otherwise it copies and returns the bytes
  // written.
  auto put = [&](const void* data, int bytes) {
    if (!buffer) return bytes;
    if (size < bytes) return 0;
    std::memcpy(buffer, data, static_cast<std::size_t>(bytes));
    return bytes;
  };
  switch (o->GetKind()) {
    case GdiObject::Kind::Pen: {
      auto* pen = static_cast<PenObject*>(o.get());
      // The pen width travels in the x member of the point; y stays 0.
      LOGPEN lp{static_cast<UINT>(pen->Style()), POINT{pen->Width(), 0}, pen->Color()};
      return put(&lp, sizeof lp);
    }
    case GdiObject::Kind::Brush: {
      auto* brush = static_cast<BrushObject*>(o.get());
      LOGBRUSH lb{brush->IsNull() ? BS_NULL : BS_SOLID, brush->Color(), 0};
      return put(&lb, sizeof lb);
    }
    case GdiObject::Kind::Font: return put(&static_cast<FontObject*>(o.get())->LogFont(), sizeof(LOGFONTA));
    case GdiObject::Kind::Bitmap: {
      auto* bitmap = static_cast<BitmapObject*>(o.get());
      const platform::gdi::Surface& s = *bitmap->GetSurface();
      DIBSECTION ds{};
      ds.dsBm.bmWidth = s.Width();
      ds.dsBm.bmHeight = s.Height();
      ds.dsBm.bmWidthBytes = s.Stride();
      ds.dsBm.bmPlanes = 1;
      ds.dsBm.bmBitsPixel = static_cast<WORD>(s.BitsPerPixel());
      // A bitmap that is not a DIB section answers with the short structure and a null bmBits, so
      // its pixels are not exposed.
      if (!bitmap->IsDibSection()) return put(&ds.dsBm, sizeof(BITMAP));
      ds.dsBm.bmBits = const_cast<std::uint8_t*>(s.Data());
      ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
      ds.dsBmih.biWidth = s.Width();
      // The sign tells the row order: a 48-row section reports 48 when bottom-up and -48 when
      // top-down.
      ds.dsBmih.biHeight = s.BottomUp() ? s.Height() : -s.Height();
      ds.dsBmih.biPlanes = 1;
      ds.dsBmih.biBitCount = static_cast<WORD>(s.BitsPerPixel());
      ds.dsBmih.biCompression = BI_RGB;
      ds.dsBmih.biSizeImage = static_cast<DWORD>(s.SizeBytes());
      // The long form goes only to a buffer that can hold it. A smaller buffer gets the leading
      // BITMAP part, and a query without a buffer reports sizeof(BITMAP).
      if (buffer && size >= static_cast<int>(sizeof(DIBSECTION))) return put(&ds, sizeof ds);
      return put(&ds.dsBm, sizeof(BITMAP));
    }
    case GdiObject::Kind::Region: return 0;
  }
  return 0;
}

DWORD GetObjectType(HGDIOBJ object) {
  // DCs have a lookup of their own, so the handle is tried as a DC before it is tried as a drawing
  // object.
  if (auto dc = HandleTable::Instance().GetDC(reinterpret_cast<HDC>(object))) {
    return dc->IsMemoryDC() ? OBJ_MEMDC : OBJ_DC;
  }
  std::shared_ptr<GdiObject> o = HandleTable::Instance().Get(object);
  if (!o) return 0;
  switch (o->GetKind()) {
    case GdiObject::Kind::Pen: return OBJ_PEN;
    case GdiObject::Kind::Brush: return OBJ_BRUSH;
    case GdiObject::Kind::Font: return OBJ_FONT;
    case GdiObject::Kind::Bitmap: return OBJ_BITMAP;
    case GdiObject::Kind::Region: return OBJ_REGION;
  }
  return 0;
}

HGDIOBJ GetStockObject(int index) { return platform::gdi::StockObjects::Handle(index); }

HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
  auto d = Dc(dc);
  if (!d) return nullptr;
  const DeviceContext::State& s = d->Current();
  switch (type) {
    case OBJ_PEN: return s.pen.handle;
    case OBJ_BRUSH: return s.brush.handle;
    case OBJ_FONT: return s.font.handle;
    // A surface DC has no bitmap selected, so it answers null.
    case OBJ_BITMAP: return d->IsMemoryDC() ? s.bitmap.handle : nullptr;
    default: return nullptr;
  }
}

namespace {

// Serves the origin setters; member picks the viewport or the window origin. The old point is
// written to previous before the change. With relative set, (10, 5) moved by (3, -2) becomes (13,
// 3).
BOOL SetPoint(HDC dc, POINT DeviceContext::State::*member, int x, int y, POINT* previous, bool relative) {
  auto d = Dc(dc);
  if (!d) return FALSE;
  POINT& p = d->Current().*member;
  if (previous) *previous = p;
  p = relative ? POINT{p.x + x, p.y + y} : POINT{x, y};
  return TRUE;
}

BOOL GetPoint(HDC dc, POINT DeviceContext::State::*member, POINT* out) {
  auto d = Dc(dc);
  if (!d || !out) return FALSE;
  *out = d->Current().*member;
  return TRUE;
}

// One logical unit is one pixel in MM_TEXT, the one mode SetMapMode accepts, so extents are 1 by
// 1. The extent setters ignore the values they are given and still succeed.
BOOL UnitExtent(HDC dc, SIZE* out) {
  if (!Dc(dc)) return FALSE;
  if (out) *out = SIZE{1, 1};
  return TRUE;
}

}  // namespace

BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous) {
  return SetPoint(dc, &DeviceContext::State::viewportOrg, x, y, previous, false);
}
BOOL GetViewportOrgEx(HDC dc, POINT* origin) { return GetPoint(dc, &DeviceContext::State::viewportOrg, origin); }
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* previous) {
  return SetPoint(dc, &DeviceContext::State::viewportOrg, dx, dy, previous, true);
}
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous) {
  return SetPoint(dc, &DeviceContext::State::windowOrg, x, y, previous, false);
}
BOOL GetWindowOrgEx(HDC dc, POINT* origin) { return GetPoint(dc, &DeviceContext::State::windowOrg, origin); }

int SetMapMode(HDC dc, int mode) {
  if (!Dc(dc) || mode != MM_TEXT) return 0;
  // The result stands for the previous mode, which can only have been MM_TEXT.
  return MM_TEXT;
}
int GetMapMode(HDC dc) { return Dc(dc) ? MM_TEXT : 0; }
BOOL SetWindowExtEx(HDC dc, int, int, SIZE* previous) { return UnitExtent(dc, previous); }
BOOL GetWindowExtEx(HDC dc, SIZE* extent) { return extent ? UnitExtent(dc, extent) : FALSE; }
BOOL SetViewportExtEx(HDC dc, int, int, SIZE* previous) { return UnitExtent(dc, previous); }
BOOL GetViewportExtEx(HDC dc, SIZE* extent) { return extent ? UnitExtent(dc, extent) : FALSE; }

// Adds the viewport origin and subtracts the window origin: with viewport x 10 and window x 4,
// logical 20 becomes 26. The DC's own origin on its surface is not added, so results are relative
// to the DC, not to the surface.
BOOL LPtoDP(HDC dc, POINT* points, int count) {
  auto d = Dc(dc);
  if (!d || (!points && count > 0)) return FALSE;
  const DeviceContext::State& s = d->Current();
  for (int i = 0; i < count; ++i) {
    points[i].x += s.viewportOrg.x - s.windowOrg.x;
    points[i].y += s.viewportOrg.y - s.windowOrg.y;
  }
  return TRUE;
}

// The exact inverse of LPtoDP: with the same origins, 26 becomes 20 again.
BOOL DPtoLP(HDC dc, POINT* points, int count) {
  auto d = Dc(dc);
  if (!d || (!points && count > 0)) return FALSE;
  const DeviceContext::State& s = d->Current();
  for (int i = 0; i < count; ++i) {
    points[i].x -= s.viewportOrg.x - s.windowOrg.x;
    points[i].y -= s.viewportOrg.y - s.windowOrg.y;
  }
  return TRUE;
}

int GetDeviceCaps(HDC dc, int index) {
  // Null is accepted because no answer below depends on a particular DC; only a non-null handle
  // that does not resolve gives 0.
  if (dc && !Dc(dc)) return 0;
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case HORZRES: return g_screenWidth.load();
    case VERTRES: return g_screenHeight.load();
    // True-colour surfaces: blits and stretches, never a palette.
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT;
    default: return 0;
  }
}

namespace platform::gdi {

// Registers a DC that paints on an existing surface and shares its ownership. The clip handle is
// read once, here, into a region the DC keeps; EffectiveClip applies it without adding the origin,
// so it has to be in surface coordinates. A clip handle without a region fails the call instead of
// giving an unclipped DC.
HDC CreateSurfaceDC(std::shared_ptr<Surface> surface, POINT origin, HRGN clip, std::function<void(Surface&)> prepare) {
  if (!surface) return nullptr;
  std::optional<Region> systemClip;
  if (clip) {
    systemClip = GetRegionOfHandle(clip);
    if (!systemClip) return nullptr;
  }
  auto dc = std::make_shared<DeviceContext>(std::move(surface), origin, std::move(systemClip));
  // The callback waits until TargetSurface is first called, so a DC that is never used does not
  // run it.
  if (prepare) dc->PrepareOnFirstUse(std::move(prepare));
  return HandleTable::Instance().AddDC(std::move(dc));
}

BOOL ReleaseSurfaceDC(HDC dc) { return DeleteDC(dc); }

// Asking for the surface counts as a use: TargetSurface runs a pending prepare callback before it
// answers. An unknown DC gives a null surface and origin (0, 0).
DCSurface GetDCSurface(HDC dc) {
  auto d = Dc(dc);
  if (!d) return DCSurface{nullptr, POINT{0, 0}};
  return DCSurface{d->TargetSurface(), d->Origin()};
}

// The returned pointer shares ownership, so the surface stays alive for the caller even after the
// bitmap handle is deleted.
std::shared_ptr<Surface> GetBitmapSurface(HBITMAP bitmap) {
  auto b = HandleTable::Instance().GetAs<BitmapObject>(bitmap, GdiObject::Kind::Bitmap);
  return b ? b->GetSurface() : nullptr;
}

void SetScreenSize(int width, int height) {
  g_screenWidth.store(width);
  g_screenHeight.store(height);
}

// Passing null goes back to the built-in colours.
void SetSystemColorSource(SystemColorSource source) { g_colorSource.store(source ? source : &DefaultSystemColor); }

COLORREF SystemColor(int index) { return g_colorSource.load()(index); }

}  // namespace platform::gdi
