/*
 * Rasterises shapes and labels into a buffer of premultiplied float pixels and saves it as PNG or
 * BMP. Each shape method boils down to an inside test handed to Fill, which turns sample hits into
 * coverage and passes the paint's colour to Blend. Text takes its coverage from glyphs drawn by
 * GDI and meets the shapes at Blend, while Set writes a pixel directly. Get converts back to
 * straight colour, and Draw and both save methods read through it.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/gdi/CImage.h"
#include "platform/gdi/ImageCodec.h"

namespace skin {

namespace {

// Per axis, so a pixel has 16 samples and coverage moves in steps of 1/16; the cost grows with the
// square.
constexpr int kSamples = 4;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Measures the distance to the nearest point of the box shrunk by r, which is non-zero only near
// edges and corners. In a 100 x 28 box with r 14, the point (1, 1) is 13 away from (14, 14) on
// both axes, and 338 > 196 puts it outside. Right and bottom edges are excluded, so touching boxes
// share no sample.
bool InRoundRect(const Box& b, float r, float x, float y) {
  if (x < b.left || x >= b.right || y < b.top || y >= b.bottom) return false;
  // Limits the radius to half the shorter side; otherwise the clamps below would get a lower bound
  // above the upper one.
  r = std::min({r, b.Width() / 2, b.Height() / 2});
  if (r <= 0) return true;
  const float cx = std::clamp(x, b.left + r, b.right - r);
  const float cy = std::clamp(y, b.top + r, b.bottom - r);
  const float dx = x - cx, dy = y - cy;
  return dx * dx + dy * dy <= r * r;
}

float SegmentDistance(float px, float py, float x1, float y1, float x2, float y2) {
  const float vx = x2 - x1, vy = y2 - y1;
  // This is the squared length, which makes t the projection onto the segment as a fraction. A
  // zero-length segment is treated as a point.
  const float length = vx * vx + vy * vy;
  const float t = length > 0 ? std::clamp(((px - x1) * vx + (py - y1) * vy) / length, 0.0f, 1.0f) : 0.0f;
  const float dx = px - (x1 + t * vx), dy = py - (y1 + t * vy);
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

Rgba Hex(unsigned rgb, float alpha) {
  return Rgba{((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
}

// t is not clamped here, so values outside 0 to 1 overshoot; Paint::At clamps before calling.
Rgba Mix(Rgba a, Rgba b, float t) {
  return Rgba{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// White takes the colour's own alpha, so only the colour moves and the opacity stays.
Rgba Lighter(Rgba c, float amount) { return Mix(c, Rgba{1, 1, 1, c.a}, amount); }
Rgba Darker(Rgba c, float amount) { return Mix(c, Rgba{0, 0, 0, c.a}, amount); }
Rgba Faded(Rgba c, float alpha) { return Rgba{c.r, c.g, c.b, alpha}; }

Rgba Paint::At(float x, float y) const {
  // Before start the paint holds from, past end it holds to. A gradient from 10 to 40 is half
  // mixed at 25; equal ends would divide by zero.
  const float span = end - start;
  if (span == 0) return from;
  return Mix(from, to, Clamp01(((vertical ? y : x) - start) / span));
}

// Pixels start fully transparent. Sizes must not be negative, as the cast would turn them into
// huge counts.
Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {}

void Canvas::Blend(int x, int y, Rgba c, float coverage) {
  // Clipping happens here, so shapes and drawn canvases may hang over the edges.
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
  Pixel& p = pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
  // Coverage scales the opacity: opaque white at coverage 0.5 over opaque black gives 0.5 grey
  // with alpha 1.
  const float a = Clamp01(c.a * coverage);
  p.r = c.r * a + p.r * (1 - a);
  p.g = c.g * a + p.g * (1 - a);
  p.b = c.b * a + p.b * (1 - a);
  p.a = a + p.a * (1 - a);
}

// Tests every pixel of the canvas whatever the shape's size. The colour is taken once, at the
// pixel's centre; only the edge is sampled finely.
void Canvas::Fill(const std::function<bool(float, float)>& inside, const Paint& paint) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx)
          if (inside(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples)) ++hits;
      if (hits) Blend(x, y, paint.At(x + 0.5f, y + 0.5f), static_cast<float>(hits) / (kSamples * kSamples));
    }
  }
}

void Canvas::FillRect(const Box& box, const Paint& paint) { FillRoundRect(box, 0, paint); }

void Canvas::FillRoundRect(const Box& box, float radius, const Paint& paint) {
  Fill([&](float x, float y) { return InRoundRect(box, radius, x, y); }, paint);
}

void Canvas::StrokeRoundRect(const Box& box, float radius, float width, const Paint& paint) {
  // If width exceeds half the box, inner turns inside out, contains no point, and the shape comes
  // out solid.
  const Box inner = box.Inset(width);
  const float innerRadius = std::max(0.0f, radius - width);
  Fill([&](float x, float y) { return InRoundRect(box, radius, x, y) && !InRoundRect(inner, innerRadius, x, y); },
       paint);
}

void Canvas::FillCircle(float cx, float cy, float radius, const Paint& paint) {
  Fill([&](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius; }, paint);
}

void Canvas::StrokeCircle(float cx, float cy, float radius, float width, const Paint& paint) {
  Fill(
      [&](float x, float y) {
        const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
        // The ring lies inward from radius: 8 with width 1.2 covers 6.8 to 8.
        return d <= radius && d >= radius - width;
      },
      paint);
}

void Canvas::Line(float x1, float y1, float x2, float y2, float width, const Paint& paint) {
  // Distance to the segment also rounds the ends, which reach width / 2 past both points.
  Fill([&](float x, float y) { return SegmentDistance(x, y, x1, y1, x2, y2) <= width / 2; }, paint);
}

void Canvas::FillPolygon(const std::vector<std::pair<float, float>>& points, const Paint& paint) {
  Fill(
      [&](float x, float y) {
        bool inside = false;
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
          const auto [xi, yi] = points[i];
          const auto [xj, yj] = points[j];
          // Each edge crossed to the right of the point flips the result (even-odd rule). The
          // first test skips horizontal edges, so yj - yi is never zero.
          if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
        }
        return inside;
      },
      paint);
}

void Canvas::Text(const std::string& gbk, const Box& box, int pixelHeight, bool bold, Rgba color, UINT format) {
  // White text on black in a 32-bit section: the grey levels are the glyphs' coverage.
  const int w = width_, h = height_;
  CImage mask;
  // Without a bitmap the label is left out and the caller is not told.
  if (!mask.Create(w, -h, 32)) return;
  HDC dc = mask.GetDC();
  // A negative height asks for the character height, not the cell height.
  HFONT font = CreateFontA(-pixelHeight, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                           ANTIALIASED_QUALITY, FF_SWISS, "宋体");
  HGDIOBJ previous = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  RECT r{static_cast<LONG>(std::lround(box.left)), static_cast<LONG>(std::lround(box.top)),
         static_cast<LONG>(std::lround(box.right)), static_cast<LONG>(std::lround(box.bottom))};
  DrawTextA(dc, gbk.c_str(), static_cast<int>(gbk.size()), &r, format | DT_NOPREFIX);
  // The font must leave the device context before it is deleted.
  SelectObject(dc, previous);
  DeleteObject(font);
  mask.ReleaseDC();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const auto* p = static_cast<const std::uint8_t*>(mask.GetPixelAddress(x, y));
      const int level = std::max({p[0], p[1], p[2]});
      if (level) Blend(x, y, color, level / 255.0f);
    }
  }
}

void Canvas::Set(int x, int y, Rgba c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  Pixel& p = pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
  // Replaces the old pixel, alpha included, and premultiplies to match the buffer.
  p = Pixel{c.r * c.a, c.g * c.a, c.b * c.a, c.a};
}

Rgba Canvas::Get(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Rgba{};
  const Pixel& p = pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
  // Avoids dividing by zero: a clear pixel has no colour to recover.
  if (p.a <= 0) return Rgba{};
  return Rgba{p.r / p.a, p.g / p.a, p.b / p.a, p.a};
}

// Blends rather than overwrites, so clear pixels of the other canvas leave this one as it was.
void Canvas::Draw(const Canvas& other, int x0, int y0) {
  for (int y = 0; y < other.height_; ++y)
    for (int x = 0; x < other.width_; ++x) {
      const Rgba c = other.Get(x, y);
      if (c.a > 0) Blend(x0 + x, y0 + y, c, 1.0f);
    }
}

bool Canvas::SavePng(const std::string& nativePath) const {
  CImage image;
  if (!image.Create(width_, -height_, 32, CImage::createAlphaChannel)) return false;
  for (int y = 0; y < height_; ++y) {
    auto* row = static_cast<std::uint8_t*>(image.GetPixelAddress(0, y));
    for (int x = 0; x < width_; ++x, row += 4) {
      const Rgba c = Get(x, y);
      auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f)); };
      row[0] = byte(c.b);
      row[1] = byte(c.g);
      row[2] = byte(c.r);
      row[3] = byte(c.a);
    }
  }
  auto surface = platform::gdi::GetBitmapSurface(static_cast<HBITMAP>(image));
  return surface && platform::gdi::SaveSurfacePng(*surface, nativePath.c_str(), true);
}

bool Canvas::SaveBmp(const std::string& nativePath) const {
  // BMP rows are padded to multiples of 4 bytes: width 5 needs 15 and takes 16.
  const int stride = (width_ * 3 + 3) / 4 * 4;
  std::vector<std::uint8_t> bmp;
  auto put = [&](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) bmp.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  const std::uint32_t pixels = static_cast<std::uint32_t>(stride * height_);
  bmp.push_back('B'), bmp.push_back('M');
  // The pixels start after 14 bytes of file header and 40 of info header, hence 54.
  put(54 + pixels, 4), put(0, 4), put(54, 4);
  put(40, 4), put(static_cast<std::uint32_t>(width_), 4), put(static_cast<std::uint32_t>(height_), 4), put(1, 2), put(24, 2);
  put(0, 4), put(pixels, 4), put(2835, 4), put(2835, 4), put(0, 4), put(0, 4);
  auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f)); };
  for (int y = height_ - 1; y >= 0; --y) {  // bottom-up rows
    for (int x = 0; x < width_; ++x) {
      const Rgba c = Get(x, y);
      bmp.push_back(byte(c.b)), bmp.push_back(byte(c.g)), bmp.push_back(byte(c.r));
    }
    for (int pad = width_ * 3; pad < stride; ++pad) bmp.push_back(0);
  }
  return platform::gdi::ImageCodec::WriteFileAtomic(nativePath, bmp);
}

}  // namespace skin
