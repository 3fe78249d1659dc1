/*
 * Turns a bitmap's opaque pixels into a window region and draws text with usable alpha.
 * BitmapToRegion copies the bitmap into a 32-bit section, scans it row by row for runs of opaque
 * pixels and feeds each run to RegionBuilder, which unites them in batches; a last Flush must come
 * before Take, or the unfinished batch is lost. DrawAlphaText paints on an off-screen canvas, sets
 * the alpha bytes there and blends the result onto the target.
 */
#include "ui/util/Drawing.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ui/util/DcState.h"

namespace {

// Collects rectangles and unites them into one region in batches.
class RegionBuilder {
 public:
  static constexpr std::size_t kBatch = 2000;

  RegionBuilder() { rects_.reserve(100); }
  ~RegionBuilder() {
    // Frees a partly built region when a step failed and Take was not reached.
    if (result_) DeleteObject(result_);
  }
  RegionBuilder(const RegionBuilder&) = delete;
  RegionBuilder& operator=(const RegionBuilder&) = delete;

  bool Add(const RECT& r) {
    if (rects_.size() == rects_.capacity()) rects_.reserve(rects_.size() + 100);
    rects_.push_back(r);
    bound_.left = std::min(bound_.left, r.left);
    bound_.top = std::min(bound_.top, r.top);
    bound_.right = std::max(bound_.right, r.right);
    bound_.bottom = std::max(bound_.bottom, r.bottom);
    return rects_.size() < kBatch || Flush();
  }

  // With 4500 rectangles, Add calls this at 2000 and at 4000, and the caller's final call takes
  // the remaining 500. The list is emptied even when the region can't be created.
  bool Flush() {
    if (rects_.empty()) return true;
    std::vector<std::uint8_t> data(sizeof(RGNDATAHEADER) + rects_.size() * sizeof(RECT));
    RGNDATAHEADER header{sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(rects_.size()), 0, bound_};
    std::memcpy(data.data(), &header, sizeof header);
    std::memcpy(data.data() + sizeof header, rects_.data(), rects_.size() * sizeof(RECT));
    HRGN part = ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), reinterpret_cast<const RGNDATA*>(data.data()));
    rects_.clear();
    if (!part) return false;
    if (!result_) {
      result_ = part;
      return true;
    }
    // The union is stored in result_ itself, so part remains a separate object that has to be
    // deleted.
    const bool ok = CombineRgn(result_, result_, part, RGN_OR) != ERROR;
    DeleteObject(part);
    return ok;
  }

  // Ownership passes to the caller; clearing result_ keeps the destructor from deleting the
  // region. Null when nothing was added.
  HRGN Take() {
    HRGN region = result_;
    result_ = nullptr;
    return region;
  }

 private:
  std::vector<RECT> rects_;
  // Left and top start at the maximum so that the first rectangle replaces them; zero is enough
  // for right and bottom because runs have no negative coordinates.
  RECT bound_{INT_MAX, INT_MAX, 0, 0};
  HRGN result_ = nullptr;
};

}  // namespace

HRGN BitmapToRegion(HBITMAP bitmap, COLORREF key, COLORREF tolerance, bool useAlpha) {
  if (!bitmap) return nullptr;
  BITMAP info{};
  if (!GetObjectA(bitmap, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0) return nullptr;
  const int width = info.bmWidth, height = info.bmHeight;
  HDC copyDc = CreateCompatibleDC(nullptr);
  HDC sourceDc = CreateCompatibleDC(nullptr);
  if (!copyDc || !sourceDc) {
    if (copyDc) DeleteDC(copyDc);
    if (sourceDc) DeleteDC(sourceDc);
    return nullptr;
  }
  BITMAPINFO bi = Bgra32Format(width, height);  // bottom-up
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(copyDc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HRGN region = nullptr;
  if (dib && bits) {
    HGDIOBJ oldCopy = SelectObject(copyDc, dib);
    HGDIOBJ oldSource = SelectObject(sourceDc, bitmap);
    BitBlt(copyDc, 0, 0, width, height, sourceDc, 0, 0, SRCCOPY);
    // Both bitmaps leave their DCs here, since a selected bitmap can't be deleted. The section's
    // memory stays readable through bits until dib is deleted.
    SelectObject(sourceDc, oldSource);
    SelectObject(copyDc, oldCopy);
    const int low[3] = {static_cast<int>(key & 0xFF), static_cast<int>((key >> 8) & 0xFF),
                        static_cast<int>((key >> 16) & 0xFF)};
    // A key byte of 250 with a tolerance of 10 gives the range 250 to 255, not 260.
    const int high[3] = {std::min(255, low[0] + static_cast<int>(tolerance & 0xFF)),
                         std::min(255, low[1] + static_cast<int>((tolerance >> 8) & 0xFF)),
                         std::min(255, low[2] + static_cast<int>((tolerance >> 16) & 0xFF))};
    auto transparent = [&](const std::uint8_t* p) {
      if (useAlpha) return p[3] == 0;
      for (int c = 0; c < 3; ++c)
        if (p[c] < low[c] || p[c] > high[c]) return false;
      return true;
    };
    const std::size_t stride = (static_cast<std::size_t>(width) * 32 + 31) / 32 * 4;
    RegionBuilder builder;
    bool ok = true;
    for (int y = 0; y < height && ok; ++y) {
      // Row y from the top is row height - 1 - y of the bottom-up DIB.
      const auto* row = static_cast<const std::uint8_t*>(bits) + stride * static_cast<std::size_t>(height - 1 - y);
      for (int x = 0; x < width && ok;) {
        if (transparent(row + 4 * x)) {
          ++x;
          continue;
        }
        // The end is exclusive, as in a RECT: in a row of 6 pixels with 0 and 3 transparent, the
        // runs are 1 to 3 and 4 to 6.
        int end = x + 1;
        while (end < width && !transparent(row + 4 * end)) ++end;
        ok = builder.Add(RECT{x, y, end, y + 1});
        x = end;
      }
    }
    if (ok && builder.Flush()) region = builder.Take();
  }
  if (dib) DeleteObject(dib);
  DeleteDC(sourceDc);
  DeleteDC(copyDc);
  return region;
}

void DrawAlphaText(HDC dc, const char* text, int length, RECT* rect, UINT format) {
  if (!dc || !text || !rect) return;
  const int width = rect->right - rect->left, height = rect->bottom - rect->top;
  if (width <= 0 || height <= 0) return;
  ui::MemoryBitmap canvas(dc, width, height);
  if (!canvas.Ok()) return;
  HDC memory = canvas.dc();
  // A new memory DC has default settings, so the target's are carried over before drawing.
  SetBkMode(memory, GetBkMode(dc));
  SetTextColor(memory, GetTextColor(dc));
  ui::SelectedObject font(memory, GetCurrentObject(dc, OBJ_FONT));
  // Black with alpha 0 everywhere: only what the text paints becomes visible.
  TRIVERTEX corners[2] = {{0, 0, 0, 0, 0, 0}, {width, height, 0, 0, 0, 0}};
  GRADIENT_RECT span{0, 1};
  GradientFill(memory, corners, 2, &span, 1, GRADIENT_FILL_RECT_H);
  // The canvas starts at 0,0 whatever the position of rect. DrawTextA may change area, but the
  // caller's rect is not written.
  RECT area{0, 0, width, height};
  DrawTextA(memory, text, length, &area, format);
  BITMAPINFO bi = Bgra32Format(width, -height);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  if (GetDIBits(memory, canvas.bitmap(), 0, static_cast<UINT>(height), pixels.data(), &bi, DIB_RGB_COLORS) <= 0) return;
  // A coloured pixel gets alpha 255 and an all-zero one keeps its alpha, so the colours already
  // fit the premultiplied form that AlphaBlend expects.
  for (std::size_t i = 0; i < pixels.size(); i += 4)
    if (pixels[i] || pixels[i + 1] || pixels[i + 2]) pixels[i + 3] = 255;
  SetDIBits(memory, canvas.bitmap(), 0, static_cast<UINT>(height), pixels.data(), &bi, DIB_RGB_COLORS);
  AlphaBlend(dc, rect->left, rect->top, width, height, memory, 0, 0, width, height,
             BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
}
