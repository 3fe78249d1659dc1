#pragma once
// Drawing recipes shared by the skin's images: button faces in their states, strips of
// state cells, title-bar glyphs, frame pieces with the key colour outside their rounded
// corners.

#include <functional>
#include <string>

#include "Canvas.h"

namespace skin {

// The states a strip of cells shows, left to right, as the toolkit's button kinds name
// them.
enum class State { Normal, Hover, Pressed, Disabled, Checked };

// A face of the colour family in one state: a rounded gradient with an edge and a soft
// top highlight; hover brightens, pressed darkens and sinks by a pixel, disabled greys.
struct Family {
  Rgba top, bottom, edge;
};
void ButtonFace(Canvas& c, const Box& box, float radius, const Family& family, State state);

// A strip of equal cells, each drawn by the function for its state.
Canvas Strip(int cellWidth, int cellHeight, const std::vector<State>& states,
             const std::function<void(Canvas&, const Box&, State)>& cell);

// A title-bar glyph (minimise, maximise, restore, close) on its state's background.
enum class Glyph { Minimise, Maximise, Restore, Close };
void TitleButton(Canvas& c, const Box& box, Glyph glyph, State state);

// The measures of a dialog frame's pieces.
namespace frame {
inline constexpr int kTitle = 35;  // title band rows, the line under it included
inline constexpr int kBottom = 10;
inline constexpr int kSide = 6;
}  // namespace frame

// A whole dialog frame: outline, title band, borders, a body of the given colour inside
// a line of the other; the key colour outside its corners.
Canvas DialogFrame(int width, int height, float radius, Rgba body, Rgba bodyLine);

// A card's heart or spade around (cx, cy): two lobes of the radius, side by side, on a
// point (the heart's below, the spade's above with a stem), in the measures of its card.
struct SuitShape {
  float lobeRadius, lobeOffset;  // the lobes' radius and their centres' distance from cx
  float heartLobeY, heartTopY, heartTipY;  // relative to cy
  float halfWidth;                         // of the point's base
  float spadeTipY, stemHalfWidth, stemBottomY;
};
void Suit(Canvas& c, float cx, float cy, const SuitShape& shape, bool heart, const Paint& paint);

// The part of a canvas at (x, y) of that size, pixel for pixel.
// A white card (palette kCard) with its outline and a soft shadow one pixel below.
void Panel(Canvas& c, const Box& box, float radius);

Canvas Cut(const Canvas& from, int x, int y, int width, int height);
// The key colour (opaque) becomes fully transparent, for windows cut to their frame's
// opaque pixels.
void ClearKeyColour(Canvas& c);

// Everything outside the rounded rectangle becomes exactly the key colour; pixels on its
// edge take the edge colour whole (the window region is cut pixel by pixel).
void KeyOutside(Canvas& c, const Box& box, float radius, Rgba edge);

}  // namespace skin
