// The images of the skinned standard controls and the chat: the list view's header, the
// scroll bars' cell bitmap, the combo box's arrow, the icon menu's images, and the
// emoticons (the chat box's strip and one picture per face).

#include <cmath>

#include "Catalogue.h"
#include "Palette.h"
#include "Recipes.h"

namespace skin {

namespace p = palette;

namespace {

// ---- the list view's header: a light band with a line under it, and the separator ----

Canvas Header() {
  // Nothing varies from left to right, so four columns are enough for a header of any width.
  Canvas c(4, 28);
  c.FillRect(Box{0, 0, 4, 27}, Paint::Vertical(Hex(0xF7FAFE), Hex(0xDCE8F6), 0, 27));
  c.FillRect(Box{0, 27, 4, 28}, Paint::Solid(p::kTrackEdge));
  return c;
}

// A dark column beside a light one reads as an engraved groove. The first and last row stay empty,
// so the groove does not touch the edges of its image.
Canvas Split() {
  Canvas c(2, 18);
  c.FillRect(Box{0, 1, 1, 17}, Paint::Vertical(Faded(p::kTrackEdge, 0.2f), p::kTrackEdge, 1, 9));
  c.FillRect(Box{1, 1, 2, 17}, Paint::Solid(Faded(p::kWhite, 0.9f)));
  return c;
}

// ---- the scroll bars: 9 x 3 cells of 16, rows normal, hover, pressed ----

constexpr int kCell = 16;

// Row 0 is normal and row 1 hover; any other row gets the pressed colour. ScrollEdge picks the
// darker rim by the same rule.
Rgba ScrollFill(int row) { return row == 0 ? Hex(0xC9D7E8) : row == 1 ? Hex(0xA9C3E3) : Hex(0x7FA6D6); }
Rgba ScrollEdge(int row) { return row == 0 ? Hex(0x9DB2CC) : row == 1 ? Hex(0x6F95C4) : Hex(0x4D78B0); }

// An arrow cell: a rounded button with a chevron pointing in direction (0 up, 1 down,
// 2 left, 3 right).
void ArrowCell(Canvas& c, float x, float y, int row, int direction) {
  // The whole cell is filled first, so the track's colour, not an empty pixel, shows around the
  // button's rounded corners.
  c.FillRect(Box{x, y, x + kCell, y + kCell}, Paint::Solid(Hex(0xEEF3F9)));
  const Box box{x + 1, y + 1, x + kCell - 1, y + kCell - 1};
  c.FillRoundRect(box, 3, Paint::Solid(ScrollEdge(row)));
  // The gradient runs from a lightened tone down to the plain one, so one colour per row is enough
  // for the raised look.
  c.FillRoundRect(box.Inset(1), 2, Paint::Vertical(Lighter(ScrollFill(row), 0.45f), ScrollFill(row), box.top, box.bottom));
  // The arrows are laid out around the cell's centre; a cell at x = 16 has cx = 24. Each has a
  // base of 8 and a height of 4.5.
  const float cx = x + kCell / 2.0f, cy = y + kCell / 2.0f;
  const Paint ink = Paint::Solid(row == 2 ? p::kWhite : Hex(0x3C5A80));
  switch (direction) {
    case 0: c.FillPolygon({{cx - 4, cy + 2}, {cx + 4, cy + 2}, {cx, cy - 2.5f}}, ink); break;
    case 1: c.FillPolygon({{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2.5f}}, ink); break;
    case 2: c.FillPolygon({{cx + 2, cy - 4}, {cx + 2, cy + 4}, {cx - 2.5f, cy}}, ink); break;
    default: c.FillPolygon({{cx - 2, cy - 4}, {cx - 2, cy + 4}, {cx + 2.5f, cy}}, ink); break;
  }
}

// A thumb cell: the first and last two rows (columns) are its rounded ends, the third is
// repeated along the thumb, rows 3 to 12 hold the grip drawn at the thumb's centre.
void ThumbCell(Canvas& c, float x, float y, int row, bool vertical) {
  // The thumb is inset by 2 across its thickness but fills the cell along its length, so its ends
  // touch the cell's edges. Around it nothing is painted: the caller must put a track cell
  // underneath first.
  const Box box{x + 2, y, x + kCell - 2, y + kCell};
  const Box across = vertical ? box : Box{x, y + 2, x + kCell, y + kCell - 2};
  const Rgba fill = ScrollFill(row), edge = ScrollEdge(row);
  c.FillRoundRect(across, 3, Paint::Solid(edge));
  // The gradient goes across the thumb, never along it. Otherwise the row repeated to lengthen the
  // thumb would show as a break in the shading.
  c.FillRoundRect(across.Inset(1), 2,
                  vertical ? Paint::Horizontal(Lighter(fill, 0.4f), fill, across.left, across.right)
                           : Paint::Vertical(Lighter(fill, 0.4f), fill, across.top, across.bottom));
  const Paint grip = Paint::Solid(Faded(row == 2 ? p::kWhite : Hex(0x4F6F99), 0.8f));
  for (int i = 0; i < 3; ++i) {
    // The lines lie at 5.5, 8 and 10.5, centred on the 16-pixel cell and well inside the part
    // reserved for the grip. Keep them there, as a line in an end or in the repeated row would be
    // drawn in the wrong place or many times.
    const float at = 5.5f + 2.5f * i;
    if (vertical)
      c.Line(x + 5, y + at, x + kCell - 5, y + at, 1, grip);
    else
      c.Line(x + at, y + 5, x + at, y + kCell - 5, 1, grip);
  }
}

// Takes no row, as the track looks the same in all three states. The darker line marks the left
// side of a vertical bar and the top of a horizontal one.
void TrackCell(Canvas& c, float x, float y, bool vertical) {
  c.FillRect(Box{x, y, x + kCell, y + kCell}, Paint::Solid(Hex(0xEEF3F9)));
  if (vertical) {
    c.FillRect(Box{x, y, x + 1, y + kCell}, Paint::Solid(Hex(0xD5DFEB)));
  } else {
    c.FillRect(Box{x, y, x + kCell, y + 1}, Paint::Solid(Hex(0xD5DFEB)));
  }
}

// The columns are up, down, vertical thumb, vertical track, left, right, horizontal thumb,
// horizontal track and corner. Every cell gets a full background, so no pixel of the bitmap is
// left empty.
Canvas ScrollBar() {
  Canvas c(9 * kCell, 3 * kCell);
  for (int row = 0; row < 3; ++row) {
    const float y = static_cast<float>(row * kCell);
    ArrowCell(c, 0 * kCell, y, row, 0);
    ArrowCell(c, 1 * kCell, y, row, 1);
    // The track has to be drawn before the thumb in the same cell: it fills all 16 x 16 pixels and
    // would wipe the thumb out.
    TrackCell(c, 2 * kCell, y, true);
    ThumbCell(c, 2 * kCell, y, row, true);
    TrackCell(c, 3 * kCell, y, true);
    ArrowCell(c, 4 * kCell, y, row, 2);
    ArrowCell(c, 5 * kCell, y, row, 3);
    TrackCell(c, 6 * kCell, y, false);
    ThumbCell(c, 6 * kCell, y, row, false);
    TrackCell(c, 7 * kCell, y, false);
    // The corner where two bars meet, for bars on the right and on the left alike.
    c.FillRect(Box{8.0f * kCell, y, 9.0f * kCell, y + kCell}, Paint::Solid(Hex(0xEEF3F9)));
  }
  return c;
}

// ---- the combo box's arrow: normal, hover, pressed, disabled cells of 16 x 18 ----

Canvas ComboArrow() {
  // Normal and disabled cells hold only the arrow on an empty ground; hover and pressed ones put a
  // button face behind it.
  return Strip(16, 18, {State::Normal, State::Hover, State::Pressed, State::Disabled}, [](Canvas& c, const Box& box, State s) {
    const Box face{1, 1, box.right - 1, box.bottom - 1};
    if (s == State::Hover || s == State::Pressed) {
      c.FillRoundRect(face, 3, Paint::Solid(s == State::Pressed ? p::kBlueEdge : Hex(0x8FB8E8)));
      // The pressed gradient has its two blues swapped, the darker end on top, so the face looks
      // pushed in.
      c.FillRoundRect(face.Inset(1), 2,
                      s == State::Pressed ? Paint::Vertical(p::kBlueBottom, p::kBlueTop, face.top, face.bottom)
                                          : Paint::Vertical(Hex(0xF2F8FF), Hex(0xD6E7FB), face.top, face.bottom));
    }
    const Paint ink = Paint::Solid(s == State::Disabled ? p::kMuted : s == State::Pressed ? p::kWhite : Hex(0x3C5A80));
    // For a cell of 16 x 18 this gives (8, 10), and the two strokes run from (4, 8) to (8, 12) to
    // (12, 8).
    const float cx = box.right / 2, cy = box.bottom / 2 + 1;
    c.Line(cx - 4, cy - 2, cx, cy + 2, 1.6f, ink);
    c.Line(cx, cy + 2, cx + 4, cy - 2, 1.6f, ink);
  });
}

// ---- the icon menu's images: 16 x 15 each, on magenta (the menu's transparent colour) ----

// Drawn on the menu's grey, so that soft edges match it; what stays uncovered becomes
// exactly magenta.
Canvas MenuIcons() {
  constexpr int kW = 16, kH = 15, kCount = 6;
  Canvas c(kW * kCount, kH);
  const Rgba menu = Hex(0xF0F0F0);
  for (int i = 0; i < kCount; ++i) {
    // Each image is drawn on an empty canvas of its own, because the loop at the end needs the
    // alpha to tell drawn pixels from untouched ones.
    Canvas one(kW, kH);
    const float cx = 8, cy = 7.5f;
    switch (i) {
      case 0:  // 关于: an information mark
        one.FillCircle(cx, cy, 6.5f, Paint::Vertical(p::kBlueTop, p::kBlueBottom, 1, 14));
        one.FillCircle(cx, 4.5f, 1.2f, Paint::Solid(p::kWhite));
        one.FillRect(Box{7, 6.5f, 9, 11.5f}, Paint::Solid(p::kWhite));
        break;
      case 1:  // 设置: a gear
        // Eight teeth, 45 degrees apart, from radius 4 to 6.5. The disc drawn after them has
        // radius 4.6 and hides their inner ends.
        for (int t = 0; t < 8; ++t) {
          const float a = t * 3.14159f / 4;
          one.Line(cx + 4 * std::cos(a), cy + 4 * std::sin(a), cx + 6.5f * std::cos(a), cy + 6.5f * std::sin(a), 2.4f,
                   Paint::Solid(Hex(0x6B7C93)));
        }
        one.FillCircle(cx, cy, 4.6f, Paint::Solid(Hex(0x6B7C93)));
        // The hole is painted in the menu's grey instead of left open, so it counts as covered and
        // does not turn into the key colour.
        one.FillCircle(cx, cy, 2, Paint::Solid(menu));
        break;
      case 2:  // 帮助: a question mark
        one.FillCircle(cx, cy, 6.5f, Paint::Vertical(p::kGreenTop, p::kGreenBottom, 1, 14));
        one.Text("?", Box{1, 0, 15, 15}, 12, true, p::kWhite, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        break;
      case 3:  // 刷新: a circular arrow
        // Forty short strokes form the arc, from 0.6 to about 5.8 radians. Each is 0.14 long but
        // starts 0.13 after the one before, so they overlap without gaps. The arrow head sits at
        // the arc's end, in the opening of about one radian.
        for (int t = 0; t < 40; ++t) {
          const float a0 = 0.6f + t * 0.13f, a1 = a0 + 0.14f;
          one.Line(cx + 5 * std::cos(a0), cy + 5 * std::sin(a0), cx + 5 * std::cos(a1), cy + 5 * std::sin(a1), 2,
                   Paint::Solid(p::kGreenBottom));
        }
        one.FillPolygon({{12.5f, 1.5f}, {14.5f, 7}, {9, 6}}, Paint::Solid(p::kGreenBottom));
        break;
      case 4:  // 退出: a power sign
        for (int t = 0; t < 36; ++t) {
          const float a0 = -1.0f + t * 0.14f, a1 = a0 + 0.15f;
          one.Line(cx + 5.5f * std::sin(a0), cy - 5.5f * std::cos(a0) + 0.5f, cx + 5.5f * std::sin(a1),
                   cy - 5.5f * std::cos(a1) + 0.5f, 2, Paint::Solid(p::kCloseHover));
        }
        one.Line(cx, 1.5f, cx, 7.5f, 2, Paint::Solid(p::kCloseHover));
        break;
      default:  // 好友: a person
        one.FillCircle(cx, 4.5f, 3.2f, Paint::Solid(p::kOrangeBottom));
        one.FillRoundRect(Box{2.5f, 8.5f, 13.5f, 15}, 4, Paint::Solid(p::kOrangeBottom));
        break;
    }
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const Rgba px = one.Get(x, y);
        // A bitmap keyed by colour has no partial transparency, so every pixel is decided here:
        // below 0.35 alpha it becomes the key, otherwise it is blended with the grey and made
        // opaque. At alpha 0.5 the result is halfway between the grey and the drawn colour.
        // Without the blend, soft edges would carry a magenta fringe.
        c.Set(i * kW + x, y, px.a < 0.35f ? p::kKey : Rgba{Mix(menu, px, px.a).r, Mix(menu, px, px.a).g, Mix(menu, px, px.a).b, 1});
      }
    }
  }
  return c;
}

// ---- the emoticons ----

constexpr int kFaces = 20;

// Face i: 0 微笑 1 大笑 2 害羞 3 难过 4 大哭 5 发怒 6 惊讶 7 得意 8 调皮 9 睡觉 10 疑问 11 晕
// 12 酷 13 再见 14 爱心 15 心碎 16 偷笑 17 流汗 18 亲亲 19 无语 (as Face.ini lists them).
void Emoticon(Canvas& c, float x, float y, float size, int face) {
  // All shapes are given on a 24 x 24 grid, and X, Y and s carry them to the wanted place and
  // size. At size 24 and x = 48, X(12) is 60. Radii and line widths need the factor s too, or they
  // would not scale with the face.
  const float s = size / 24.0f;
  auto X = [&](float v) { return x + v * s; };
  auto Y = [&](float v) { return y + v * s; };
  const Paint ink = Paint::Solid(Hex(0x5A3A10));
  // The hearts have no round face, so they are finished before the disc is drawn. The return also
  // matters because the switch below has no case for 14 and 15 and would give them the default
  // eyes and mouth.
  if (face == 14 || face == 15) {  // a heart, whole or broken
    // Gradient limits are canvas coordinates, so they pass through Y; the bare 4 and 21 would fit
    // only a face in the top row at size 24.
    const Paint red = Paint::Vertical(Hex(0xFF6B7A), Hex(0xD81E3A), Y(4), Y(21));
    c.FillCircle(X(8), Y(9), 5.5f * s, red);
    c.FillCircle(X(16), Y(9), 5.5f * s, red);
    c.FillPolygon({{X(2.8f), Y(11)}, {X(21.2f), Y(11)}, {X(12), Y(21.5f)}}, red);
    c.FillCircle(X(7), Y(7.5f), 1.6f * s, Paint::Solid(Faded(p::kWhite, 0.7f)));
    // The comma operators join the three strokes of the crack into one statement, so the if
    // governs them all. Each stroke starts where the previous one ends.
    if (face == 15) c.Line(X(12.5f), Y(5), X(10), Y(11), 1.6f * s, Paint::Solid(p::kWhite)), c.Line(X(10), Y(11), X(13.5f), Y(15), 1.6f * s, Paint::Solid(p::kWhite)), c.Line(X(13.5f), Y(15), X(11.5f), Y(21), 1.6f * s, Paint::Solid(p::kWhite));
    return;
  }
  const bool angry = face == 5;
  // Drawn 0.6 lower than the disc, which then covers all but the shadow's lower rim.
  c.FillCircle(X(12), Y(12.6f), 10.6f * s, Paint::Solid(Faded(Hex(0x000000), 0.18f)));
  c.FillCircle(X(12), Y(12), 10.5f * s,
               Paint::Vertical(angry ? Hex(0xFF9C7A) : Hex(0xFFE26B), angry ? Hex(0xE8553A) : Hex(0xF6B72A), Y(1.5f), Y(22.5f)));
  c.StrokeCircle(X(12), Y(12), 10.5f * s, 0.9f * s, Paint::Solid(Hex(0xC98A16)));
  // Eyes.
  auto dots = [&] {
    c.FillCircle(X(8.5f), Y(9.5f), 1.5f * s, ink);
    c.FillCircle(X(15.5f), Y(9.5f), 1.5f * s, ink);
  };
  // A positive dy lowers the outer ends of the eyes and raises the inner ones, a negative one does
  // the reverse, and 0 gives flat lines. With 0.8 the outer ends lie at 10.3 and the inner ones at
  // 8.7.
  auto closed = [&](float dy) {
    c.Line(X(6.5f), Y(9.5f + dy), X(10), Y(9.5f - dy), 1.3f * s, ink);
    c.Line(X(14), Y(9.5f - dy), X(17.5f), Y(9.5f + dy), 1.3f * s, ink);
  };
  auto happyEyes = [&] {
    c.Line(X(6.5f), Y(10), X(8.5f), Y(8), 1.3f * s, ink), c.Line(X(8.5f), Y(8), X(10.5f), Y(10), 1.3f * s, ink);
    c.Line(X(13.5f), Y(10), X(15.5f), Y(8), 1.3f * s, ink), c.Line(X(15.5f), Y(8), X(17.5f), Y(10), 1.3f * s, ink);
  };
  // Half a sine wave from x = 7 to 17, in twelve strokes. As y grows downwards, a positive depth
  // gives a smile and a negative one a frown: depth 3 puts the middle at 17.5, depth -2.5 at 12.
  auto smile = [&](float depth) {
    for (int t = 0; t < 12; ++t) {
      // The end of one stroke is computed exactly as the start of the next, so the curve has no
      // breaks.
      const float a0 = t / 12.0f, a1 = (t + 1) / 12.0f;
      auto px = [&](float a) { return 7.0f + 10.0f * a; };
      auto py = [&](float a) { return 14.5f + depth * std::sin(a * 3.14159f); };
      c.Line(X(px(a0)), Y(py(a0)), X(px(a1)), Y(py(a1)), 1.3f * s, ink);
    }
  };
  switch (face) {
    case 0: dots(), smile(3); break;
    case 1:
      happyEyes();
      c.FillPolygon({{X(6.5f), Y(13.5f)}, {X(17.5f), Y(13.5f)}, {X(12), Y(19.5f)}}, Paint::Solid(Hex(0x8A3A1A)));
      // The teeth go over the top of the open mouth, so they have to follow the polygon.
      c.FillRect(Box{X(7.5f), Y(13.5f), X(16.5f), Y(14.8f)}, Paint::Solid(p::kWhite));
      break;
    case 2:
      closed(0.8f), smile(2);
      c.FillCircle(X(6), Y(14), 2 * s, Paint::Solid(Faded(Hex(0xFF6B6B), 0.55f)));
      c.FillCircle(X(18), Y(14), 2 * s, Paint::Solid(Faded(Hex(0xFF6B6B), 0.55f)));
      break;
    case 3: dots(), smile(-2.5f); break;
    case 4:
      closed(-0.8f), smile(-3);
      c.FillRoundRect(Box{X(6.5f), Y(11), X(8.5f), Y(19)}, 1 * s, Paint::Solid(Hex(0x5CB8FF)));
      c.FillRoundRect(Box{X(15.5f), Y(11), X(17.5f), Y(19)}, 1 * s, Paint::Solid(Hex(0x5CB8FF)));
      break;
    case 5:
      // The brows fall from 6.5 at the outside to 8.5 near the middle, which makes the frown look
      // angry. Face 3 has the same eyes and mouth without them.
      c.Line(X(6), Y(6.5f), X(10), Y(8.5f), 1.4f * s, ink), c.Line(X(18), Y(6.5f), X(14), Y(8.5f), 1.4f * s, ink);
      dots(), smile(-2.5f);
      break;
    case 6:
      // The whites come first; dots then sets the pupils on them.
      c.FillCircle(X(8.5f), Y(9.5f), 2 * s, Paint::Solid(p::kWhite)), c.FillCircle(X(15.5f), Y(9.5f), 2 * s, Paint::Solid(p::kWhite));
      dots();
      c.FillCircle(X(12), Y(16.5f), 2.6f * s, Paint::Solid(Hex(0x8A3A1A)));
      break;
    case 7:
      closed(0), smile(2.2f);
      c.Line(X(5.5f), Y(6.5f), X(9.5f), Y(6), 1.1f * s, ink), c.Line(X(14.5f), Y(6), X(18.5f), Y(6.5f), 1.1f * s, ink);
      break;
    case 8:
      dots(), smile(2.5f);
      c.FillRoundRect(Box{X(13), Y(16), X(16.5f), Y(20.5f)}, 1.7f * s, Paint::Solid(Hex(0xFF6B7A)));
      break;
    case 9:
      closed(0), c.Line(X(9.5f), Y(16), X(14.5f), Y(16), 1.3f * s, ink);
      // The text height is a whole number, so the scaled value is cut down: 9 at size 24, and 13
      // instead of 13.5 at size 36.
      c.Text("z", Box{X(15), Y(-1), X(24), Y(8)}, static_cast<int>(9 * s), true, p::kBlueBottom, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      break;
    case 10:
      dots(), c.Line(X(9), Y(16), X(15), Y(15), 1.3f * s, ink);
      c.Text("?", Box{X(15), Y(-2), X(24), Y(8)}, static_cast<int>(10 * s), true, p::kBlueBottom, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      break;
    case 11:
      for (float cx : {8.5f, 15.5f}) c.StrokeCircle(X(cx), Y(9.5f), 2.2f * s, 1 * s, ink);
      c.StrokeCircle(X(12), Y(16.5f), 1.8f * s, 1 * s, ink);
      break;
    case 12:
      // The glasses stand where the eyes would be, so no eye helper is called for this face.
      c.FillRoundRect(Box{X(4.5f), Y(7), X(11.2f), Y(11.5f)}, 1.5f * s, Paint::Solid(Hex(0x202830)));
      c.FillRoundRect(Box{X(12.8f), Y(7), X(19.5f), Y(11.5f)}, 1.5f * s, Paint::Solid(Hex(0x202830)));
      c.Line(X(10), Y(8), X(14), Y(8), 1.2f * s, Paint::Solid(Hex(0x202830)));
      smile(2);
      break;
    case 13:
      dots(), smile(2.5f);
      c.FillCircle(X(20.5f), Y(17), 2.8f * s, Paint::Solid(Hex(0xFFD23F)));
      c.StrokeCircle(X(20.5f), Y(17), 2.8f * s, 0.8f * s, Paint::Solid(Hex(0xC98A16)));
      break;
    case 16:
      happyEyes(), smile(1.5f);
      // A disc in the face's lower colour covers the right part of the smile, so it must come
      // after it.
      c.FillCircle(X(15.5f), Y(16.5f), 2.3f * s, Paint::Solid(Hex(0xF6B72A)));
      break;
    case 17:
      dots(), c.Line(X(9), Y(16), X(15), Y(16), 1.3f * s, ink);
      // A triangle with its tip up and a circle under it make the drop. Face 18 builds its small
      // heart the same way, from two circles and a triangle pointing down.
      c.FillPolygon({{X(18.5f), Y(3.5f)}, {X(16.8f), Y(7.5f)}, {X(20.2f), Y(7.5f)}}, Paint::Solid(Hex(0x5CB8FF)));
      c.FillCircle(X(18.5f), Y(7.8f), 1.8f * s, Paint::Solid(Hex(0x5CB8FF)));
      break;
    case 18:
      closed(0.6f);
      c.FillCircle(X(12), Y(16), 1.8f * s, Paint::Solid(Hex(0xD81E3A)));
      c.FillCircle(X(19.5f), Y(16), 1.8f * s, Paint::Solid(Hex(0xFF6B7A)));
      c.FillCircle(X(21.5f), Y(16), 1.8f * s, Paint::Solid(Hex(0xFF6B7A)));
      c.FillPolygon({{X(18), Y(16.6f)}, {X(23), Y(16.6f)}, {X(20.5f), Y(20)}}, Paint::Solid(Hex(0xFF6B7A)));
      break;
    // Face 19 comes here, and so would any number without a case: flat eyes and a flat mouth.
    default:
      c.Line(X(6.5f), Y(9.5f), X(10), Y(9.5f), 1.3f * s, ink), c.Line(X(14), Y(9.5f), X(17.5f), Y(9.5f), 1.3f * s, ink);
      c.Line(X(8.5f), Y(16), X(15.5f), Y(16), 1.3f * s, ink);
      break;
  }
}

// The chat box's strip: ten faces of 24 x 24 per row, on nothing (the box's background
// shows through).
Canvas FaceStrip() {
  // Adding 9 before the division rounds the row count up: 20 faces give 29 / 10 = 2 rows, so the
  // strip is 240 x 48, and a 21st face would start a third row.
  Canvas c(10 * 24, (kFaces + 9) / 10 * 24);
  // The divisions are done in whole numbers before the step to float: face 13 lands at x = 72, y =
  // 24.
  for (int i = 0; i < kFaces; ++i) Emoticon(c, (i % 10) * 24.0f, (i / 10) * 24.0f, 24, i);
  return c;
}

}  // namespace

// Built once, on the first call. The two bitmaps come from recipes that leave every pixel opaque,
// so they lose nothing in a format without alpha; the other recipes leave empty or faint pixels
// where the background should show.
const std::vector<Image>& ControlsCatalogue() {
  static const std::vector<Image> images = {
      {"Res/UI/List/Header.png", Header},
      {"Res/UI/List/Split.png", Split},
      {"Res/UI/Scroll/Bar.bmp", ScrollBar},
      {"Res/UI/Combo/Arrow.png", ComboArrow},
      {"Res/UI/Menu/Icons.bmp", MenuIcons},
      {"Res/UI/Face/Faces.png", FaceStrip},
  };
  return images;
}

}  // namespace skin
