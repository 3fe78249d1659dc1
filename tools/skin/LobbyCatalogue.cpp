// The images of the lobby's own windows: the notices (message box and wait notice), whose
// dark body carries their pale yellow text, their buttons, and the log-in dialog's banner.

#include "Catalogue.h"
#include "Palette.h"
#include "Recipes.h"

namespace skin {

namespace p = palette;

namespace {

// The notices are 310 pixels wide: their pieces are drawn at that width, so nothing of
// the corners is stretched.
constexpr int kNoticeWidth = 310;

Canvas NoticePiece(int which) {
  constexpr int kH = 80;
  static const Canvas frame = DialogFrame(kNoticeWidth, kH, 6, p::kNoticeBody, p::kNoticeBodyLine);
  switch (which) {
    case 0: return Cut(frame, 0, 0, kNoticeWidth, frame::kTitle);
    case 1: return Cut(frame, 0, frame::kTitle + 8, kNoticeWidth, 8);
    default: return Cut(frame, 0, kH - frame::kBottom, kNoticeWidth, frame::kBottom);
  }
}

// A notice's button: 86 x 28, so that two fit side by side where the box puts them.
Canvas NoticeButton(const Family& family) {
  return Strip(86, 28, {State::Normal, State::Hover, State::Pressed, State::Disabled},
               [&](Canvas& c, const Box& box, State s) { ButtonFace(c, Box{0, 0, box.right, box.bottom - 1}, 5, family, s); });
}

// The banner at the top of the log-in dialog: the hall's name over a felt table with a
// fan of cards and a few chips.
Canvas LoginBanner() {
  constexpr int kW = 364, kH = 118;
  Canvas c(kW, kH);
  const Box all{0, 0, kW, kH};
  c.FillRoundRect(all, 6, Paint::Vertical(Hex(0x2E9E5B), Hex(0x145F33), 0, kH));
  // A soft light from the upper left.
  c.FillCircle(70, 10, 120, Paint::Solid(Faded(p::kWhite, 0.06f)));
  c.FillCircle(70, 10, 70, Paint::Solid(Faded(p::kWhite, 0.05f)));
  c.StrokeRoundRect(all, 6, 1, Paint::Solid(Hex(0x0F4D28)));

  // Three cards fanned out on the right.
  const char* const ranks[] = {"Q", "K", "A"};
  const bool red[] = {false, true, false};
  for (int i = 0; i < 3; ++i) {
    const float x = 236 + i * 26.0f, y = 20 + (i == 1 ? -4.0f : 4.0f);
    c.FillRoundRect(Box{x + 2, y + 3, x + 50, y + 73}, 5, Paint::Solid(Faded(Hex(0x000000), 0.28f)));
    c.FillRoundRect(Box{x, y, x + 48, y + 70}, 5, Paint::Solid(p::kWhite));
    c.StrokeRoundRect(Box{x, y, x + 48, y + 70}, 5, 1, Paint::Solid(Hex(0xB8B8B8)));
    const Rgba ink = red[i] ? Hex(0xD42A2A) : Hex(0x222222);
    c.Text(ranks[i], Box{x + 4, y + 3, x + 26, y + 23}, 16, true, ink, DT_LEFT | DT_TOP | DT_SINGLELINE);
    const float cx = x + 24, cy = y + 42;
    const Paint suit = Paint::Solid(ink);
    if (red[i]) {  // a heart
      c.FillCircle(cx - 6, cy - 4, 6.5f, suit);
      c.FillCircle(cx + 6, cy - 4, 6.5f, suit);
      c.FillPolygon({{cx - 12.2f, cy - 2}, {cx + 12.2f, cy - 2}, {cx, cy + 13}}, suit);
    } else {  // a spade
      c.FillCircle(cx - 6, cy + 2, 6.5f, suit);
      c.FillCircle(cx + 6, cy + 2, 6.5f, suit);
      c.FillPolygon({{cx - 12.2f, cy + 0.5f}, {cx + 12.2f, cy + 0.5f}, {cx, cy - 14}}, suit);
      c.FillPolygon({{cx, cy + 3}, {cx - 5, cy + 13}, {cx + 5, cy + 13}}, suit);
    }
  }
  // Chips in front of the cards.
  const Rgba chips[] = {p::kOrangeBottom, p::kBlueBottom, Hex(0xD42A2A)};
  for (int i = 0; i < 3; ++i) {
    const float cx = 212 + i * 17.0f, cy = 96 - (i % 2) * 3.0f;
    c.FillCircle(cx + 1, cy + 2, 11, Paint::Solid(Faded(Hex(0x000000), 0.25f)));
    c.FillCircle(cx, cy, 11, Paint::Solid(chips[i]));
    c.StrokeCircle(cx, cy, 8, 2, Paint::Solid(Faded(p::kWhite, 0.85f)));
    c.FillCircle(cx, cy, 4, Paint::Solid(Lighter(chips[i], 0.2f)));
  }

  // The hall's name and a line under it.
  const Box title{22, 26, 230, 62};
  c.Text("游戏大厅", title.Moved(1, 2), 30, true, Faded(Hex(0x000000), 0.35f), DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  c.Text("游戏大厅", title, 30, true, p::kWhite, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  c.Text("棋牌 · 休闲 · 竞技", Box{24, 66, 230, 86}, 13, false, Faded(p::kWhite, 0.85f),
         DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  return c;
}

// The frame behind the log-in dialog's password field, in the lines of the account box
// beside it: the field itself sits one pixel inside.
Canvas InputFrame() {
  constexpr int kW = 183, kH = 24;
  Canvas c(kW, kH);
  c.FillRect(Box{0, 0, kW, kH}, Paint::Solid(Hex(0xA0A0A0)));
  c.FillRect(Box{1, 1, kW - 1, kH - 1}, Paint::Solid(p::kWhite));
  return c;
}

}  // namespace

const std::vector<Image>& LobbyCatalogue() {
  static const std::vector<Image> images = {
      // The notices' frame (CFixedDialog, three pieces) and buttons.
      {"Res/UI/Notice/Top.png", [] { return NoticePiece(0); }},
      {"Res/UI/Notice/Middle.png", [] { return NoticePiece(1); }},
      {"Res/UI/Notice/Bottom.png", [] { return NoticePiece(2); }},
      {"Res/UI/Notice/Ok.png", [] { return NoticeButton(Family{p::kOrangeTop, p::kOrangeBottom, p::kOrangeEdge}); }},
      {"Res/UI/Notice/Cancel.png", [] { return NoticeButton(Family{p::kBlueTop, p::kBlueBottom, p::kBlueEdge}); }},
      // The log-in dialog.
      {"Res/UI/Login/Banner.png", LoginBanner},
      {"Res/UI/Login/Field.png", InputFrame},
  };
  return images;
}

}  // namespace skin
