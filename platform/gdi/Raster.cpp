#include "platform/gdi/Raster.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define HALL_RASTER_AVX2 1
#endif

#include "platform/gdi/Premultiply.h"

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

#if defined(HALL_RASTER_AVX2)
namespace {

// Eight pixels at a time where the processor has AVX2 (the build targets plain x86-64);
// each returns how many it did, a multiple of eight.
__attribute__((target("avx2"))) int TransparentRowAvx2(std::uint32_t* d, const std::uint32_t* s, int n,
                                                       std::uint32_t key) {
  const __m256i keys = _mm256_set1_epi32(static_cast<int>(key));
  const __m256i colour = _mm256_set1_epi32(0x00FFFFFF);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    const __m256i keep = _mm256_cmpeq_epi32(_mm256_and_si256(p, colour), keys);
    const __m256i was = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_blendv_epi8(p, was, keep));
  }
  return i;
}

__attribute__((target("avx2"))) int FillRowAvx2(std::uint32_t* row, int n, std::uint32_t value) {
  const __m256i v = _mm256_set1_epi32(static_cast<int>(value));
  int i = 0;
  for (; i + 8 <= n; i += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i), v);
  return i;
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

}  // namespace
#endif

void FillPixels(const View32& dst, const RECT& r, std::uint32_t value) {
  for (int y = r.top; y < r.bottom; ++y) {
    std::uint32_t* row = dst.Row(y) + r.left;
    int done = 0;
#if defined(HALL_RASTER_AVX2)
    if (HasAvx2()) done = FillRowAvx2(row, r.right - r.left, value);
#endif
    std::fill(row + done, row + (r.right - r.left), value);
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
  // Bit i of the code is the result for (P S D) = i: it reads the source when flipping S
  // (bit 1 of i) can change it, the destination likewise with bit 0.
  const bool readsSource = ((code >> 2) & 0x33) != (code & 0x33);
  const bool readsDestination = ((code >> 1) & 0x55) != (code & 0x55);
  if (!readsSource && !readsDestination) {
    // BLACKNESS, WHITENESS, PATCOPY and their kin: one value for every pixel.
    FillPixels(dst, r, EvalRop(code, pattern, 0, 0));
    return;
  }
  auto each = [&](auto f) {
    for (int y = r.top; y < r.bottom; ++y) {
      std::uint32_t* d = dst.Row(y);
      const std::uint32_t* s = src ? src->Row(sy + y - r.top) + sx - r.left : nullptr;
      for (int x = r.left; x < r.right; ++x) d[x] = f(s ? s[x] : 0, d[x]);
    }
  };
  // The common operations as plain expressions, the rest bit by bit.
  switch (code) {
    case 0x88: each([](std::uint32_t s, std::uint32_t d) { return s & d; }); break;     // SRCAND
    case 0xEE: each([](std::uint32_t s, std::uint32_t d) { return s | d; }); break;     // SRCPAINT
    case 0x66: each([](std::uint32_t s, std::uint32_t d) { return s ^ d; }); break;     // SRCINVERT
    case 0x55: each([](std::uint32_t, std::uint32_t d) { return ~d; }); break;          // DSTINVERT
    case 0x5A: each([pattern](std::uint32_t, std::uint32_t d) { return pattern ^ d; }); break;  // PATINVERT
    default: each([code, pattern](std::uint32_t s, std::uint32_t d) { return EvalRop(code, pattern, s, d); }); break;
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

void StretchPixels(const View32& dst, const RECT& r, const View32& src, const SourceMap& xmap, const SourceMap& ymap) {
  const int n = r.right - r.left;
  for (int y = r.top; y < r.bottom; ++y) {
    std::uint32_t* d = dst.Row(y) + r.left;
    const std::uint32_t* s = src.Row(ymap[y - r.top]);
    if (!xmap.table) {
      std::memmove(d, s + xmap.offset, static_cast<std::size_t>(n) * 4);
      continue;
    }
    for (int i = 0; i < n; ++i) d[i] = s[xmap.table[i]];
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

namespace {

// A stretched row's source pixels gathered in order, so that every blend loop reads one
// contiguous row; a row at natural size is read in place.
class SourceRow {
 public:
  SourceRow(const View32& src, const SourceMap& xmap, int n) : src_(src), xmap_(xmap), n_(n) {
    if (xmap.table) gathered_.resize(static_cast<std::size_t>(n));
  }
  const std::uint32_t* Get(int row) {
    const std::uint32_t* s = src_.Row(row);
    if (!xmap_.table) return s + xmap_.offset;
    for (int i = 0; i < n_; ++i) gathered_[i] = s[xmap_.table[i]];
    return gathered_.data();
  }

 private:
  const View32& src_;
  const SourceMap& xmap_;
  int n_;
  std::vector<std::uint32_t> gathered_;
};

// One premultiplied pixel over another: s + d * (255 - alpha of s), every channel
// saturated in case the source was not premultiplied after all.
inline std::uint32_t OverPixel(std::uint32_t sp, std::uint32_t dp) {
  const std::uint32_t inv = 255 - (sp >> 24);
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const std::uint32_t c = ((sp >> shift) & 0xFF) + Div255(((dp >> shift) & 0xFF) * inv);
    out |= std::min<std::uint32_t>(c, 255) << shift;
  }
  return out;
}

// OverPixel along a row. Skin images are mostly fully opaque or fully clear: opaque runs
// are stored sixteen pixels at a time, then four at a time an opaque group is stored and
// a clear one skipped, and only the rest is blended (with the same arithmetic in 16-bit
// lanes, so every pixel comes out as OverPixel makes it).
void OverRow(std::uint32_t* d, const std::uint32_t* s, int n) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i full = _mm_set1_epi16(255);
  const __m128i half = _mm_set1_epi16(128);
  auto blendHalf = [&](__m128i sp16, __m128i dp16) {
    // The alpha of each of the two pixels across its four lanes, inverted.
    const __m128i inv = _mm_sub_epi16(full, _mm_shufflehi_epi16(_mm_shufflelo_epi16(sp16, 0xFF), 0xFF));
    __m128i t = _mm_add_epi16(_mm_mullo_epi16(dp16, inv), half);  // below 65536 in every lane
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);  // Div255
  };
  auto load = [&](int at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at)); };
  for (;;) {
    // Runs of opaque pixels (most of a skin image), sixteen at a time.
    while (i + 16 <= n) {
      const __m128i a = load(i), b = load(i + 4), c = load(i + 8), e = load(i + 12);
      const __m128i all = _mm_and_si128(_mm_and_si128(a, b), _mm_and_si128(c, e));
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(all, alphaMask), alphaMask)) != 0xFFFF) break;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), a);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 4), b);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 8), c);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 12), e);
      i += 16;
    }
    if (i + 4 > n) break;
    // Then four: opaque ones stored, clear ones skipped, the rest blended.
    const __m128i sp = load(i);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(sp, alphaMask), alphaMask)) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), sp);
    } else if (_mm_movemask_epi8(_mm_cmpeq_epi32(sp, zero)) != 0xFFFF) {
      const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
      const __m128i lo = blendHalf(_mm_unpacklo_epi8(sp, zero), _mm_unpacklo_epi8(dp, zero));
      const __m128i hi = blendHalf(_mm_unpackhi_epi8(sp, zero), _mm_unpackhi_epi8(dp, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_adds_epu8(sp, _mm_packus_epi16(lo, hi)));
    }
    i += 4;
  }
#endif
  for (; i < n; ++i) {
    const std::uint32_t sp = s[i];
    if (sp >= 0xFF000000u) {
      d[i] = sp;
    } else if (sp != 0) {
      d[i] = OverPixel(sp, d[i]);
    }
  }
}

}  // namespace

void AlphaBlendPixels(const View32& dst, const RECT& r, const View32& src, const SourceMap& xmap,
                      const SourceMap& ymap, std::uint8_t constantAlpha, bool sourceAlpha) {
  const int n = r.right - r.left;
  const std::uint32_t ca = constantAlpha;
  SourceRow source(src, xmap, n);
  for (int y = r.top; y < r.bottom; ++y) {
    std::uint32_t* d = dst.Row(y) + r.left;
    const std::uint32_t* s = source.Get(ymap[y - r.top]);
    if (!sourceAlpha) {
      // Every channel, alpha included: s * ca + d * (1 - ca).
      const std::uint32_t inv = 255 - ca;
      for (int i = 0; i < n; ++i) {
        const std::uint32_t sp = s[i];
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
    if (ca == 255) {
      OverRow(d, s, n);
      continue;
    }
    for (int i = 0; i < n; ++i) {
      const std::uint32_t sp = ScaledPixel(s[i], ca);
      if (sp != 0) d[i] = OverPixel(sp, d[i]);
    }
  }
}


void TransparentPixels(const View32& dst, const RECT& r, const View32& src, const SourceMap& xmap,
                       const SourceMap& ymap, std::uint32_t key) {
  const int n = r.right - r.left;
  key &= 0xFFFFFF;
  SourceRow source(src, xmap, n);
#if defined(__SSE2__)
  const __m128i keys = _mm_set1_epi32(static_cast<int>(key));
  const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
#endif
  for (int y = r.top; y < r.bottom; ++y) {
    std::uint32_t* d = dst.Row(y) + r.left;
    const std::uint32_t* s = source.Get(ymap[y - r.top]);
    int i = 0;
#if defined(HALL_RASTER_AVX2)
    if (HasAvx2()) i = TransparentRowAvx2(d, s, n, key);
#endif
#if defined(__SSE2__)
    // Four pixels at a time: those of the key keep what they had, the rest take the source.
    for (; i + 4 <= n; i += 4) {
      const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
      const __m128i keep = _mm_cmpeq_epi32(_mm_and_si128(p, colour), keys);
      const __m128i was = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_or_si128(_mm_and_si128(keep, was), _mm_andnot_si128(keep, p)));
    }
#endif
    for (; i < n; ++i) {
      const std::uint32_t p = s[i];
      if ((p & 0xFFFFFF) != key) d[i] = p;
    }
  }
}

void CoveragePixels(const View32& dst, const RECT& r, const unsigned char* mask, int maskStride, int mx, int my,
                    std::uint32_t color) {
  // The three colour channels in 16-bit lanes of one word: blue, green, red.
  constexpr std::uint64_t kLanes = 0x000000FF00FF00FFull;
  auto lanes = [](std::uint32_t p) -> std::uint64_t {
    return (p & 0xFFu) | (static_cast<std::uint64_t>(p & 0xFF00u) << 8) | (static_cast<std::uint64_t>(p & 0xFF0000u) << 16);
  };
  const std::uint64_t c = lanes(color);
  const std::uint32_t solid = color & 0xFFFFFF;
  const int left = r.left, right = r.right;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi16(255);
  const __m128i half = _mm_set1_epi16(128);
  const __m128i colour = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(solid)), zero);  // two pixels' lanes
  const __m128i colourMask = _mm_set1_epi32(0x00FFFFFF);
  auto blendHalf = [&](__m128i a16, __m128i d16) {
    __m128i t = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(colour, a16), _mm_mullo_epi16(d16, _mm_sub_epi16(full, a16))), half);
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);  // Div255 in every lane
  };
#endif
  for (int y = r.top; y < r.bottom; ++y) {
    std::uint32_t* d = dst.Row(y);
    const unsigned char* m = mask + static_cast<std::ptrdiff_t>(my + y - r.top) * maskStride + mx - left;
    int x = left;
#if defined(__SSE2__)
    // Four pixels at a time with the arithmetic below in 16-bit lanes: none covered is
    // skipped, all fully covered take the colour, the rest blend; the alpha lane comes
    // out 0 and an uncovered pixel keeps what it had.
    for (; x + 4 <= right; x += 4) {
      std::uint32_t m4;
      std::memcpy(&m4, m + x, 4);
      if (m4 == 0) continue;
      if (m4 == 0xFFFFFFFFu) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_set1_epi32(static_cast<int>(solid)));
        continue;
      }
      __m128i a32 = _mm_cvtsi32_si128(static_cast<int>(m4));
      a32 = _mm_unpacklo_epi8(a32, a32);
      a32 = _mm_unpacklo_epi16(a32, a32);  // each pixel's coverage in its four bytes
      const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
      const __m128i lo = blendHalf(_mm_unpacklo_epi8(a32, zero), _mm_unpacklo_epi8(dp, zero));
      const __m128i hi = blendHalf(_mm_unpackhi_epi8(a32, zero), _mm_unpackhi_epi8(dp, zero));
      const __m128i blended = _mm_and_si128(_mm_packus_epi16(lo, hi), colourMask);
      const __m128i untouched = _mm_cmpeq_epi32(a32, zero);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x),
                       _mm_or_si128(_mm_and_si128(untouched, dp), _mm_andnot_si128(untouched, blended)));
    }
#endif
    for (; x < right; ++x) {
      const std::uint32_t a = m[x];
      if (a == 0) continue;
      if (a == 255) {
        d[x] = solid;
        continue;
      }
      // color * a + d * (255 - a), each lane below 65536, then Div255 in every lane.
      std::uint64_t t = c * a + lanes(d[x]) * (255 - a) + 0x0000008000800080ull;
      t = ((t + ((t >> 8) & kLanes)) >> 8) & kLanes;
      d[x] = static_cast<std::uint32_t>((t & 0xFF) | ((t >> 8) & 0xFF00) | ((t >> 16) & 0xFF0000));
    }
  }
}

}  // namespace platform::gdi
