/*
 * Draws the pictures of the main window and its game hall: frame, side view, game and server
 * cells, sample game scenes and numbered avatars. Each picture is composed from back to front, so
 * the order of the drawing calls decides what stays visible. Build pairs file names with recipes,
 * adding the games and avatars in loops, and HallCatalogue keeps that table for the life of the
 * program. Drawing happens only when an entry's function is called. Game scenes share a fixed
 * closing sequence, the name band and then the rounded corners, and the greyed variants are
 * derived from the finished scenes.
 */
#include "HallCatalogue.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Palette.h"
#include "Recipes.h"

namespace skin {

namespace p = palette;

namespace {

// Short local names for palette colours, so that the cells, panels and frames below share one line
// and one shadow tone.
const Rgba kCard = p::kCard;
const Rgba kCardLine = p::kCardLine;
const Rgba kShadow = p::kCardShadow;
const Rgba kInk = Hex(0x2B3A4E);

// The top of a rounded box down to y = bottom: its two upper corners rounded.
void FillTopBand(Canvas& c, const Box& box, float radius, float bottom, const Paint& paint) {
  c.Fill(
      [&](float x, float y) {
        // The right and bottom limits are excluded, so a band ending at 146 leaves row 146 to the
        // separating line its caller draws there.
        if (x < box.left || x >= box.right || y < box.top || y >= bottom) return false;
        // Below the corner arcs only the straight sides matter, and those were tested above.
        if (y >= box.top + radius) return true;
        // Clamping yields the centre of the nearest corner arc, or x itself between the corners.
        // With a left and top of 1 and a radius of 5, the point (1.5, 1.5) is measured from (6, 6)
        // and falls outside, while (50.5, 1.5) is 4.5 from its centre and falls inside. The box
        // must be at least two radii wide, as std::clamp needs its lower limit not above the
        // upper.
        const float cx = std::clamp(x, box.left + radius, box.right - radius), cy = box.top + radius;
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
      },
      paint);
}

// ---- the main window's frame: one frame drawn whole, cut into top, middle and bottom ----

constexpr int kFrameWidth = 1000;
// These sizes belong to the main window. The dialogs in Catalogue.cpp use the constants of the
// same names from the frame namespace.
constexpr int kTitle = 40;
constexpr int kSide = 6;
// Must not be less than the corner radius of MainFrame, 8, or the lower curve would reach into the
// rows above the bottom piece.
constexpr int kBottom = 10;

// Painted from the outside in: each layer is smaller than the one before and leaves a rim of it
// visible, so outline, border and body line need no strokes of their own.
Canvas MainFrame() {
  // Leaves 50 rows of body between the title of 40 and the bottom of 10, enough for FramePiece to
  // take its middle rows away from both.
  constexpr int kHeight = 100;
  constexpr float kRadius = 8;
  Canvas c(kFrameWidth, kHeight);
  const float w = kFrameWidth, h = kHeight;
  c.FillRoundRect(Box{0, 0, w, h}, kRadius, Paint::Solid(p::kOutline));
  c.FillRoundRect(Box{1, 1, w - 1, h - 1}, kRadius - 1, Paint::Solid(p::kBorder));
  FillTopBand(c, Box{1, 1, w - 1, h - 1}, kRadius - 1, kTitle, Paint::Vertical(p::kTitleTop, p::kTitleBottom, 1, kTitle));
  // Starts and ends one radius in from the sides, where the top edge is straight, so the highlight
  // does not run out over the curves.
  c.Line(kRadius, 1.5f, w - kRadius, 1.5f, 1, Paint::Solid(Faded(p::kTitleHighlight, 0.8f)));
  // One pixel larger on each side than the body painted next, which leaves exactly that pixel as
  // the body's outline.
  c.FillRect(Box{kSide - 1, kTitle - 1, w - kSide + 1, h - kBottom + 1}, Paint::Solid(p::kBodyLine));
  c.FillRect(Box{kSide, kTitle, w - kSide, h - kBottom}, Paint::Solid(p::kBody));
  // Takes the same box and radius as the first fill, so all of them have to change together. It
  // comes after all painting, so that no later layer covers its result.
  KeyOutside(c, Box{0, 0, w, h}, kRadius, p::kOutline);
  return c;
}

// Copies whole rows, unlike the Cut with a column and a width that Catalogue.cpp calls. The caller
// must keep y + height within the source canvas, as nothing is checked here.
Canvas Cut(const Canvas& from, int y, int height) {
  Canvas piece(from.Width(), height);
  for (int row = 0; row < height; ++row)
    for (int col = 0; col < from.Width(); ++col) piece.Set(col, row, from.Get(col, y + row));
  return piece;
}

Canvas FramePiece(int which) {
  // Kept after the first call, so the three pieces are cut from the same drawing and their borders
  // line up.
  static const Canvas frame = MainFrame();
  switch (which) {
    case 0: return Cut(frame, 0, kTitle);
    // Rows 60 to 67: below the title, which ends at 40, and above the bottom piece, which starts
    // at 90.
    case 1: return Cut(frame, kTitle + 20, 8);
    default: return Cut(frame, frame.Height() - kBottom, kBottom);
  }
}

// A gear on the title band's button states, as the other title buttons draw theirs.
Canvas SettingsButton() {
  return Strip(26, 22, {State::Normal, State::Hover, State::Pressed, State::Disabled}, [](Canvas& c, const Box& box, State s) {
    // Normal and disabled cells get no background, so the title band shows through around the
    // gear.
    if (s == State::Hover) c.FillRoundRect(box.Inset(1), 3, Paint::Solid(Faded(p::kWhite, 0.22f)));
    if (s == State::Pressed) c.FillRoundRect(box.Inset(1), 3, Paint::Solid(Faded(Hex(0x0B2E5C), 0.35f)));
    const Paint ink = Paint::Solid(s == State::Disabled ? Faded(p::kWhite, 0.4f) : p::kWhite);
    const float cx = box.Width() / 2, cy = box.Height() / 2;
    // Eight teeth at steps of 45 degrees around the cell's centre, (13, 11).
    for (int k = 0; k < 8; ++k) {
      const float a = static_cast<float>(k) * 3.14159265f / 4;
      c.Line(cx + std::cos(a) * 4.5f, cy + std::sin(a) * 4.5f, cx + std::cos(a) * 7.2f, cy + std::sin(a) * 7.2f, 2.4f, ink);
    }
    // A ring and not a disc: the middle of the gear stays open and shows the button's state behind
    // it. It also covers the inner ends of the teeth, which start at radius 4.5.
    c.StrokeCircle(cx, cy, 5.2f, 2.2f, ink);
  });
}

// The thin groove between two title buttons.
Canvas Separator() {
  Canvas c(2, 16);
  // A gradient here has two colours only, so each column is made of two halves that meet at row 8,
  // where both have alpha 0.35. Change that value in both halves, or a step appears in the middle.
  c.FillRect(Box{0, 0, 1, 16}, Paint::Vertical(Faded(Hex(0x0B2E5C), 0.0f), Faded(Hex(0x0B2E5C), 0.35f), 0, 8));
  c.FillRect(Box{0, 8, 1, 16}, Paint::Vertical(Faded(Hex(0x0B2E5C), 0.35f), Faded(Hex(0x0B2E5C), 0.0f), 8, 16));
  c.FillRect(Box{1, 0, 2, 16}, Paint::Vertical(Faded(p::kWhite, 0.0f), Faded(p::kWhite, 0.35f), 0, 8));
  c.FillRect(Box{1, 8, 2, 16}, Paint::Vertical(Faded(p::kWhite, 0.35f), Faded(p::kWhite, 0.0f), 8, 16));
  return c;
}

// ---- the left view ----

Canvas LeftView() {
  constexpr int w = 232, h = 640;
  Canvas c(w, h);
  Panel(c, Box{0, 0, w, h}, 6);
  // The user's card at the top.
  FillTopBand(c, Box{1, 1, w - 1, h - 1}, 5, 146, Paint::Vertical(Hex(0xDCEBFB), Hex(0xF6FAFE), 1, 146));
  // Fills row 146, the first one the band above leaves free.
  c.FillRect(Box{1, 146, w - 1, 147}, Paint::Solid(kCardLine));
  return c;
}

Canvas AvatarFrame() {
  Canvas c(72, 72);
  // The shadow reaches down to 72 and the frame drawn over it to 71, so the last row shows nothing
  // but shadow.
  c.FillRoundRect(Box{1, 2, 71, 72}, 8, Paint::Solid(kShadow));
  c.FillRoundRect(Box{0, 0, 72, 71}, 8, Paint::Solid(Hex(0xB9CDE4)));
  // The white inset by one pixel turns the blue fill beneath it into a border.
  c.FillRoundRect(Box{1, 1, 71, 70}, 7, Paint::Solid(p::kWhite));
  return c;
}

Canvas GoldCoin() {
  Canvas c(16, 16);
  // The dark disc lies half a pixel lower than the gold one of the same size, so it shows as a
  // thicker lower rim. It ends at 15.5, still inside the canvas.
  c.FillCircle(8, 8.5f, 7, Paint::Solid(Hex(0xB86E00)));
  c.FillCircle(8, 8, 7, Paint::Vertical(Hex(0xFFE17A), Hex(0xF2A81D), 1, 15));
  c.StrokeCircle(8, 8, 4.6f, 1, Paint::Solid(Hex(0xD08A10)));
  c.Text("$", Box{0, 0, 16, 16}, 10, true, Hex(0xB06A00), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  return c;
}

Canvas Ingot() {
  Canvas c(16, 16);
  const Paint gold = Paint::Vertical(Hex(0xFFE58A), Hex(0xE89A12), 4, 14);
  c.FillPolygon({{1, 8}, {15, 8}, {12.5f, 14}, {3.5f, 14}}, gold);
  c.FillCircle(8, 7.5f, 3.6f, Paint::Vertical(Hex(0xFFF1B8), Hex(0xF2B33C), 4, 11));
  // The two tips are mirror images about x = 8: 0.5 pairs with 15.5, 4 with 12 and 1 with 15. Move
  // them in pairs.
  c.FillPolygon({{0.5f, 6}, {4, 8}, {1, 9}}, gold);
  c.FillPolygon({{15.5f, 6}, {12, 8}, {15, 9}}, gold);
  c.Line(2, 9, 14, 9, 0.8f, Paint::Solid(Hex(0xC27A08, 0.7f)));
  return c;
}

Canvas PlatformCoin() {
  Canvas c(16, 16);
  c.FillPolygon({{8, 0.5f}, {15.5f, 8}, {8, 15.5f}, {0.5f, 8}}, Paint::Vertical(Hex(0x7CC3FF), Hex(0x2B7FD6), 0, 16));
  // The inner diamond has the same centre, (8, 8), and is partly transparent, so the gradient
  // still shows through it.
  c.FillPolygon({{8, 3.5f}, {12.5f, 8}, {8, 12.5f}, {3.5f, 8}}, Paint::Solid(Faded(p::kWhite, 0.45f)));
  return c;
}

// Has the same size as ExpBar, whose fill begins one pixel in, so the track's rim stays visible
// around the bar.
Canvas ExpTrack() {
  Canvas c(132, 10);
  c.FillRoundRect(Box{0, 0, 132, 10}, 5, Paint::Solid(Hex(0xC3D2E3)));
  c.FillRoundRect(Box{1, 1, 131, 9}, 4, Paint::Vertical(Hex(0xE1E8F0), Hex(0xF4F7FA), 1, 9));
  return c;
}

Canvas ExpBar() {
  Canvas c(132, 10);
  c.FillRoundRect(Box{1, 1, 131, 9}, 4, Paint::Vertical(Hex(0xFFD25E), Hex(0xF08A12), 1, 9));
  // The gloss covers only the upper part of the bar and stops short of the rounded ends.
  c.FillRoundRect(Box{3, 1.5f, 129, 4}, 1.5f, Paint::Solid(Faded(p::kWhite, 0.45f)));
  return c;
}

Canvas SectionHeader() {
  Canvas c(216, 26);
  c.FillRoundRect(Box{0, 0, 216, 26}, 4, Paint::Vertical(Hex(0xEEF4FB), Hex(0xE2ECF7), 0, 26));
  // The small orange bar at the left ties the header to GridPanel, which carries the same mark on
  // its title band.
  c.FillRoundRect(Box{6, 6, 9, 20}, 1.5f, Paint::Vertical(p::kOrangeTop, p::kOrangeBottom, 6, 20));
  return c;
}

Canvas ShortcutRow() {
  Canvas c(216, 26);
  // A dotted line on the last row: dashes of 1.5 every 3 pixels, the first at x = 6 and the last
  // at 207. The rest of the row image stays empty.
  for (int x = 6; x < 210; x += 3) c.FillRect(Box{static_cast<float>(x), 25, x + 1.5f, 26}, Paint::Solid(kCardLine));
  return c;
}

// Differs from FourStates in Catalogue.cpp only in its corner radius, 4 instead of 5, to suit the
// smaller buttons. The face again leaves the bottom row of the cell free.
Canvas SmallButton(const Family& family, int width, int height) {
  return Strip(width, height, {State::Normal, State::Hover, State::Pressed, State::Disabled},
               [&](Canvas& c, const Box& box, State s) { ButtonFace(c, Box{0, 0, box.right, box.bottom - 1}, 4, family, s); });
}

// The canvas is fixed at 28 x 14 and the text is neither measured nor shrunk, so labels have to be
// short.
Canvas Tag(const char* text, Rgba top, Rgba bottom) {
  Canvas c(28, 14);
  c.FillRoundRect(Box{0, 0, 28, 14}, 3, Paint::Vertical(top, bottom, 0, 14));
  c.Text(text, Box{0, 0, 28, 14}, 10, true, p::kWhite, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  return c;
}

// ---- the notice line and the grid's panel ----

Canvas NoticeBar() {
  constexpr int w = 744, h = 26;
  Canvas c(w, h);
  c.FillRoundRect(Box{0, 0, w, h}, 5, Paint::Solid(Hex(0xF1D9A6)));
  // Inset by one pixel over the darker fill, which remains as the border.
  c.FillRoundRect(Box{1, 1, w - 1, h - 1}, 4, Paint::Vertical(Hex(0xFFFAEC), Hex(0xFFF2D2), 1, h - 1));
  // A loudspeaker.
  const Paint ink = Paint::Vertical(p::kOrangeTop, p::kOrangeBottom, 6, 20);
  c.FillRect(Box{8, 10, 12, 16}, ink);
  c.FillPolygon({{12, 10}, {18, 6}, {18, 20}, {12, 16}}, ink);
  // A full ring around x = 18; the rectangle drawn next covers its left half, so only the right
  // half remains as the sound wave.
  c.StrokeCircle(18, 13, 4, 1.2f, Paint::Solid(Faded(p::kAccent, 0.7f)));
  // Has to follow the ring, or the hidden half would show across the loudspeaker.
  c.FillRect(Box{14, 6, 18, 20}, ink);
  return c;
}

// As wide as NoticeBar, 744, so the two line up when one stands above the other.
Canvas GridPanel() {
  constexpr int w = 744, h = 440;
  Canvas c(w, h);
  Panel(c, Box{0, 0, w, h}, 6);
  // Its radius of 5 is one less than the panel's, matching the inset of one pixel. The line below
  // it takes row 34, where the band stops.
  FillTopBand(c, Box{1, 1, w - 1, h - 1}, 5, 34, Paint::Vertical(Hex(0xF3F8FE), Hex(0xE4EEF9), 1, 34));
  c.FillRect(Box{1, 34, w - 1, 35}, Paint::Solid(kCardLine));
  c.FillRoundRect(Box{12, 10, 15, 25}, 1.5f, Paint::Vertical(p::kOrangeTop, p::kOrangeBottom, 10, 25));
  return c;
}

// A round arrow button: normal, hover, pressed, disabled.
Canvas ArrowButton(bool right) {
  return Strip(28, 28, {State::Normal, State::Hover, State::Pressed, State::Disabled}, [right](Canvas& c, const Box&, State s) {
    // Hover and pressed share the blue ring; only the fill tells them apart.
    const Rgba ring = s == State::Disabled ? p::kDisabledEdge : s == State::Normal ? Hex(0xB5C8DE) : p::kBlueBottom;
    const Rgba fill = s == State::Pressed ? Hex(0xD3E4F8) : s == State::Hover ? Hex(0xEAF3FD) : p::kWhite;
    // The shadow ends at 26.6, inside the cell of 28, so it cannot spill into the next state.
    c.FillCircle(14, 14.6f, 12, Paint::Solid(kShadow));
    c.FillCircle(14, 14, 12, Paint::Solid(ring));
    c.FillCircle(14, 14, 11, Paint::Solid(fill));
    const Paint ink = Paint::Solid(s == State::Disabled ? p::kDisabledEdge : p::kBlueBottom);
    // The sign mirrors the arrow about the centre at 14: with 1 the tip is at x = 17 and the ends
    // at 11, with -1 the other way round.
    const float d = right ? 1 : -1;
    c.Line(14 - 3 * d, 8.5f, 14 + 3 * d, 14, 2.4f, ink);
    c.Line(14 + 3 * d, 14, 14 - 3 * d, 19.5f, 2.4f, ink);
  });
}

// ---- the game cells ----

constexpr int kCellW = 176, kCellH = 116;

// The faces end at kCellH - 1, so the last row is left to the shadow. All three variants share
// this outline, and the grid can swap them without the cell seeming to move.
Canvas GameCell(State state) {
  Canvas c(kCellW, kCellH);
  const Box box{0, 0, kCellW, kCellH};
  c.FillRoundRect(box.Moved(0, 1), 8, Paint::Solid(kShadow));
  switch (state) {
    // The hover rim is two pixels wide and the others one; the inner radius follows, 6 here and 7
    // elsewhere, so the corners stay even.
    case State::Hover:
      c.FillRoundRect(Box{0, 0, kCellW, kCellH - 1}, 8, Paint::Solid(p::kOrangeTop));
      c.FillRoundRect(Box{2, 2, kCellW - 2, kCellH - 3}, 6, Paint::Vertical(Hex(0xFFF8EC), Hex(0xFFEBCB), 2, kCellH - 3));
      break;
    case State::Disabled:
      c.FillRoundRect(Box{0, 0, kCellW, kCellH - 1}, 8, Paint::Solid(Hex(0xC9CED6)));
      c.FillRoundRect(Box{1, 1, kCellW - 1, kCellH - 2}, 7, Paint::Solid(Hex(0xEEF0F3)));
      break;
    // Any state without a case of its own gets the normal look.
    default:
      c.FillRoundRect(Box{0, 0, kCellW, kCellH - 1}, 8, Paint::Solid(kCardLine));
      c.FillRoundRect(Box{1, 1, kCellW - 1, kCellH - 2}, 7, Paint::Vertical(p::kWhite, Hex(0xF5F8FC), 1, kCellH - 2));
      break;
  }
  return c;
}

Canvas MaintainBadge() {
  Canvas c(72, 24);
  // Lies one pixel lower than the badge drawn over it, so a faint edge remains along the bottom.
  c.FillRoundRect(Box{0, 1, 72, 24}, 5, Paint::Solid(Faded(Hex(0x000000), 0.18f)));
  c.FillRoundRect(Box{0, 0, 72, 23}, 5, Paint::Vertical(Hex(0xF56B4A), Hex(0xD23B22), 0, 23));
  c.Text("维护中", Box{0, 0, 72, 23}, 13, true, p::kWhite, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  return c;
}

// ---- the pictures of the games: a scene and the game's name on a band ----

constexpr int kPicW = 160, kPicH = 84;

void NameBand(Canvas& c, const char* name) {
  // The band starts fully transparent and darkens downwards, so the scene fades into it without a
  // visible edge. It is laid over the picture and must therefore come after the scene.
  c.FillRect(Box{0, kPicH - 26, kPicW, kPicH}, Paint::Vertical(Faded(Hex(0x000000), 0.0f), Faded(Hex(0x000000), 0.55f),
                                                             kPicH - 26, kPicH));
  // The dark copy one pixel lower keeps the white name readable on light scenes.
  c.Text(name, Box{0, kPicH - 25, kPicW, kPicH}.Moved(0, 1), 16, true, Faded(Hex(0x000000), 0.6f),
         DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  c.Text(name, Box{0, kPicH - 25, kPicW, kPicH}, 16, true, p::kWhite, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// Everything outside the picture's rounded corners cleared.
void RoundCorners(Canvas& c, float radius) {
  // Works on finished pixels, so it has to be the last step of a picture: anything drawn later
  // could fill the corners again.
  for (int y = 0; y < c.Height(); ++y) {
    for (int x = 0; x < c.Width(); ++x) {
      // Measures from the pixel's centre, which treats opposite corners alike.
      const float px = x + 0.5f, py = y + 0.5f;
      // The nearest point of the rectangle that lies one radius inside the picture. For the pixel
      // (0, 0) and a radius of 6 that is (6, 6), at a distance of about 7.8, so the pixel is
      // cleared. The canvas must be at least two radii wide and high for these limits to be in
      // order.
      const float cx = std::clamp(px, radius, c.Width() - radius), cy = std::clamp(py, radius, c.Height() - radius);
      const float d = std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy));
      if (d > radius) {
        c.Set(x, y, Rgba{});
      } else if (d > radius - 1) {
        Rgba keep = c.Get(x, y);
        // Scales the alpha already there instead of setting it, so a pixel that was partly
        // transparent does not become more solid.
        keep.a *= radius - d;
        c.Set(x, y, keep);
      }
    }
  }
}

void PlayingCard(Canvas& c, float x, float y, float angle, const char* rank, bool red) {
  // A card turned about its centre: drawn as a rotated polygon with its mark upright.
  const float w = 30, h = 42, cx = x + w / 2, cy = y + h / 2;
  // Sine and cosine are taken once and used by the helper below for every corner. As y grows
  // downwards, a positive angle turns the card clockwise.
  const float s = std::sin(angle), co = std::cos(angle);
  auto at = [&](float dx, float dy) { return std::pair<float, float>{cx + dx * co - dy * s, cy + dx * s + dy * co}; };
  // The shadow's offset of (1, 2) is added before the turn, so it is rotated together with the
  // card.
  c.FillPolygon({at(-w / 2 + 1, -h / 2 + 2), at(w / 2 + 1, -h / 2 + 2), at(w / 2 + 1, h / 2 + 2), at(-w / 2 + 1, h / 2 + 2)},
                Paint::Solid(Faded(Hex(0x000000), 0.25f)));
  c.FillPolygon({at(-w / 2, -h / 2), at(w / 2, -h / 2), at(w / 2, h / 2), at(-w / 2, h / 2)}, Paint::Solid(Hex(0xB8B8B8)));
  // One pixel smaller on every side than the grey shape before it, which leaves a thin border that
  // turns with the card.
  c.FillPolygon({at(-w / 2 + 1, -h / 2 + 1), at(w / 2 - 1, -h / 2 + 1), at(w / 2 - 1, h / 2 - 1), at(-w / 2 + 1, h / 2 - 1)},
                Paint::Solid(p::kWhite));
  // The position of the rank follows the card's turn, while the text itself stays upright.
  const auto mark = at(0, 3);
  c.Text(rank, Box{mark.first - 14, mark.second - 14, mark.first + 14, mark.second + 14}, 17, true,
         red ? Hex(0xD42A2A) : Hex(0x222222), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

Canvas DouDiZhu() {
  Canvas c(kPicW, kPicH);
  c.FillRect(Box{0, 0, kPicW, kPicH}, Paint::Vertical(Hex(0x37B26C), Hex(0x15693A), 0, kPicH));
  c.FillCircle(80, 30, 70, Paint::Solid(Faded(p::kWhite, 0.07f)));
  // Three cards 21 apart and 30 wide, so each later card overlaps the one before. The outer two
  // have opposite angles and lie 4 lower than the middle one, which gives the fan.
  PlayingCard(c, 44, 10, -0.38f, "J", false);
  PlayingCard(c, 65, 6, 0.0f, "Q", true);
  PlayingCard(c, 86, 10, 0.38f, "K", false);
  NameBand(c, "斗地主");
  RoundCorners(c, 6);
  return c;
}

void ChessPiece(Canvas& c, float cx, float cy, const char* text, bool red) {
  c.FillCircle(cx, cy + 2, 16, Paint::Solid(Faded(Hex(0x000000), 0.3f)));
  // The gradient is tied to cy, so a piece has the same shading wherever it is placed.
  c.FillCircle(cx, cy, 16, Paint::Vertical(Hex(0xF7E3B5), Hex(0xD9B26A), cy - 16, cy + 16));
  c.StrokeCircle(cx, cy, 12.5f, 1.4f, Paint::Solid(red ? Hex(0xC8281E) : Hex(0x2A2A2A)));
  c.Text(text, Box{cx - 14, cy - 14, cx + 14, cy + 14}, 17, true, red ? Hex(0xC8281E) : Hex(0x202020),
         DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

Canvas XiangQi() {
  Canvas c(kPicW, kPicH);
  c.FillRect(Box{0, 0, kPicW, kPicH}, Paint::Vertical(Hex(0xE6B66C), Hex(0xB97E34), 0, kPicH));
  const Paint line = Paint::Solid(Hex(0x7A4B17, 0.55f));
  // The lines end exactly on one another: the fourth row is at 8 + 3 * 16 = 56, where the columns
  // stop, and the tenth column at 8 + 9 * 16 = 152, where the rows stop.
  for (int i = 0; i < 4; ++i) c.Line(8, 8 + i * 16.0f, 152, 8 + i * 16.0f, 1, line);
  for (int i = 0; i < 10; ++i) c.Line(8 + i * 16.0f, 8, 8 + i * 16.0f, 56, 1, line);
  ChessPiece(c, 60, 32, "帅", true);
  ChessPiece(c, 102, 28, "将", false);
  NameBand(c, "中国象棋");
  RoundCorners(c, 6);
  return c;
}

void Stone(Canvas& c, float cx, float cy, bool black) {
  // The shadow moves right and down, away from the highlight at the upper left, so both suggest
  // the same light.
  c.FillCircle(cx + 0.8f, cy + 1.2f, 7, Paint::Solid(Faded(Hex(0x000000), 0.3f)));
  if (black) {
    c.FillCircle(cx, cy, 7, Paint::Vertical(Hex(0x5A5A5A), Hex(0x111111), cy - 7, cy + 7));
  } else {
    c.FillCircle(cx, cy, 7, Paint::Vertical(p::kWhite, Hex(0xCFCFCF), cy - 7, cy + 7));
  }
  // The highlight is weaker on black stones, where a strong one would look like a hole.
  c.FillCircle(cx - 2.2f, cy - 2.2f, 2, Paint::Solid(Faded(p::kWhite, black ? 0.35f : 0.8f)));
}

Canvas WuZiQi() {
  Canvas c(kPicW, kPicH);
  c.FillRect(Box{0, 0, kPicW, kPicH}, Paint::Vertical(Hex(0xEFCB86), Hex(0xD2A35A), 0, kPicH));
  const Paint line = Paint::Solid(Hex(0x6B4A1E, 0.5f));
  for (int i = 0; i < 5; ++i) c.Line(6, 6 + i * 14.0f, 154, 6 + i * 14.0f, 1, line);
  for (int i = 0; i < 11; ++i) c.Line(10 + i * 14.0f, 6, 10 + i * 14.0f, 62, 1, line);
  // Each entry is column, row and 1 for black or 0 for white, counted in grid lines. The first,
  // {3, 1, 1}, puts a black stone at x = 52, y = 20. The four black ones form a diagonal.
  const int stones[][3] = {{3, 1, 1}, {4, 2, 1}, {5, 3, 1}, {6, 4, 1}, {4, 1, 0}, {5, 2, 0}, {6, 2, 0}, {3, 3, 0}, {7, 3, 0}};
  // Uses the same origin, (10, 6), and pitch, 14, as the lines above; change them together or the
  // stones leave the crossings.
  for (const auto& s : stones) Stone(c, 10 + s[0] * 14.0f, 6 + s[1] * 14.0f, s[2] != 0);
  NameBand(c, "五子棋");
  RoundCorners(c, 6);
  return c;
}

Canvas LianLianKan() {
  Canvas c(kPicW, kPicH);
  c.FillRect(Box{0, 0, kPicW, kPicH}, Paint::Vertical(Hex(0x8E6FE8), Hex(0x5A3CB8), 0, kPicH));
  const unsigned colours[] = {0xFF6B6B, 0xFFD93D, 0x6BCB77, 0x4D96FF, 0xFF9F45, 0xC77DFF};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 7; ++col) {
      const float x = 13 + col * 20.0f, y = 6 + row * 17.0f;
      // As 7 leaves 1 when divided by 6 and 3 * col leaves 0 or 3, each row alternates between two
      // colours: 0 and 3 in the first, 1 and 4 in the second, 2 and 5 in the third. Neighbouring
      // tiles therefore always differ.
      const Rgba tone = Hex(colours[(row * 7 + col * 3) % 6]);
      c.FillRoundRect(Box{x, y + 1, x + 17, y + 16}, 3, Paint::Solid(Faded(Hex(0x000000), 0.25f)));
      c.FillRoundRect(Box{x, y, x + 17, y + 15}, 3, Paint::Vertical(Lighter(tone, 0.25f), tone, y, y + 15));
      c.FillCircle(x + 8.5f, y + 7.5f, 3, Paint::Solid(Faded(p::kWhite, 0.6f)));
    }
  }
  const Paint link = Paint::Solid(Hex(0xFFFFFF, 0.9f));
  // The link joins two tile centres: (21.5, 13.5) is the first tile of the first row and (121.5,
  // 30.5) the sixth of the second. Its long stroke runs at y = 57, just below the last row. These
  // numbers follow from the tile grid and do not move with it.
  c.Line(21.5f, 13.5f, 21.5f, 57, 2, link);
  c.Line(21.5f, 57, 121.5f, 57, 2, link);
  c.Line(121.5f, 57, 121.5f, 30.5f, 2, link);
  NameBand(c, "连连看");
  RoundCorners(c, 6);
  return c;
}

// The picture of a game under maintenance: grey, faded.
Canvas Greyed(Canvas c) {
  // The canvas is taken by value, so the pixels are changed in a copy that belongs to this
  // function and is then returned.
  for (int y = 0; y < c.Height(); ++y) {
    for (int x = 0; x < c.Width(); ++x) {
      const Rgba v = c.Get(x, y);
      // The weights add up to 1, so white stays at 1 and black at 0 before the next step.
      const float g = 0.3f * v.r + 0.59f * v.g + 0.11f * v.b;
      // Squeezes the grey into 0.55 to 0.95: black becomes a mid grey and white stays just below
      // full, which gives the faded look.
      const float soft = 0.55f + g * 0.4f;
      // Alpha is carried over, so the corners rounded earlier stay rounded.
      c.Set(x, y, Rgba{soft, soft, soft, v.a});
    }
  }
  return c;
}

// ---- the server cells ----

struct Band {
  // The edge is read only for a focused cell; the others take their rim from the card's line or a
  // fixed grey.
  Rgba top, bottom, edge;
};
const Band kRoomBand{Hex(0x5AA2EE), Hex(0x2F6FC6), Hex(0x255FAE)};
const Band kFocusBand{p::kOrangeTop, p::kOrangeBottom, p::kOrangeEdge};
const Band kQuickBand{Hex(0x4CC59B), Hex(0x1F9A6F), Hex(0x177A57)};
const Band kQuickFocusBand{Hex(0x6FDDB3), Hex(0x29B07F), Hex(0x1D8A63)};
const Band kGreyBand{Hex(0xC3C8D0), Hex(0xA6ADB7), Hex(0x959CA6)};

// All variants have the size and outline of GameCell, so server and game cells can stand in the
// same grid. The table never sets focus and disabled together; if both were set, the rim would
// follow focus and the fill disabled.
Canvas ServerCell(const Band& band, bool focus, bool disabled) {
  Canvas c(kCellW, kCellH);
  constexpr float r = 8;
  c.FillRoundRect(Box{0, 1, kCellW, kCellH}, r, Paint::Solid(kShadow));
  c.FillRoundRect(Box{0, 0, kCellW, kCellH - 1}, r, Paint::Solid(focus ? band.edge : disabled ? Hex(0xC9CED6) : kCardLine));
  c.FillRoundRect(Box{1, 1, kCellW - 1, kCellH - 2}, r - 1,
                  Paint::Solid(disabled ? Hex(0xF0F1F3) : focus ? Hex(0xFFFBF4) : p::kWhite));
  // Drawn over the fill with its radius of r - 1, so the band stays within the rim at the upper
  // corners.
  FillTopBand(c, Box{1, 1, kCellW - 1, kCellH - 2}, r - 1, 32, Paint::Vertical(band.top, band.bottom, 1, 32));
  c.Line(6, 1.8f, kCellW - 6, 1.8f, 1, Paint::Solid(Faded(p::kWhite, 0.35f)));
  // The dividing line is left out on disabled cells.
  if (!disabled) c.FillRect(Box{12, 60, kCellW - 12, 61}, Paint::Solid(Hex(0xE6EDF5)));
  return c;
}

// Signal bars: good three, normal two, bad one, unavailable a cross.
Canvas StateIcon(int bars, Rgba colour) {
  Canvas c(16, 16);
  for (int i = 0; i < 3; ++i) {
    // The bars all stand on y = 14 and grow to the right: their tops are at 11, 7 and 3, so they
    // are 3, 7 and 11 high.
    const float x = 2 + i * 4.6f, top = 11 - i * 4.0f;
    // Bars are lit from the left, the shortest first; the rest stay as pale shapes, so the icon
    // keeps its outline at every level.
    const bool lit = i < bars;
    c.FillRoundRect(Box{x, top, x + 3.4f, 14}, 1, Paint::Solid(lit ? colour : Faded(p::kWhite, 0.55f)));
  }
  // With no bars the cross is laid over the three pale ones, and the colour passed in has no
  // effect.
  if (bars == 0) {
    const Paint ink = Paint::Solid(Hex(0x8A929C));
    c.Line(4, 4, 12, 12, 2, ink);
    c.Line(4, 12, 12, 4, 2, ink);
  }
  return c;
}

// The level badge: its colour and, checked, grey (the server cannot be entered).
Canvas LevelBadge(const char* text, Rgba top, Rgba bottom) {
  // Both cells carry the same text in the same box, so it does not shift when the badge turns
  // grey. The captures are references, used only while the strip is being drawn.
  return Strip(40, 18, {State::Normal, State::Checked}, [&](Canvas& c, const Box&, State s) {
    const bool grey = s == State::Checked;
    c.FillRoundRect(Box{0, 0, 40, 18}, 4, Paint::Vertical(grey ? p::kDisabledTop : top, grey ? p::kDisabledBottom : bottom, 0, 18));
    c.Text(text, Box{0, 0, 40, 18}, 12, true, grey ? Hex(0x7D848E) : p::kWhite, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  });
}

// ---- avatars: a face on a coloured tile, varied by number ----

Canvas Avatar(int n) {
  // The number must not be negative, as the remainder, and with it the index, would be negative
  // too. The tables have different lengths, so their combinations repeat late: 3 and 13 share tile
  // and hair colour but get shirts 3 and 1.
  static const unsigned kTiles[] = {0x8EC5FC, 0xF9A8D4, 0xA7F3D0, 0xFDE68A, 0xC4B5FD,
                                    0xFCA5A5, 0x93C5FD, 0xFBCFE8, 0x99F6E4, 0xFED7AA};
  static const unsigned kHair[] = {0x2B2118, 0x5B3A1E, 0x1E1E2A, 0x8A5A2B, 0x3B2A4A};
  static const unsigned kShirt[] = {0x2F6FC6, 0xE0567A, 0x1F9A6F, 0xF07A12, 0x7A4FD0, 0x3A4A5E};
  constexpr int s = 64;
  Canvas c(s, s);
  const Rgba tile = Hex(kTiles[n % 10]);
  c.FillRoundRect(Box{0, 0, s, s}, 8, Paint::Vertical(Lighter(tile, 0.35f), tile, 0, s));
  const bool longHair = n % 3 == 1;
  // With n = 3 this is 21 % 5 = 1. Multiplying by 7 makes the hair colours follow in another order
  // than the tiles.
  const Rgba hair = Hex(kHair[(n * 7) % 5]);
  const Rgba skinTone = Hex(n % 4 == 3 ? 0xE8B98F : 0xF6D2B0);
  // Shoulders, neck, hair behind, head, hair in front, the face.
  c.FillCircle(32, 72, 26, Paint::Vertical(Lighter(Hex(kShirt[n % 6]), 0.15f), Hex(kShirt[n % 6]), 46, 72));
  c.FillRect(Box{27, 40, 37, 50}, Paint::Solid(Darker(skinTone, 0.08f)));
  // Lies behind the head, so it has to be drawn before it; only the parts at the sides and below
  // stay visible.
  if (longHair) c.FillRoundRect(Box{15, 16, 49, 54}, 12, Paint::Solid(hair));
  c.FillCircle(32, 30, 15, Paint::Solid(skinTone));
  c.Fill(
      [&](float x, float y) {
        const float dx = x - 32, dy = y - 27;
        // The hair is a disc slightly larger than the head, cut off at a hairline: y = 26 for even
        // numbers and 24 for odd ones.
        const bool cap = dx * dx + dy * dy <= 17.5f * 17.5f && y < 26 - (n % 2) * 2;
        // For numbers such as 2, 6 and 10 the hair on the right side reaches down to y = 30, four
        // rows below the hairline.
        const bool fringe = n % 4 == 2 && y < 30 && x > 34 && dx * dx + dy * dy <= 16 * 16;
        return cap || fringe;
      },
      Paint::Solid(hair));
  const Paint eye = Paint::Solid(Hex(0x2B2B2B));
  c.FillCircle(26.5f, 32, 1.8f, eye);
  c.FillCircle(37.5f, 32, 1.8f, eye);
  c.FillCircle(23, 36.5f, 2.5f, Paint::Solid(Hex(0xFF8A8A, 0.35f)));
  c.FillCircle(41, 36.5f, 2.5f, Paint::Solid(Hex(0xFF8A8A, 0.35f)));
  // Two strokes meeting at (32, 40) make the smile; both have to be moved together.
  c.Line(28.5f, 38, 32, 40, 1.3f, Paint::Solid(Hex(0xB0504A)));
  c.Line(32, 40, 35.5f, 38, 1.3f, Paint::Solid(Hex(0xB0504A)));
  // Uses the radius of the tile, 8, so the trimmed corners follow the background's own curve.
  RoundCorners(c, 8);
  return c;
}

// Avatar n at 32 x 32 for the main window's picture list (the room's desks draw seated
// players from it): the 64 x 64 avatar averaged over 2 x 2 pixels, on the mask colour
// 0x808000 (red 0, green 128, blue 128) the list takes as transparent; soft edges are laid
// on white, as the list knows no partial transparency.
Canvas AvatarIcon(int n) {
  // Reduces the finished avatar instead of drawing a small one, so both sizes show the same
  // person.
  const Canvas big = Avatar(n);
  Canvas c(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
          const Rgba px = big.Get(2 * x + i, 2 * y + j);
          // Colours are weighted by alpha, so an empty pixel adds nothing. A plain average would
          // darken the edges with the black of cleared pixels.
          r += px.r * px.a, g += px.g * px.a, b += px.b * px.a, a += px.a;
        }
      // Dividing by the summed alpha undoes the weighting. Four empty pixels sum to 0, so that
      // case is caught before the division.
      const Rgba mean = a > 0 ? Rgba{r / a, g / a, b / a, 1} : Rgba{0, 0, 0, 1};
      // Dividing by 4 gives the share of the small pixel that is covered.
      const Rgba over = Mix(p::kWhite, mean, a / 4);
      // With one opaque pixel of four the cover is 0.25, below 0.4, and the mask colour is
      // written. With two it is 0.5, and the colour is mixed half with white. Either way the
      // result is opaque.
      c.Set(x, y, a / 4 < 0.4f ? Rgba{0, 128 / 255.0f, 128 / 255.0f, 1} : Rgba{over.r, over.g, over.b, 1});
    }
  return c;
}

// Fixed entries come from the list; games and avatars are appended in loops, because their names
// follow a pattern.
std::vector<Image> Build() {
  std::vector<Image> images = {
      // The main window's frame and title band.
      {"Res/MainWin/top.png", [] { return FramePiece(0); }},
      {"Res/MainWin/mid.png", [] { return FramePiece(1); }},
      {"Res/MainWin/bottom.png", [] { return FramePiece(2); }},
      {"Res/MainWin/setting.png", SettingsButton},
      {"Res/MainWin/split.png", Separator},
      // The left view.
      {"Res/MainWin/leftview.png", LeftView},
      {"Res/MainWin/avatarframe.png", AvatarFrame},
      {"Res/MainWin/gold.png", GoldCoin},
      {"Res/MainWin/ingot.png", Ingot},
      {"Res/MainWin/coin.png", PlatformCoin},
      {"Res/MainWin/exptrack.png", ExpTrack},
      {"Res/MainWin/expbar.png", ExpBar},
      {"Res/MainWin/header.png", SectionHeader},
      {"Res/MainWin/shortcut.png", ShortcutRow},
      {"Res/MainWin/enter.png", [] { return SmallButton(Family{p::kOrangeTop, p::kOrangeBottom, p::kOrangeEdge}, 40, 20); }},
      {"Res/MainWin/HOT.png", [] { return Tag("HOT", Hex(0xFF6A4D), Hex(0xE2342A)); }},
      {"Res/MainWin/new.png", [] { return Tag("NEW", Hex(0x5BD66E), Hex(0x25A23F)); }},
      // The notice line, the grid's panel and its buttons.
      {"Res/MainWin/notice.png", NoticeBar},
      {"Res/MainWin/gridbg.png", GridPanel},
      {"Res/MainWin/back.png", [] { return SmallButton(Family{p::kBlueTop, p::kBlueBottom, p::kBlueEdge}, 64, 24); }},
      {"Res/MainWin/prev.png", [] { return ArrowButton(false); }},
      {"Res/MainWin/next.png", [] { return ArrowButton(true); }},
      // The game cells.
      {"Res/MainWin/gridnormal.png", [] { return GameCell(State::Normal); }},
      {"Res/MainWin/gridfocus.png", [] { return GameCell(State::Hover); }},
      {"Res/MainWin/griddisable.png", [] { return GameCell(State::Disabled); }},
      {"Res/MainWin/maintain.png", MaintainBadge},
      // The server cells; room mode 2 has its own pair.
      {"Res/Server/gridnormal.png", [] { return ServerCell(kRoomBand, false, false); }},
      {"Res/Server/gridfocus.png", [] { return ServerCell(kFocusBand, true, false); }},
      {"Res/Server/gridnormal2.png", [] { return ServerCell(kQuickBand, false, false); }},
      {"Res/Server/gridfocus2.png", [] { return ServerCell(kQuickFocusBand, true, false); }},
      {"Res/Server/griddisable.png", [] { return ServerCell(kGreyBand, false, true); }},
      {"Res/Server/goods.png", [] { return StateIcon(3, Hex(0x7CFC8A)); }},
      {"Res/Server/normals.png", [] { return StateIcon(2, Hex(0xFFE45C)); }},
      {"Res/Server/bads.png", [] { return StateIcon(1, Hex(0xFF7A6B)); }},
      {"Res/Server/disables.png", [] { return StateIcon(0, Hex(0x8A929C)); }},
      {"Res/Server/lv1.png", [] { return LevelBadge("初级", Hex(0x6FD36A), Hex(0x2FA33A)); }},
      {"Res/Server/lv2.png", [] { return LevelBadge("中级", Hex(0x62A8F2), Hex(0x2E75CF)); }},
      {"Res/Server/lv3.png", [] { return LevelBadge("高级", Hex(0xFFB04A), Hex(0xE0641A)); }},
  };
  // The demo hall's games: the plain picture, the enabled one (-1) and the greyed one (-2).
  const struct {
    // Becomes part of the file names: "ddz" yields Res/Game/ddz.png, ddz-1.png and ddz-2.png. To
    // add a game, add a row here.
    const char* res;
    Canvas (*draw)();
  } games[] = {{"ddz", DouDiZhu}, {"xq", XiangQi}, {"wzq", WuZiQi}, {"llk", LianLianKan}};
  for (const auto& game : games) {
    const std::string base = std::string("Res/Game/") + game.res;
    images.push_back({base + ".png", game.draw});
    // Uses the same recipe as the plain picture, so the two files have the same content.
    images.push_back({base + "-1.png", game.draw});
    // Copies the function pointer into the closure. A reference to game would dangle, since the
    // array is gone once Build returns while the closures live on in the table.
    images.push_back({base + "-2.png", [draw = game.draw] { return Greyed(draw()); }});
  }
  // Capturing n by value gives each entry its own number, which is needed because drawing happens
  // long after the loop has ended.
  for (int n = 0; n < 20; ++n) images.push_back({"GameShow/lobby/" + std::to_string(n) + ".png", [n] { return Avatar(n); }});
  // The numbers match those of the large pictures, so Face/7.bmp shows the same person as
  // GameShow/lobby/7.png.
  for (int n = 0; n < 20; ++n) images.push_back({"Face/" + std::to_string(n) + ".bmp", [n] { return AvatarIcon(n); }});
  // The avatar picker's pictures of the same avatars.
  for (int n = 0; n < 20; ++n) images.push_back({"GameShow/item/" + std::to_string(n) + ".png", [n] { return Avatar(n); }});
  return images;
}

}  // namespace

// Gives code outside this file access to Avatar, which the unnamed namespace hides. The rule that
// n must not be negative applies here as well.
Canvas AvatarPicture(int n) { return Avatar(n); }

// Build runs once, on the first call; later calls return the same table, so references to it stay
// valid.
const std::vector<Image>& HallCatalogue() {
  static const std::vector<Image> images = Build();
  return images;
}

}  // namespace skin
