// Composition of the top-level windows' retained surfaces into one screen image: the
// desktop colour, then every visible window from the bottom of the z-order up, cut by its
// window region; layered windows blend with per-pixel (premultiplied) alpha, a constant
// alpha, or drop their colour-key pixels. Ordinary windows are opaque whatever their
// surfaces' alpha bytes hold (GDI writes alpha 0 for most drawing).

#include <algorithm>

#include "platform/gdi/Premultiply.h"
#include "platform/user/Internal.h"

namespace platform::user {

namespace {

inline std::uint32_t Blend(std::uint32_t src, std::uint32_t dst, unsigned alpha, bool premultiplied) {
  // src colours are premultiplied by their own alpha when premultiplied; alpha is the total
  // source coverage (0-255) used for the destination's share.
  auto channel = [&](int shift) -> std::uint32_t {
    const unsigned s = (src >> shift) & 0xFF;
    const unsigned d = (dst >> shift) & 0xFF;
    unsigned v;
    if (premultiplied)
      v = s + (d * (255 - alpha) + 127) / 255;
    else
      v = (s * alpha + d * (255 - alpha) + 127) / 255;
    return std::min(v, 255u) << shift;
  };
  return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

void ComposeWindow(const Window* w, gdi::Surface& screen) {
  const gdi::Surface& src = *w->surface;
  const int sw = screen.Width(), sh = screen.Height();
  const POINT o{w->rect.left, w->rect.top};
  const RECT bounds{o.x, o.y, o.x + std::min(w->Width(), src.Width()), o.y + std::min(w->Height(), src.Height())};
  gdi::Region area(RECT{std::max<LONG>(bounds.left, 0), std::max<LONG>(bounds.top, 0),
                        std::min<LONG>(bounds.right, sw), std::min<LONG>(bounds.bottom, sh)});
  if (w->windowRegion) area = gdi::Region::Combine(area, w->windowRegion->Offsetted(o.x, o.y), gdi::Region::Op::And);
  const LayeredState& l = (w->exStyle & WS_EX_LAYERED) ? w->layered : LayeredState{};
  const std::uint32_t key =
      (static_cast<std::uint32_t>(GetRValue(l.colorKey)) << 16) | (GetGValue(l.colorKey) << 8) | GetBValue(l.colorKey);
  const unsigned constant = l.useConstantAlpha ? l.constantAlpha : 255;
  gdi::SurfaceLock lock(src);
  for (const RECT& r : area.Rects()) {
    for (int y = r.top; y < r.bottom; ++y) {
      const std::uint32_t* in = src.Row(y - o.y) + (r.left - o.x);
      std::uint32_t* out = screen.Row(y) + r.left;
      const int n = r.right - r.left;
      if (l.perPixelAlpha) {
        for (int i = 0; i < n; ++i) {
          const std::uint32_t p = in[i];
          // Scale the premultiplied colour by the constant alpha too.
          const std::uint32_t scaled = constant == 255 ? p : gdi::ScaledPixel(p, constant);
          const unsigned a = scaled >> 24;
          if (a == 0) continue;
          out[i] = Blend(scaled, out[i], a, true);
        }
      } else if (l.useColorKey || constant != 255) {
        for (int i = 0; i < n; ++i) {
          const std::uint32_t p = in[i] & 0xFFFFFF;
          if (l.useColorKey && p == key) continue;
          out[i] = constant == 255 ? (0xFF000000u | p) : Blend(p, out[i], constant, false);
        }
      } else {
        for (int i = 0; i < n; ++i) out[i] = 0xFF000000u | in[i];
      }
    }
  }
}

}  // namespace

void ComposeScreen(gdi::Surface& screen) {
  auto guard = WM().Lock();
  gdi::SurfaceLock screenLock(screen);
  const COLORREF desktop = GetSysColor(COLOR_DESKTOP);
  const std::uint32_t fill = 0xFF000000u | (GetRValue(desktop) << 16) | (GetGValue(desktop) << 8) | GetBValue(desktop);
  for (int y = 0; y < screen.Height(); ++y) std::fill_n(screen.Row(y), screen.Width(), fill);
  const auto tops = WM().TopLevels();
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    const Window* w = *it;
    if (!w->Visible() || (w->style & WS_MINIMIZE) || !w->surface) continue;
    ComposeWindow(w, screen);
  }
}

}  // namespace platform::user
