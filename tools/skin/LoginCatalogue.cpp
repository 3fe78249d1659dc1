// The images of the log-in dialog: its frame (three pieces whose outside corners are
// transparent, since the dialog cuts its window to the frame's opaque pixels), the banner
// of its advertisement page, the frame of the password field, the footer with the links,
// the pop-up panel of the log-in servers and its round tabs.

#include <cmath>

#include "Catalogue.h"
#include "Palette.h"
#include "Recipes.h"

namespace skin {

namespace p = palette;

namespace {

// The dialog's size in pixels (template 137: 215 x 162 dialog units of its font).
constexpr int kDialogWidth = 376;
constexpr int kDialogHeight = 303;

// The frame at the dialog's own size; the key colour outside the corners becomes
// transparent, and the edge pixels stay whole, so the region cut from the alpha is clean.
const Canvas& LoginFrame() {
  static const Canvas frame = [] {
    Canvas c = DialogFrame(kDialogWidth, kDialogHeight, 7, p::kBody, p::kBodyLine);
    ClearKeyColour(c);
    return c;
  }();
  return frame;
}

Canvas FramePiece(int which) {
  const Canvas& frame = LoginFrame();
  switch (which) {
    case 0: return Cut(frame, 0, 0, kDialogWidth, frame::kTitle);
    case 1: return Cut(frame, 0, frame::kTitle + 40, kDialogWidth, 8);
    default: return Cut(frame, 0, kDialogHeight - frame::kBottom, kDialogWidth, frame::kBottom);
  }
}

// The banner of the advertisement page: the hall's name over a felt table with a fan of
// cards and a few chips.
Canvas LoginBanner() {
  constexpr int kW = 364, kH = 112;
  Canvas c(kW, kH);
  const Box all{0, 0, kW, kH};
  c.FillRect(all, Paint::Vertical(Hex(0x2E9E5B), Hex(0x145F33), 0, kH));
  // A soft light from the upper left.
  c.FillCircle(70, 10, 120, Paint::Solid(Faded(p::kWhite, 0.06f)));
  c.FillCircle(70, 10, 70, Paint::Solid(Faded(p::kWhite, 0.05f)));
  // The felt's edge along the bottom.
  c.FillRect(Box{0, kH - 3.0f, kW, kH}, Paint::Solid(Hex(0x0F4D28)));

  // Three cards fanned out on the right.
  const char* const ranks[] = {"Q", "K", "A"};
  const bool red[] = {false, true, false};
  for (int i = 0; i < 3; ++i) {
    const float x = 236 + i * 26.0f, y = 18 + (i == 1 ? -4.0f : 4.0f);
    c.FillRoundRect(Box{x + 2, y + 3, x + 50, y + 73}, 5, Paint::Solid(Faded(Hex(0x000000), 0.28f)));
    c.FillRoundRect(Box{x, y, x + 48, y + 70}, 5, Paint::Solid(p::kWhite));
    c.StrokeRoundRect(Box{x, y, x + 48, y + 70}, 5, 1, Paint::Solid(Hex(0xB8B8B8)));
    const Rgba ink = red[i] ? Hex(0xD42A2A) : Hex(0x222222);
    c.Text(ranks[i], Box{x + 4, y + 3, x + 26, y + 23}, 16, true, ink, DT_LEFT | DT_TOP | DT_SINGLELINE);
    static const SuitShape kShape{6.5f, 6, -4, -2, 13, 12.2f, -14, 5, 13};
    Suit(c, x + 24, y + 42, kShape, red[i], Paint::Solid(ink));
  }
  // Chips in front of the cards.
  const Rgba chips[] = {p::kOrangeBottom, p::kBlueBottom, Hex(0xD42A2A)};
  for (int i = 0; i < 3; ++i) {
    const float cx = 212 + i * 17.0f, cy = 92 - (i % 2) * 3.0f;
    c.FillCircle(cx + 1, cy + 2, 11, Paint::Solid(Faded(Hex(0x000000), 0.25f)));
    c.FillCircle(cx, cy, 11, Paint::Solid(chips[i]));
    c.StrokeCircle(cx, cy, 8, 2, Paint::Solid(Faded(p::kWhite, 0.85f)));
    c.FillCircle(cx, cy, 4, Paint::Solid(Lighter(chips[i], 0.2f)));
  }

  // The hall's name and a line under it.
  const Box title{22, 24, 230, 60};
  c.Text("游戏大厅", title.Moved(1, 2), 30, true, Faded(Hex(0x000000), 0.35f), DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  c.Text("游戏大厅", title, 30, true, p::kWhite, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  c.Text("棋牌 · 休闲 · 竞技", Box{24, 64, 230, 84}, 13, false, Faded(p::kWhite, 0.85f),
         DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  return c;
}

// The frame behind the password field, in the lines of the account box beside it: the
// field itself sits one pixel inside.
Canvas InputFrame() {
  constexpr int kW = 180, kH = 22;
  Canvas c(kW, kH);
  c.FillRect(Box{0, 0, kW, kH}, Paint::Solid(Hex(0xA0A0A0)));
  c.FillRect(Box{1, 1, kW - 1, kH - 1}, Paint::Solid(p::kWhite));
  return c;
}

// The band under the form that holds the links: a faint gradient under a separating line.
Canvas Footer() {
  constexpr int kW = 364, kH = 34;
  Canvas c(kW, kH);
  c.FillRect(Box{0, 0, kW, kH}, Paint::Vertical(Hex(0xE9F0F8), Hex(0xDDE7F3), 0, kH));
  c.FillRect(Box{0, 0, kW, 1}, Paint::Solid(p::kBodyLine));
  c.FillRect(Box{0, 1, kW, 2}, Paint::Solid(p::kWhite));
  return c;
}

// The pop-up panel of the log-in servers: a small white card with a shadow, beside the
// fields (over their labels), for its two round tabs.
Canvas ServerPanel() {
  constexpr int kW = 60, kH = 64;
  Canvas c(kW, kH);
  c.FillRoundRect(Box{2, 3, kW, kH}, 6, Paint::Solid(Faded(Hex(0x1B4E8E), 0.2f)));
  const Box card{0, 0, kW - 3.0f, kH - 3.0f};
  c.FillRoundRect(card, 5, Paint::Solid(Hex(0x9FBCE0)));
  c.FillRoundRect(card.Inset(1), 4, Paint::Vertical(p::kWhite, Hex(0xF1F6FC), 1, card.bottom));
  return c;
}

// A round tab of the server panel (BtnType 4): normal and hover cells.
Canvas RadioCell(bool checked) {
  return Strip(16, 16, {State::Normal, State::Hover}, [checked](Canvas& c, const Box& box, State s) {
    const float cx = box.left + 8, cy = 8;
    c.FillCircle(cx, cy, 7, Paint::Solid(s == State::Hover ? p::kBlueBottom : p::kTrackEdge));
    c.FillCircle(cx, cy, 6, Paint::Solid(s == State::Hover ? Hex(0xEAF3FD) : p::kWhite));
    if (checked) c.FillCircle(cx, cy, 3.5f, Paint::Vertical(p::kBlueTop, p::kBlueBottom, cy - 4, cy + 4));
  });
}

}  // namespace

const std::vector<Image>& LoginCatalogue() {
  static const std::vector<Image> images = {
      {"Res/UI/Login/Top.png", [] { return FramePiece(0); }},
      {"Res/UI/Login/Middle.png", [] { return FramePiece(1); }},
      {"Res/UI/Login/Bottom.png", [] { return FramePiece(2); }},
      {"Res/UI/Login/Banner.png", LoginBanner},
      {"Res/UI/Login/Field.png", InputFrame},
      {"Res/UI/Login/Footer.png", Footer},
      {"Res/UI/Login/ServerPanel.png", ServerPanel},
      {"Res/UI/Login/Radio.png", [] { return RadioCell(true); }},
      {"Res/UI/Login/UnRadio.png", [] { return RadioCell(false); }},
  };
  return images;
}

}  // namespace skin
