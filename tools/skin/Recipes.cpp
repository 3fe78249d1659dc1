/*
 * Paints the shared shapes of the skin's images in palette colours. Strip gives a cell function
 * one fresh canvas and one state at a time, and ButtonFace or TitleButton can draw that state in
 * the box it is handed. DialogFrame builds a whole frame and ends with KeyOutside, after which a
 * catalogue takes its pieces out with Cut. Nothing is kept between calls except the pixels, so the
 * order of the fills matters: later ones cover earlier ones.
 */
#include "Recipes.h"

#include <algorithm>
#include <cmath>

#include "Palette.h"

namespace skin {

namespace p = palette;

// Shadow and pressed face both reach one pixel below the box, so callers leave a spare row: a cell
// 26 high passes a box ending at 25.
void ButtonFace(Canvas& c, const Box& at, float radius, const Family& family, State state) {
  Rgba top = family.top, bottom = family.bottom, edge = family.edge;
  Box box = at;
  switch (state) {
    case State::Hover:
      top = Lighter(top, 0.18f);
      bottom = Lighter(bottom, 0.12f);
      break;
    case State::Pressed:
      // The two gradient colours change places, so the face runs from dark to light and looks
      // pushed in.
      top = Darker(family.bottom, 0.08f);
      bottom = Darker(family.top, 0.05f);
      box = at.Moved(0, 1);
      break;
    case State::Disabled:
      top = p::kDisabledTop;
      bottom = p::kDisabledBottom;
      edge = p::kDisabledEdge;
      break;
    case State::Checked:
      top = Darker(family.bottom, 0.15f);
      bottom = Darker(family.bottom, 0.05f);
      break;
    case State::Normal: break;
  }
  // A pressed face sinks into the row the shadow would take, so it casts none.
  if (state != State::Pressed) c.FillRoundRect(at.Moved(0, 1), radius, Paint::Solid(Faded(Hex(0x000000), 0.12f)));
  c.FillRoundRect(box, radius, Paint::Solid(edge));
  // Laid one pixel inside the edge fill, which stays visible as the outline; max keeps a radius
  // below 1 from turning negative.
  c.FillRoundRect(box.Inset(1), std::max(0.0f, radius - 1), Paint::Vertical(top, bottom, box.top, box.bottom));
  if (state != State::Pressed && state != State::Disabled) {
    const Box shine{box.left + 2, box.top + 1, box.right - 2, box.top + box.Height() * 0.45f};
    c.FillRoundRect(shine, std::max(0.0f, radius - 2),
                    Paint::Vertical(Faded(p::kWhite, 0.35f), Faded(p::kWhite, 0.05f), shine.top, shine.bottom));
  }
}

Canvas Strip(int cellWidth, int cellHeight, const std::vector<State>& states,
             const std::function<void(Canvas&, const Box&, State)>& cell) {
  Canvas strip(cellWidth * static_cast<int>(states.size()), cellHeight);
  for (std::size_t i = 0; i < states.size(); ++i) {
    // With a canvas of its own, a cell can draw at fixed coordinates from (0, 0), as FaceButton
    // does, and cannot spill into its neighbour.
    Canvas one(cellWidth, cellHeight);
    cell(one, Box{0, 0, static_cast<float>(cellWidth), static_cast<float>(cellHeight)}, states[i]);
    strip.Draw(one, static_cast<int>(i) * cellWidth, 0);
  }
  return strip;
}

// Normal, disabled and checked paint no background, so the canvas shows through. The glyph has
// fixed offsets from the box's centre and does not scale with it.
void TitleButton(Canvas& c, const Box& box, Glyph glyph, State state) {
  const bool close = glyph == Glyph::Close;
  if (state == State::Hover)
    c.FillRoundRect(box.Inset(1), 3, Paint::Solid(close ? p::kCloseHover : Faded(p::kWhite, 0.22f)));
  else if (state == State::Pressed)
    c.FillRoundRect(box.Inset(1), 3, Paint::Solid(close ? p::kCloseDown : Faded(Hex(0x0B2E5C), 0.35f)));
  const Paint ink = Paint::Solid(state == State::Disabled ? Faded(p::kWhite, 0.4f) : p::kWhite);
  const float cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  switch (glyph) {
    case Glyph::Minimise:
      c.Line(cx - 5, cy + 3, cx + 5, cy + 3, 2, ink);
      break;
    case Glyph::Maximise:
      c.StrokeRoundRect(Box{cx - 5, cy - 5, cx + 5, cy + 5}, 1, 1.6f, ink);
      c.Line(cx - 5, cy - 4, cx + 5, cy - 4, 2, ink);
      break;
    case Glyph::Restore:
      // The window behind shows only its top and right edges.
      c.Line(cx - 2, cy - 5.5f, cx + 5.5f, cy - 5.5f, 1.4f, ink);
      c.Line(cx + 5.5f, cy - 5.5f, cx + 5.5f, cy + 2, 1.4f, ink);
      c.StrokeRoundRect(Box{cx - 6, cy - 2, cx + 2, cy + 6}, 1, 1.6f, ink);
      c.Line(cx - 6, cy - 1.2f, cx + 2, cy - 1.2f, 1.6f, ink);
      break;
    case Glyph::Close:
      c.Line(cx - 4.5f, cy - 4.5f, cx + 4.5f, cy + 4.5f, 2, ink);
      c.Line(cx - 4.5f, cy + 4.5f, cx + 4.5f, cy - 4.5f, 2, ink);
      break;
  }
}

void KeyOutside(Canvas& c, const Box& box, float radius, Rgba edge) {
  for (int y = 0; y < c.Height(); ++y) {
    for (int x = 0; x < c.Width(); ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      // Limiting the radius to half the box keeps each clamp's lower bound from passing its upper
      // one.
      const float r = std::min({radius, box.Width() / 2, box.Height() / 2});
      const float cx = std::clamp(px, box.left + r, box.right - r), cy = std::clamp(py, box.top + r, box.bottom - r);
      // Distance from the pixel's centre to the box shrunk by r. With radius 6, pixel (0, 0) gets
      // 7.8 and is keyed, (1, 2) gets 5.7 and takes the edge colour, (2, 2) gets 4.9 and stays.
      const float d = std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy));
      const bool outside = px < box.left || px >= box.right || py < box.top || py >= box.bottom || d > r;
      if (outside)
        c.Set(x, y, p::kKey);
      else if (d > r - 1.0f && r > 0)
        c.Set(x, y, edge);
    }
  }
}

Canvas DialogFrame(int width, int height, float radius, Rgba body, Rgba bodyLine) {
  using frame::kBottom;
  using frame::kSide;
  using frame::kTitle;
  Canvas c(width, height);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  c.FillRoundRect(Box{0, 0, w, h}, radius, Paint::Solid(p::kOutline));
  c.FillRoundRect(Box{1, 1, w - 1, h - 1}, radius - 1, Paint::Solid(p::kBorder));
  const Box band{1, 1, w - 1, h - 1};
  // A predicate instead of a rounded rectangle, because the band is round at the top but ends
  // straight at row 34, which is left to the body's line.
  c.Fill(
      [&](float x, float y) {
        if (y >= kTitle - 1) return false;
        const float r = radius - 1;
        const float cx = std::clamp(x, band.left + r, band.right - r), cy = std::clamp(y, band.top + r, band.bottom - r);
        return x >= band.left && x < band.right && y >= band.top && (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
      },
      Paint::Vertical(p::kTitleTop, p::kTitleBottom, 1, kTitle - 1));
  c.Line(radius, 1.5f, w - radius, 1.5f, 1, Paint::Solid(Faded(p::kTitleHighlight, 0.8f)));
  // One pixel larger than the body on each side, so a thin line remains. At height 80 the body
  // ends at 74 and the line at 75, leaving five rows of border.
  c.FillRect(Box{kSide - 1, kTitle - 1, w - kSide + 1, h - kBottom + 5}, Paint::Solid(bodyLine));
  c.FillRect(Box{kSide, kTitle, w - kSide, h - kBottom + 4}, Paint::Solid(body));
  // Has to come last: it replaces the blended corner pixels left by the fills above.
  KeyOutside(c, Box{0, 0, w, h}, radius, p::kOutline);
  return c;
}

void Suit(Canvas& c, float cx, float cy, const SuitShape& s, bool heart, const Paint& paint) {
  const float lobeY = heart ? s.heartLobeY : 2;
  c.FillCircle(cx - s.lobeOffset, cy + lobeY, s.lobeRadius, paint);
  c.FillCircle(cx + s.lobeOffset, cy + lobeY, s.lobeRadius, paint);
  if (heart) {
    c.FillPolygon({{cx - s.halfWidth, cy + s.heartTopY}, {cx + s.halfWidth, cy + s.heartTopY}, {cx, cy + s.heartTipY}},
                  paint);
    return;
  }
  // The base lies across the lobes and spadeTipY must be negative to point up; the stem widens
  // downwards from cy + 3.
  c.FillPolygon({{cx - s.halfWidth, cy + 0.5f}, {cx + s.halfWidth, cy + 0.5f}, {cx, cy + s.spadeTipY}}, paint);
  c.FillPolygon({{cx, cy + 3}, {cx - s.stemHalfWidth, cy + s.stemBottomY}, {cx + s.stemHalfWidth, cy + s.stemBottomY}},
                paint);
}

// The outline stops a row short of the box so the shadow shows there. The radius should be at
// least 1, as the inner fill takes one off unchecked.
void Panel(Canvas& c, const Box& box, float radius) {
  c.FillRoundRect(box.Moved(0, 1), radius, Paint::Solid(palette::kCardShadow));
  c.FillRoundRect(Box{box.left, box.top, box.right, box.bottom - 1}, radius, Paint::Solid(palette::kCardLine));
  c.FillRoundRect(Box{box.left + 1, box.top + 1, box.right - 1, box.bottom - 2}, radius - 1,
                  Paint::Solid(palette::kCard));
}

// Copies pixels without blending, so key colour and alpha survive. FacePicker limits the size to
// the source canvas before calling.
Canvas Cut(const Canvas& from, int x, int y, int width, int height) {
  Canvas piece(width, height);
  for (int row = 0; row < height; ++row)
    for (int col = 0; col < width; ++col) piece.Set(col, row, from.Get(x + col, y + row));
  return piece;
}

void ClearKeyColour(Canvas& c) {
  const Rgba key = palette::kKey;
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x) {
      const Rgba at = c.Get(x, y);
      // The tolerance absorbs rounding only; pixels blended with the key colour or translucent
      // ones stay as they are.
      if (std::fabs(at.r - key.r) < 0.01f && std::fabs(at.g - key.g) < 0.01f && std::fabs(at.b - key.b) < 0.01f &&
          at.a > 0.99f)
        c.Set(x, y, Rgba{0, 0, 0, 0});
    }
}

}  // namespace skin
