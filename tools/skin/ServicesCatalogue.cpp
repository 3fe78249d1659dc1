// The images of the hall's service pages: the bank's cards, tabs, field frames and safe,
// drawn in the main window's palette (the right-hand pages are 744 x 398).

#include "ServicesCatalogue.h"

#include "Palette.h"
#include "Recipes.h"

namespace skin {

namespace p = palette;

namespace {

const Rgba kCardLine = Hex(0xD3DFEC);
const Rgba kShadow = Hex(0x1B3A63, 0.10f);

// An inner card of a form: a soft blue gradient inside a thin line.
Canvas FormCard(int w, int h) {
  Canvas c(w, h);
  c.FillRoundRect(Box{0, 0, float(w), float(h)}, 8, Paint::Solid(kCardLine));
  c.FillRoundRect(Box{1, 1, float(w - 1), float(h - 1)}, 7, Paint::Vertical(Hex(0xF7FAFE), Hex(0xEAF2FB), 1, float(h)));
  return c;
}

// The frame an edit field sits in: white, rounded, a blue line.
Canvas FieldFrame(int w, int h) {
  Canvas c(w, h);
  c.FillRoundRect(Box{0, 0, float(w), float(h)}, 4, Paint::Solid(Hex(0xA9C1DD)));
  c.FillRoundRect(Box{1, 1, float(w - 1), float(h - 1)}, 3, Paint::Solid(p::kWhite));
  return c;
}

// A tab of BtnType 5: four cells, normal, hover, checked (the tab shown: white, with an
// orange mark, open towards the card under it) and disabled.
Canvas TabStrip(int w, int h) {
  return Strip(w, h, {State::Normal, State::Hover, State::Checked, State::Disabled}, [&](Canvas& c, const Box& box, State s) {
    const bool shown = s == State::Checked;
    const Box face{box.left + 1, box.top + 2, box.right - 1, box.bottom + 8};
    c.FillRoundRect(face, 6, Paint::Solid(shown ? Hex(0xA9C1DD) : kCardLine));
    const Paint fill = shown ? Paint::Solid(p::kWhite)
                       : s == State::Hover ? Paint::Vertical(Hex(0xFFFFFF), Hex(0xF1F6FC), box.top, box.bottom)
                       : s == State::Disabled ? Paint::Solid(p::kDisabledTop)
                                              : Paint::Vertical(Hex(0xF1F5FA), Hex(0xE1EAF5), box.top, box.bottom);
    c.FillRoundRect(face.Inset(1), 5, fill);
    if (shown) c.FillRoundRect(Box{box.left + 2, box.top + 3, box.right - 2, box.top + 6}, 1.5f, Paint::Solid(p::kAccent));
    c.FillRect(Box{box.left, box.bottom - 1, box.right, box.bottom}, Paint::Solid(shown ? p::kWhite : Hex(0xA9C1DD)));
  });
}

// The bank's safe: a steel box with a round dial and a handle.
Canvas Safe() {
  constexpr int w = 96, h = 96;
  Canvas c(w, h);
  c.FillRoundRect(Box{8, 12, 88, 90}, 10, Paint::Solid(kShadow));
  c.FillRoundRect(Box{6, 8, 90, 86}, 10, Paint::Vertical(Hex(0x7A8CA3), Hex(0x44566E), 8, 86));
  c.FillRoundRect(Box{12, 14, 84, 80}, 7, Paint::Vertical(Hex(0xB9C7D8), Hex(0x8497AE), 14, 80));
  c.FillCircle(44, 47, 18, Paint::Solid(Hex(0x44566E)));
  c.FillCircle(44, 47, 15, Paint::Vertical(p::kOrangeTop, p::kOrangeBottom, 32, 62));
  c.FillCircle(44, 47, 5, Paint::Solid(Hex(0x44566E)));
  for (int i = 0; i < 4; ++i) {
    const float dx = i == 0 ? 0 : i == 1 ? 11 : i == 2 ? 0 : -11;
    const float dy = i == 0 ? -11 : i == 1 ? 0 : i == 2 ? 11 : 0;
    c.Line(44, 47, 44 + dx, 47 + dy, 2, Paint::Solid(Hex(0x44566E)));
  }
  c.FillRoundRect(Box{70, 36, 76, 58}, 3, Paint::Solid(Hex(0x44566E)));
  c.FillRect(Box{16, 86, 26, 92}, Paint::Solid(Hex(0x44566E)));
  c.FillRect(Box{70, 86, 80, 92}, Paint::Solid(Hex(0x44566E)));
  return c;
}

}  // namespace

const std::vector<Image>& ServicesCatalogue() {
  static const std::vector<Image> images = {
      {"Res/Bank/card.png", [] { return FormCard(460, 250); }},
      {"Res/Bank/wide.png", [] { return FormCard(664, 276); }},
      {"Res/Bank/field.png", [] { return FieldFrame(208, 28); }},
      {"Res/Bank/tab.png", [] { return TabStrip(112, 32); }},
      {"Res/Bank/safe.png", Safe},
  };
  return images;
}

}  // namespace skin
