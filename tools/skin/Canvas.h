#pragma once
// The skin generator's canvas: an RGBA picture (premultiplied floats) with anti-aliased
// shapes (rounded rectangles, circles, thick lines, polygons) filled with a solid colour
// or a linear gradient, and Chinese labels rendered through the platform's fonts (the
// system's CJK font, as the program draws them). Saved as a PNG with straight alpha.
//
// Shapes are sampled 4 x 4 per pixel, so edges come out smooth at any size.
//
// Threads: one (the generator's).

#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"

namespace skin {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;  // straight, 0..1
};

// A colour from 0xRRGGBB and an opacity.
Rgba Hex(unsigned rgb, float alpha = 1.0f);
Rgba Mix(Rgba a, Rgba b, float t);
Rgba Lighter(Rgba c, float amount);  // towards white
Rgba Darker(Rgba c, float amount);   // towards black
Rgba Faded(Rgba c, float alpha);     // the same colour at another opacity

// What fills a shape: a solid colour, or a gradient from one colour to another along x
// or y between two coordinates of the canvas.
struct Paint {
  Rgba from, to;
  bool vertical = true;
  float start = 0, end = 0;
  static Paint Solid(Rgba c) { return Paint{c, c, true, 0, 1}; }
  static Paint Vertical(Rgba top, Rgba bottom, float y0, float y1) { return Paint{top, bottom, true, y0, y1}; }
  static Paint Horizontal(Rgba left, Rgba right, float x0, float x1) { return Paint{left, right, false, x0, x1}; }
  Rgba At(float x, float y) const;
};

struct Box {
  float left, top, right, bottom;
  Box Inset(float d) const { return Box{left + d, top + d, right - d, bottom - d}; }
  Box Moved(float dx, float dy) const { return Box{left + dx, top + dy, right + dx, bottom + dy}; }
  float Width() const { return right - left; }
  float Height() const { return bottom - top; }
};

class Canvas {
 public:
  Canvas(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }

  // Paints over what is there (source over).
  void Fill(const std::function<bool(float x, float y)>& inside, const Paint& paint);
  void FillRect(const Box& box, const Paint& paint);
  void FillRoundRect(const Box& box, float radius, const Paint& paint);
  // A ring of the given width just inside the rounded rectangle.
  void StrokeRoundRect(const Box& box, float radius, float width, const Paint& paint);
  void FillCircle(float cx, float cy, float radius, const Paint& paint);
  void StrokeCircle(float cx, float cy, float radius, float width, const Paint& paint);
  void Line(float x1, float y1, float x2, float y2, float width, const Paint& paint);
  void FillPolygon(const std::vector<std::pair<float, float>>& points, const Paint& paint);
  // A label in the system's font (GBK text), placed in the box by format (DrawText flags).
  void Text(const std::string& gbk, const Box& box, int pixelHeight, bool bold, Rgba color, UINT format);
  // Every pixel set exactly, no blending (the key colour of frame corners).
  void Set(int x, int y, Rgba c);
  Rgba Get(int x, int y) const;
  // Copies another canvas into this one at (x, y).
  void Draw(const Canvas& other, int x, int y);

  // A PNG with alpha (native path).
  bool SavePng(const std::string& nativePath) const;
  // A 24-bit BMP of the colours, alpha dropped: for images the program loads as bitmaps,
  // whose recipes cover every pixel.
  bool SaveBmp(const std::string& nativePath) const;

 private:
  struct Pixel {
    float r = 0, g = 0, b = 0, a = 0;  // premultiplied
  };
  void Blend(int x, int y, Rgba c, float coverage);

  int width_, height_;
  std::vector<Pixel> pixels_;
};

}  // namespace skin
