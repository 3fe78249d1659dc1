/*
 * Draws the default skin's general images in code and lists each one beside the file path it
 * belongs to. Nothing is drawn when the table is built: an entry holds a function, and a canvas
 * appears only when a caller runs it. Both dialog frames are drawn once, kept in function-local
 * statics and cut into pieces on request, while the other recipes make a fresh canvas on each
 * call. Controls with several looks are strips of equal cells, one per State, so the order of the
 * states in a recipe is part of the image's format.
 */
#include "Catalogue.h"

#include <cmath>

#include "Palette.h"
#include "Recipes.h"

namespace skin {

namespace p = palette;

namespace {

// ---- the dialog frame ----

using frame::kBottom;
using frame::kSide;
using frame::kTitle;

// Fixes the body colours, so the two dialog frames can differ only in size and corner radius.
Canvas Frame(int width, int height, float radius) { return DialogFrame(width, height, radius, p::kBody, p::kBodyLine); }

// The nine pieces of CVarDialog's frame, cut from one frame so that they always meet.
Canvas NinePiece(int which) {
  // The corner pieces are 12 wide and the radius is 8, so the whole curve stays inside them. The
  // pieces between may then be stretched or repeated without bending it.
  constexpr int kW = 64, kH = 80, kCorner = 12;
  // Drawn on the first call and shared by all later ones, so pieces cut in separate calls come
  // from identical pixels.
  static const Canvas frame = Frame(kW, kH, 8);
  // Starts 8 rows below the title band, clear of its lower edge. The 8 rows cut here must also end
  // above the bottom border, so kTitle + 16 may not exceed kH - kBottom.
  const int middleRow = kTitle + 8;
  switch (which) {
    case 0: return Cut(frame, 0, 0, kCorner, kTitle);
    case 1: return Cut(frame, kCorner, 0, 8, kTitle);
    case 2: return Cut(frame, kW - kCorner, 0, kCorner, kTitle);
    // The side pieces are only kSide wide, unlike the corners above and below them, which take
    // kCorner. Code that places the pieces has to allow for two different widths.
    case 3: return Cut(frame, 0, middleRow, kSide, 8);
    case 4: return Cut(frame, kCorner, middleRow, 8, 8);
    case 5: return Cut(frame, kW - kSide, middleRow, kSide, 8);
    case 6: return Cut(frame, 0, kH - kBottom, kCorner, kBottom);
    case 7: return Cut(frame, kCorner, kH - kBottom, 8, kBottom);
    // Any number outside 0 to 7 ends up here; the table passes 8.
    default: return Cut(frame, kW - kCorner, kH - kBottom, kCorner, kBottom);
  }
}

// The three pieces of CFixedDialog's frame: drawn at the width of a usual dialog, so the
// stretch to the dialog's width barely changes the corners.
Canvas ThreePiece(int which) {
  constexpr int kW = 420, kH = 80;
  static const Canvas frame = Frame(kW, kH, 6);
  switch (which) {
    case 0: return Cut(frame, 0, 0, kW, kTitle);
    // Eight full-width rows from below the title band, holding both side borders and the body
    // between them, so this piece needs no separate left and right parts.
    case 1: return Cut(frame, 0, kTitle + 8, kW, 8);
    default: return Cut(frame, 0, kH - kBottom, kW, kBottom);
  }
}

// ---- title buttons: normal, hover, pressed, disabled ----

Canvas TitleStrip(Glyph glyph) {
  // SettingsButton in HallCatalogue.cpp uses the same 26 x 22 cell and the same order of states,
  // so a change of either here sets the two apart.
  return Strip(26, 22, {State::Normal, State::Hover, State::Pressed, State::Disabled},
               [glyph](Canvas& c, const Box& box, State s) { TitleButton(c, box, glyph, s); });
}

// ---- buttons ----

const Family kOrange{p::kOrangeTop, p::kOrangeBottom, p::kOrangeEdge};
const Family kBlue{p::kBlueTop, p::kBlueBottom, p::kBlueEdge};
const Family kGreen{p::kGreenTop, p::kGreenBottom, p::kGreenEdge};

// The face stops one pixel above the bottom of its cell: with a height of 32 it covers 0 to 31.
// The family is captured by reference, which holds because the strip is finished before this
// function returns.
Canvas FourStates(const Family& family, int width, int height) {
  return Strip(width, height, {State::Normal, State::Hover, State::Pressed, State::Disabled},
               [&](Canvas& c, const Box& box, State s) { ButtonFace(c, Box{0, 0, box.right, box.bottom - 1}, 5, family, s); });
}

// A button that stretches (BtnType 1): each state drawn whole, then cut into its left end,
// its middle and its right end; six cells, the last two repeat the normal one.
Canvas StretchPart(int part) {
  // An end is 10 wide and the corner radius 6, so the rounding lies wholly in the two end parts
  // and the middle part has straight edges only.
  constexpr int kEnd = 10, kHeight = 36;
  const std::vector<State> states = {State::Normal, State::Hover, State::Pressed, State::Disabled, State::Normal,
                                     State::Normal};
  // The three parts are separate files with the same cell order, so cell i of each belongs to the
  // same state and the three join into one button.
  Canvas strip(kEnd * 6, kHeight);
  for (int i = 0; i < 6; ++i) {
    Canvas whole(kEnd * 3, kHeight);
    ButtonFace(whole, Box{0, 0, kEnd * 3.0f, kHeight - 1.0f}, 6, kGreen, states[static_cast<std::size_t>(i)]);
    // For part 2 and state 3, columns 20 to 29 of the whole button land at x = 30 in the strip.
    strip.Draw(Cut(whole, part * kEnd, 0, kEnd, kHeight), i * kEnd, 0);
  }
  return strip;
}

// The border is not stroked: a full face in the edge colour is covered by one inset by a pixel.
// The inner radius is smaller by that same pixel, 3 against 4, which keeps the border even around
// the corners.
Canvas Flat() {
  return Strip(88, 28, {State::Normal, State::Disabled}, [](Canvas& c, const Box& box, State s) {
    const Box face = box.Inset(0.5f);
    c.FillRoundRect(face, 4, Paint::Solid(s == State::Disabled ? p::kDisabledEdge : p::kTrackEdge));
    c.FillRoundRect(face.Inset(1), 3,
                    s == State::Disabled ? Paint::Solid(p::kDisabledTop)
                                         : Paint::Vertical(p::kWhite, Hex(0xE6EEF8), face.top, face.bottom));
  });
}

Canvas Tab() {
  return Strip(88, 28, {State::Normal, State::Hover}, [](Canvas& c, const Box& box, State s) {
    // The normal cell is left undrawn, so a tab shows its face only under the mouse.
    if (s == State::Normal) return;
    c.FillRoundRect(box.Inset(0.5f), 4, Paint::Solid(Hex(0x8FB8E8)));
    c.FillRoundRect(box.Inset(1.5f), 3, Paint::Vertical(Hex(0xEAF3FD), Hex(0xD3E5FA), box.top, box.bottom));
  });
}

// The checked flag picks the file and the state picks the cell. When checked, hovering changes
// only the rim; when unchecked, it tints the inside as well.
Canvas CheckBox(bool checked) {
  return Strip(16, 16, {State::Normal, State::Hover}, [checked](Canvas& c, const Box& box, State s) {
    const Box face = box.Inset(1);
    c.FillRoundRect(face, 3, Paint::Solid(s == State::Hover ? p::kBlueBottom : p::kTrackEdge));
    c.FillRoundRect(face.Inset(1), 2,
                    checked ? Paint::Vertical(p::kBlueTop, p::kBlueBottom, face.top, face.bottom)
                            : Paint::Solid(s == State::Hover ? Hex(0xEAF3FD) : p::kWhite));
    if (checked) {
      const Paint ink = Paint::Solid(p::kWhite);
      // The two strokes of the tick share the point (7, 10.8), so they have to be moved together.
      c.Line(4.5f, 8.2f, 7, 10.8f, 2, ink);
      c.Line(7, 10.8f, 11.8f, 5.2f, 2, ink);
    }
  });
}

// The third cell is the checked look, where the push buttons of FourStates have their pressed one.
Canvas Toggle() {
  return Strip(80, 28, {State::Normal, State::Hover, State::Checked, State::Disabled},
               [](Canvas& c, const Box& box, State s) { ButtonFace(c, Box{0, 0, box.right, box.bottom - 1}, 5, kBlue, s); });
}

Canvas Switch() {
  return Strip(44, 24, {State::Normal, State::Checked}, [](Canvas& c, const Box& box, State s) {
    const bool on = s == State::Checked;
    // With a cell of 44 x 24 the track is 40 x 18, so half its height, 9, gives fully round ends.
    const Box track{2, 3, box.right - 2, box.bottom - 3};
    c.FillRoundRect(track, track.Height() / 2, Paint::Solid(on ? p::kGreenBottom : p::kTrackEdge));
    c.FillRoundRect(track.Inset(1), track.Height() / 2 - 1, Paint::Solid(on ? p::kGreenTop : p::kTrack));
    // The knob's centre lies half a track height from the end it rests at: x = 33 when on, x = 11
    // when off.
    const float knob = on ? track.right - track.Height() / 2 : track.left + track.Height() / 2;
    // The shadow goes down first, slightly lower, so only its lower rim shows. The knob's radius
    // of 10.5 exceeds the track's 9, yet it still fits the cell, from 1.5 to 22.5.
    c.FillCircle(knob, box.bottom / 2 + 0.8f, track.Height() / 2 + 1.5f, Paint::Solid(Faded(Hex(0x000000), 0.15f)));
    c.FillCircle(knob, box.bottom / 2, track.Height() / 2 + 1.5f, Paint::Solid(p::kWhite));
  });
}

// ---- progress bars ----

Canvas Track() {
  // Same size as Bar, whose fill covers 1 to 319 by 1 to 15. Laid over this image, the bar leaves
  // the one-pixel rim visible.
  Canvas c(320, 16);
  c.FillRoundRect(Box{0, 0, 320, 16}, 8, Paint::Solid(p::kTrackEdge));
  c.FillRoundRect(Box{1, 1, 319, 15}, 7, Paint::Vertical(Hex(0xCFD9E5), p::kTrack, 1, 15));
  return c;
}

Canvas Bar() {
  Canvas c(320, 16);
  const Box bar{1, 1, 319, 15};
  c.FillRoundRect(bar, 7, Paint::Vertical(p::kGreenTop, p::kGreenBottom, bar.top, bar.bottom));
  // Light stripes across the bar.
  c.Fill(
      [&](float x, float y) {
        // A pixel counts as inside when it lies within r of the bar's centre line. The bar is 14
        // high, so cy always comes out as 8, and cx stops 7 short of each end, which gives the
        // round ends.
        const float r = 7;
        const float cx = std::clamp(x, bar.left + r, bar.right - r), cy = std::clamp(y, bar.top + r, bar.bottom - r);
        const bool inside = (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r && x >= bar.left && x < bar.right;
        // Stripes repeat every 16 pixels and are 6 wide. At y = 8 they cover x from 8 up to 14; a
        // row lower they begin one pixel further left, hence the slant. Adding 64, a multiple of
        // 16, does not shift them.
        return inside && std::fmod(x + y + 64.0f, 16.0f) < 6.0f;
      },
      Paint::Solid(Faded(p::kWhite, 0.18f)));
  c.FillRoundRect(Box{4, 2, 316, 6}, 2, Paint::Solid(Faded(p::kWhite, 0.30f)));
  return c;
}

Canvas Thumb() {
  Canvas c(16, 16);
  // Lowered by 0.6, the shadow reaches 15.6 and so still fits the 16 rows.
  c.FillCircle(8, 8.6f, 7, Paint::Solid(Faded(Hex(0x000000), 0.2f)));
  c.FillCircle(8, 8, 7, Paint::Solid(p::kBlueEdge));
  c.FillCircle(8, 8, 6, Paint::Vertical(p::kWhite, Hex(0xDDE8F6), 2, 14));
  return c;
}

// ---- page strip: current page, other page, hovered page ----

Canvas PageDots() {
  // The current page comes first here, unlike the other strips, which begin with the normal state.
  return Strip(20, 20, {State::Checked, State::Normal, State::Hover}, [](Canvas& c, const Box&, State s) {
    if (s == State::Checked) {
      c.FillCircle(10, 10, 6, Paint::Vertical(p::kOrangeTop, p::kOrangeBottom, 4, 16));
    } else {
      c.FillCircle(10, 10, 5, Paint::Solid(s == State::Hover ? p::kBlueTop : p::kTrackEdge));
      c.FillCircle(10, 10, 3.6f, Paint::Solid(s == State::Hover ? Hex(0xDCEBFC) : p::kWhite));
    }
  });
}

// ---- digits 0 to 9 ----

Canvas Digits() {
  Canvas c(14 * 10, 22);
  for (int d = 0; d < 10; ++d) {
    // The language guarantees that the characters '0' to '9' follow one another, so adding d gives
    // the right digit.
    const std::string text(1, static_cast<char>('0' + d));
    // Cells have a fixed pitch of 14, so digit 3 covers x from 42 to 56 and can be found by
    // multiplying.
    const Box cell{d * 14.0f, 0, d * 14.0f + 14, 22};
    // The shadow must come before the digit, or it would darken the digit's face.
    c.Text(text, cell.Moved(0, 1), 20, true, Faded(Hex(0x7A3600), 0.5f), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    c.Text(text, cell, 20, true, p::kAccent, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  return c;
}

// ---- the hall's icon and the demonstration's picture ----

// 24 x 24 with a margin of 2 around the mark, as the caption places icons at their cell.
Canvas Icon() {
  Canvas c(24, 24);
  c.FillRoundRect(Box{3, 3, 21, 21}, 5, Paint::Vertical(p::kOrangeTop, p::kOrangeBottom, 3, 21));
  c.StrokeRoundRect(Box{3, 3, 21, 21}, 5, 1, Paint::Solid(Faded(p::kOrangeEdge, 0.8f)));
  c.Text("游", Box{2, 2, 22, 22}, 13, true, p::kWhite, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  return c;
}

// All positions are fixed for 180 x 96. The second card starts 20 to the right of the first, which
// is 40 wide, so it hides the first one's right half and leaves its rank visible.
Canvas Card() {
  Canvas c(180, 96);
  c.FillRoundRect(Box{0, 0, 180, 96}, 8, Paint::Vertical(Hex(0x2E9E5B), Hex(0x18703D), 0, 96));
  c.StrokeRoundRect(Box{0, 0, 180, 96}, 8, 1, Paint::Solid(Hex(0x0F4D28)));
  // Two playing cards fanned out on the felt.
  for (int i = 0; i < 2; ++i) {
    const float x = 112 + i * 20.0f, y = 14 + i * 6.0f;
    c.FillRoundRect(Box{x + 1, y + 2, x + 41, y + 60}, 4, Paint::Solid(Faded(Hex(0x000000), 0.25f)));
    c.FillRoundRect(Box{x, y, x + 40, y + 58}, 4, Paint::Solid(p::kWhite));
    c.StrokeRoundRect(Box{x, y, x + 40, y + 58}, 4, 1, Paint::Solid(Hex(0xB0B0B0)));
    c.Text(i ? "A" : "K", Box{x + 3, y + 2, x + 20, y + 20}, 14, true, i ? Hex(0xD42A2A) : Hex(0x222222),
           DT_LEFT | DT_TOP | DT_SINGLELINE);
    const Paint suit = Paint::Solid(i ? Hex(0xD42A2A) : Hex(0x222222));
    const float cx = x + 20, cy = y + 34;
    if (i) {  // a heart
      // Two circles and a triangle pointing down make the heart; the spade below turns the
      // triangle over and adds a small one as its stem.
      c.FillCircle(cx - 5, cy - 3, 5.5f, suit);
      c.FillCircle(cx + 5, cy - 3, 5.5f, suit);
      c.FillPolygon({{cx - 10.3f, cy - 1.5f}, {cx + 10.3f, cy - 1.5f}, {cx, cy + 11}}, suit);
    } else {  // a spade
      c.FillCircle(cx - 5, cy + 2, 5.5f, suit);
      c.FillCircle(cx + 5, cy + 2, 5.5f, suit);
      c.FillPolygon({{cx - 10.3f, cy + 0.5f}, {cx + 10.3f, cy + 0.5f}, {cx, cy - 12}}, suit);
      c.FillPolygon({{cx, cy + 3}, {cx - 4, cy + 11}, {cx + 4, cy + 11}}, suit);
    }
  }
  return c;
}

}  // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. Each run of an entry's draw function returns a canvas of its own.
const std::vector<Image>& Catalogue() {
  static const std::vector<Image> images = {
      // The frame of CVarDialog, nine pieces; the frame of CFixedDialog, three pieces.
      {"Res/UI/Frame/TL.png", [] { return NinePiece(0); }},
      {"Res/UI/Frame/TM.png", [] { return NinePiece(1); }},
      {"Res/UI/Frame/TR.png", [] { return NinePiece(2); }},
      {"Res/UI/Frame/ML.png", [] { return NinePiece(3); }},
      {"Res/UI/Frame/MM.png", [] { return NinePiece(4); }},
      {"Res/UI/Frame/MR.png", [] { return NinePiece(5); }},
      {"Res/UI/Frame/BL.png", [] { return NinePiece(6); }},
      {"Res/UI/Frame/BM.png", [] { return NinePiece(7); }},
      {"Res/UI/Frame/BR.png", [] { return NinePiece(8); }},
      {"Res/UI/Frame/Top.png", [] { return ThreePiece(0); }},
      {"Res/UI/Frame/Middle.png", [] { return ThreePiece(1); }},
      {"Res/UI/Frame/Bottom.png", [] { return ThreePiece(2); }},
      // Title buttons.
      {"Res/UI/Title/Min.png", [] { return TitleStrip(Glyph::Minimise); }},
      {"Res/UI/Title/Max.png", [] { return TitleStrip(Glyph::Maximise); }},
      {"Res/UI/Title/Restore.png", [] { return TitleStrip(Glyph::Restore); }},
      {"Res/UI/Title/Close.png", [] { return TitleStrip(Glyph::Close); }},
      // Buttons, by kind.
      {"Res/UI/Button/Orange.png", [] { return FourStates(kOrange, 96, 32); }},
      {"Res/UI/Button/Blue.png", [] { return FourStates(kBlue, 96, 32); }},
      {"Res/UI/Button/GreenLeft.png", [] { return StretchPart(0); }},
      {"Res/UI/Button/GreenCenter.png", [] { return StretchPart(1); }},
      {"Res/UI/Button/GreenRight.png", [] { return StretchPart(2); }},
      {"Res/UI/Button/Flat.png", Flat},
      {"Res/UI/Button/Tab.png", Tab},
      {"Res/UI/Button/Check.png", [] { return CheckBox(true); }},
      {"Res/UI/Button/UnCheck.png", [] { return CheckBox(false); }},
      {"Res/UI/Button/Toggle.png", Toggle},
      {"Res/UI/Button/Switch.png", Switch},
      // Progress bars, page strips, digits.
      {"Res/UI/Progress/Track.png", Track},
      {"Res/UI/Progress/Bar.png", Bar},
      {"Res/UI/Progress/Thumb.png", Thumb},
      {"Res/UI/Page/Dots.png", PageDots},
      {"Res/UI/Number/Digits.png", Digits},
      // The hall's icon, the demonstration's picture.
      {"Res/UI/Icon.png", Icon},
      {"Res/UI/Demo/Card.png", Card},
  };
  return images;
}

}  // namespace skin
