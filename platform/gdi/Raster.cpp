#include "platform/gdi/Raster.h"

#include <algorithm>
#include <cstring>

namespace platform::gdi {

namespace {

// x / 255 for x in 0..65025, exact with rounding.
inline std::uint32_t Div255(std::uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

inline std::uint32_t EvalRop(std::uint8_t code, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
  // Bit i of the code is the result for pattern/source/destination bits (P S D) = i.
  std::uint32_t r = 0;
  for (int i = 0; i < 8; ++i) {
    if (!((code >> i) & 1)) continue;
    r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return r;
}

}  // namespace

void FillPixels(const View32& dst, const RECT& r, std::uint32_t value) {
  for (int y = r.top; y < r.bottom; ++y) {
    std::uint32_t* row = dst.Row(y);
    std::fill(row + r.left, row + r.right, value);
  }
}

void CopyPixels(const View32& dst, const RECT& r, const View32& src, int sx, int sy) {
  const std::size_t bytes = static_cast<std::size_t>(r.right - r.left) * 4;
  for (int y = r.top; y < r.bottom; ++y) {
    std::memmove(dst.Row(y) + r.left, src.Row(sy + y - r.top) + sx, bytes);
  }
}

void RopPixels(const View32& dst, const RECT& r, const View32* src, int sx, int sy, std::uint32_t pattern,
               DWORD rop) {
  const std::uint8_t code = static_cast<std::uint8_t>(rop >> 16);
  for (int y = r.top; y < r.bottom; ++y) {
    std::uint32_t* d = dst.Row(y);
    const std::uint32_t* s = src ? src->Row(sy + y - r.top) + sx - r.left : nullptr;
    for (int x = r.left; x < r.right; ++x) d[x] = EvalRop(code, pattern, s ? s[x] : 0, d[x]);
  }
}

std::vector<int> StretchMap(int dstStart, int dstSize, int srcStart, int srcSize, int from, int to) {
  std::vector<int> map;
  if (to <= from || dstSize == 0) return map;
  map.reserve(static_cast<std::size_t>(to - from));
  const bool mirror = (dstSize < 0) != (srcSize < 0);
  const long long dw = dstSize < 0 ? -static_cast<long long>(dstSize) : dstSize;
  const long long sw = srcSize < 0 ? -static_cast<long long>(srcSize) : srcSize;
  const int dstLow = dstSize < 0 ? dstStart + dstSize + 1 : dstStart;
  const int srcLow = srcSize < 0 ? srcStart + srcSize + 1 : srcStart;
  for (int d = from; d < to; ++d) {
    const long long i = d - dstLow;
    long long j = ((2 * i + 1) * sw) / (2 * dw);  // source pixel under the destination centre
    if (mirror) j = sw - 1 - j;
    map.push_back(static_cast<int>(srcLow + j));
  }
  return map;
}

void StretchPixels(const View32& dst, const RECT& r, const View32& src, const std::vector<int>& xmap,
                   const std::vector<int>& ymap) {
  for (int y = r.top; y < r.bottom; ++y) {
    std::uint32_t* d = dst.Row(y) + r.left;
    const std::uint32_t* s = src.Row(ymap[y - r.top]);
    const int n = r.right - r.left;
    for (int i = 0; i < n; ++i) d[i] = s[xmap[i]];
  }
}

void StretchAverage(const View32& dst, const RECT& r, const View32& src, const RECT& dstFull,
                    const RECT& srcFull) {
  const long long dw = dstFull.right - dstFull.left;
  const long long dh = dstFull.bottom - dstFull.top;
  const long long sw = srcFull.right - srcFull.left;
  const long long sh = srcFull.bottom - srcFull.top;
  auto range = [](long long i, long long dsize, long long ssize, int& lo, int& hi) {
    lo = static_cast<int>(i * ssize / dsize);
    hi = static_cast<int>(((i + 1) * ssize + dsize - 1) / dsize);
    if (hi <= lo) hi = lo + 1;
  };
  for (int y = r.top; y < r.bottom; ++y) {
    int y0, y1;
    range(y - dstFull.top, dh, sh, y0, y1);
    std::uint32_t* d = dst.Row(y);
    for (int x = r.left; x < r.right; ++x) {
      int x0, x1;
      range(x - dstFull.left, dw, sw, x0, x1);
      std::uint32_t sum[4] = {0, 0, 0, 0};
      for (int sy = y0; sy < y1; ++sy) {
        const std::uint32_t* s = src.Row(srcFull.top + sy) + srcFull.left;
        for (int sx = x0; sx < x1; ++sx) {
          const std::uint32_t p = s[sx];
          sum[0] += p & 0xFF;
          sum[1] += (p >> 8) & 0xFF;
          sum[2] += (p >> 16) & 0xFF;
          sum[3] += p >> 24;
        }
      }
      const std::uint32_t n = static_cast<std::uint32_t>((y1 - y0) * (x1 - x0));
      d[x] = ((sum[0] + n / 2) / n) | (((sum[1] + n / 2) / n) << 8) | (((sum[2] + n / 2) / n) << 16) |
             (((sum[3] + n / 2) / n) << 24);
    }
  }
}

void AlphaBlendPixels(const View32& dst, const RECT& r, const View32& src, const std::vector<int>& xmap,
                      const std::vector<int>& ymap, std::uint8_t constantAlpha, bool sourceAlpha) {
  const int n = r.right - r.left;
  const std::uint32_t ca = constantAlpha;
  for (int y = r.top; y < r.bottom; ++y) {
    std::uint32_t* d = dst.Row(y) + r.left;
    const std::uint32_t* s = src.Row(ymap[y - r.top]);
    if (!sourceAlpha) {
      // Every channel, alpha included: s * ca + d * (1 - ca).
      const std::uint32_t inv = 255 - ca;
      for (int i = 0; i < n; ++i) {
        const std::uint32_t sp = s[xmap[i]];
        const std::uint32_t dp = d[i];
        std::uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
          const std::uint32_t c = Div255(((sp >> shift) & 0xFF) * ca + ((dp >> shift) & 0xFF) * inv);
          out |= c << shift;
        }
        d[i] = out;
      }
      continue;
    }
    if (ca == 255 && n > 0 && xmap[n - 1] - xmap[0] == n - 1) {
      // Unstretched with constant alpha 255, the common case of drawing a skin image:
      // branch-free, the four channels in 16-bit lanes of one 64-bit word. Channels
      // saturate, which only matters for sources that are not premultiplied.
      const std::uint32_t* row = s + xmap[0];
      constexpr std::uint64_t kLanes = 0x00FF00FF00FF00FFull;
      for (int i = 0; i < n; ++i) {
        const std::uint32_t sp = row[i];
        const std::uint64_t inv = 255 - (sp >> 24);
        const std::uint64_t src = (sp & 0x00FF00FFu) | ((static_cast<std::uint64_t>(sp) & 0xFF00FF00u) << 24);
        const std::uint32_t dp = d[i];
        std::uint64_t dst = (dp & 0x00FF00FFu) | ((static_cast<std::uint64_t>(dp) & 0xFF00FF00u) << 24);
        dst = dst * inv + 0x0080008000800080ull;  // every lane stays below 65536
        dst = ((dst + ((dst >> 8) & kLanes)) >> 8) & kLanes;
        std::uint64_t sum = src + dst;
        sum = (sum | (((sum >> 8) & 0x0001000100010001ull) * 0xFF)) & kLanes;
        d[i] = static_cast<std::uint32_t>(sum & 0x00FF00FFu) | static_cast<std::uint32_t>((sum >> 24) & 0xFF00FF00u);
      }
      continue;
    }
    for (int i = 0; i < n; ++i) {
      std::uint32_t sp = s[xmap[i]];
      if (ca != 255) {
        sp = Div255((sp & 0xFF) * ca) | (Div255(((sp >> 8) & 0xFF) * ca) << 8) |
             (Div255(((sp >> 16) & 0xFF) * ca) << 16) | (Div255((sp >> 24) * ca) << 24);
      }
      const std::uint32_t sa = sp >> 24;
      if (sa == 255) {
        d[i] = sp;
        continue;
      }
      if (sp == 0) continue;
      const std::uint32_t inv = 255 - sa;
      const std::uint32_t dp = d[i];
      std::uint32_t out = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        // Premultiplied source over destination; saturated in case the source was not
        // premultiplied after all.
        const std::uint32_t c = ((sp >> shift) & 0xFF) + Div255(((dp >> shift) & 0xFF) * inv);
        out |= std::min<std::uint32_t>(c, 255) << shift;
      }
      d[i] = out;
    }
  }
}

void TransparentPixels(const View32& dst, const RECT& r, const View32& src, const std::vector<int>& xmap,
                       const std::vector<int>& ymap, std::uint32_t key) {
  const int n = r.right - r.left;
  key &= 0xFFFFFF;
  for (int y = r.top; y < r.bottom; ++y) {
    std::uint32_t* d = dst.Row(y) + r.left;
    const std::uint32_t* s = src.Row(ymap[y - r.top]);
    for (int i = 0; i < n; ++i) {
      const std::uint32_t p = s[xmap[i]];
      if ((p & 0xFFFFFF) != key) d[i] = p;
    }
  }
}

void CoveragePixels(const View32& dst, const RECT& r, const unsigned char* mask, int maskStride, int mx, int my,
                    std::uint32_t color) {
  const std::uint32_t cb = color & 0xFF;
  const std::uint32_t cg = (color >> 8) & 0xFF;
  const std::uint32_t cr = (color >> 16) & 0xFF;
  const std::uint32_t solid = color & 0xFFFFFF;
  for (int y = r.top; y < r.bottom; ++y) {
    std::uint32_t* d = dst.Row(y);
    const unsigned char* m = mask + static_cast<std::ptrdiff_t>(my + y - r.top) * maskStride + mx - r.left;
    for (int x = r.left; x < r.right; ++x) {
      const std::uint32_t a = m[x];
      if (a == 0) continue;
      if (a == 255) {
        d[x] = solid;
        continue;
      }
      const std::uint32_t p = d[x];
      const std::uint32_t inv = 255 - a;
      const std::uint32_t b = Div255(cb * a + (p & 0xFF) * inv);
      const std::uint32_t g = Div255(cg * a + ((p >> 8) & 0xFF) * inv);
      const std::uint32_t rr = Div255(cr * a + ((p >> 16) & 0xFF) * inv);
      d[x] = b | (g << 8) | (rr << 16);
    }
  }
}

}  // namespace platform::gdi
