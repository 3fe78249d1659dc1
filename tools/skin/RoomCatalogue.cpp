// The room's images: its left column and desk panel, its buttons, the emoticon picker,
// the VIP mark of the user list, the tables, chairs, ready mark and lock the demo games'
// table layouts name (Res/Game/Room/), and the avatars of the room's user panel.

#include <cmath>
#include <string>

#include "Catalogue.h"
#include "HallCatalogue.h"
#include "Palette.h"
#include "Recipes.h"

namespace skin {

namespace p = palette;

namespace {

const Rgba kCard = p::kCard;
const Rgba kCardLine = p::kCardLine;
const Rgba kShadow = p::kCardShadow;
const Rgba kFeltLight = Hex(0x3FAE6A);
const Rgba kFeltDark = Hex(0x1F7A45);
const Rgba kWood = Hex(0x9A5B2E);
const Rgba kWoodDark = Hex(0x6B3A18);

Canvas LeftPanel() {
  constexpr int w = 232, h = 640;
  Canvas c(w, h);
  Panel(c, Box{0, 0, w, h}, 6);
  c.FillRoundRect(Box{1, 1, w - 1, 120}, 5, Paint::Vertical(Hex(0xDCEBFB), Hex(0xF6FAFE), 1, 120));
  c.FillRect(Box{1, 120, w - 1, 121}, Paint::Solid(kCardLine));
  // The bands under the two titles.
  for (float y : {124.0f, 366.0f})
    c.FillRoundRect(Box{6, y, w - 6, y + 26}, 4, Paint::Vertical(Hex(0xF1F6FC), Hex(0xE3ECF7), y, y + 26));
  return c;
}

Canvas TitleBand() {
  constexpr int w = 664, h = 34;
  Canvas c(w, h);
  c.FillRoundRect(Box{0, 0, w, h + 6}, 6, Paint::Solid(kCardLine));
  c.FillRoundRect(Box{1, 1, w - 1, h + 6}, 5, Paint::Vertical(Hex(0xF6FAFE), Hex(0xE4EDF8), 1, h));
  c.FillRect(Box{1, h - 1, w - 1, h}, Paint::Solid(kCardLine));
  return c;
}

Canvas DeskPanel() {
  constexpr int w = 744, h = 482;
  Canvas c(w, h);
  c.FillRoundRect(Box{0, -6, w, h}, 6, Paint::Solid(kCardLine));
  c.FillRoundRect(Box{1, -6, w - 1, h - 1}, 5, Paint::Vertical(Hex(0xEAF3E4), Hex(0xD6E8CF), 0, h));
  // A faint check of floor tiles under the tables.
  for (int y = 0; y < h; y += 40)
    for (int x = (y / 40) % 2 * 40; x < w; x += 80)
      c.FillRect(Box{static_cast<float>(x) + 1, static_cast<float>(y), static_cast<float>(x) + 41, static_cast<float>(y) + 40},
                 Paint::Solid(Faded(p::kWhite, 0.16f)));
  return c;
}

// The frame around the chat input: a rounded white field with a soft inner edge.
Canvas InputField() {
  constexpr int w = 136, h = 30;
  Canvas c(w, h);
  c.FillRoundRect(Box{0, 1, w, h}, 5, Paint::Solid(kShadow));
  c.FillRoundRect(Box{0, 0, w, h - 1}, 5, Paint::Solid(Hex(0xB9CDE4)));
  c.FillRoundRect(Box{1, 1, w - 1, h - 2}, 4, Paint::Vertical(Hex(0xF4F7FB), p::kWhite, 1, 8));
  return c;
}

Canvas Button(int w, int h, const Family& family) {
  return Strip(w, h, {State::Normal, State::Hover, State::Pressed, State::Disabled},
               [&](Canvas& c, const Box& box, State s) { ButtonFace(c, Box{0, 0, box.right, box.bottom - 1}, 5, family, s); });
}

// The emoticon button: a small smiling face on a blue button.
Canvas FaceButton() {
  return Strip(28, 26, {State::Normal, State::Hover, State::Pressed, State::Disabled}, [](Canvas& c, const Box& box, State s) {
    ButtonFace(c, Box{0, 0, box.right, box.bottom - 1}, 5, Family{p::kBlueTop, p::kBlueBottom, p::kBlueEdge}, s);
    const float dy = s == State::Pressed ? 1.0f : 0.0f;
    c.FillCircle(14, 12.5f + dy, 7.5f, Paint::Vertical(Hex(0xFFE17A), Hex(0xF2B531), 5, 20));
    c.FillCircle(11.3f, 11 + dy, 1.1f, Paint::Solid(Hex(0x6B3A18)));
    c.FillCircle(16.7f, 11 + dy, 1.1f, Paint::Solid(Hex(0x6B3A18)));
    c.Fill([dy](float x, float y) {
      const float dx = x - 14, ddy = y - (13 + dy);
      const float r = std::sqrt(dx * dx + ddy * ddy);
      return r > 3.2f && r < 4.4f && ddy > 0.8f;
    }, Paint::Solid(Hex(0x6B3A18)));
  });
}

// The picker: the faces of Face.ini on a white card, ten to a row.
Canvas FacePicker() {
  constexpr int w = 256, h = 72;
  Canvas c(w, h);
  c.FillRoundRect(Box{0, 0, w, h}, 6, Paint::Solid(Hex(0x2F72C8)));
  c.FillRoundRect(Box{1, 1, w - 1, h - 1}, 5, Paint::Solid(kCard));
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 10; ++col)
      c.FillRoundRect(Box{8.0f + col * 24 + 1, 12.0f + row * 24 + 1, 8.0f + col * 24 + 23, 12.0f + row * 24 + 23}, 3,
                      Paint::Solid(Hex(0xF1F6FC)));
  for (const Image& image : ControlsCatalogue()) {
    if (image.file != "Res/UI/Face/Faces.png") continue;
    const Canvas faces = image.draw();
    c.Draw(Cut(faces, 0, 0, std::min(240, faces.Width()), std::min(48, faces.Height())), 8, 12);
  }
  return c;
}

// The VIP mark of the user list: a golden crown on the list's mask colour.
Canvas UserIcon() {
  constexpr int w = 26, h = 16;
  Canvas c(w, h);
  c.FillRect(Box{0, 0, w, h}, Paint::Solid(Hex(0x2C0203)));
  c.FillRoundRect(Box{3, 2, 23, 14}, 3, Paint::Vertical(Hex(0xF2553C), Hex(0xB81E1E), 2, 14));
  c.Text("VIP", Box{3, 2, 23, 14}, 9, true, Hex(0xFFE58A), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // Hard edges against the mask colour: no half-blended pixel may survive as a fringe.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Rgba px = c.Get(x, y);
      if (px.r > 0.2f || px.g > 0.2f) continue;
      c.Set(x, y, Hex(0x2C0203));
    }
  return c;
}

// A table seen from above: wooden rim, green felt; the hovered one glows, the one in play
// has cards dealt on it.
Canvas Table(int kind) {
  constexpr int w = 84, h = 60;
  Canvas c(w, h);
  if (kind == 1) c.FillRoundRect(Box{0, 0, w, h}, 16, Paint::Solid(Hex(0xFFD36A, 0.75f)));
  c.FillRoundRect(Box{3, 4, w - 3, h - 2}, 14, Paint::Solid(kShadow));
  c.FillRoundRect(Box{3, 3, w - 3, h - 3}, 14, Paint::Vertical(kWood, kWoodDark, 3, h - 3));
  c.FillRoundRect(Box{8, 8, w - 8, h - 8}, 10, Paint::Vertical(kFeltLight, kFeltDark, 8, h - 8));
  c.StrokeRoundRect(Box{8, 8, w - 8, h - 8}, 10, 1, Paint::Solid(Faded(p::kWhite, 0.25f)));
  if (kind == 2) {
    for (int k = 0; k < 3; ++k) {
      const float x = 28.0f + k * 9, y = 20.0f + (k % 2) * 2;
      c.FillRoundRect(Box{x, y, x + 12, y + 17}, 2, Paint::Solid(Hex(0x1B3A63, 0.3f)));
      c.FillRoundRect(Box{x - 0.5f, y - 1, x + 11.5f, y + 16}, 2, Paint::Solid(p::kWhite));
      c.FillRoundRect(Box{x + 1.5f, y + 1, x + 9.5f, y + 14}, 1.5f, Paint::Vertical(Hex(0x4A94E8), Hex(0x2B6CC4), y, y + 14));
    }
  }
  return c;
}

// A chair: a rounded cushion, lighter when the pointer is over it.
Canvas Seat(bool hover) {
  constexpr int s = 32;
  Canvas c(s, s);
  const Rgba top = hover ? Hex(0xFFC46B) : Hex(0xC9A27A);
  const Rgba bottom = hover ? Hex(0xF08A12) : Hex(0x9A6B42);
  c.FillRoundRect(Box{2, 3, s - 2, s - 1}, 8, Paint::Solid(kShadow));
  c.FillRoundRect(Box{2, 2, s - 2, s - 2}, 8, Paint::Vertical(top, bottom, 2, s - 2));
  c.FillRoundRect(Box{7, 7, s - 7, s - 7}, 5, Paint::Solid(Faded(p::kWhite, hover ? 0.35f : 0.2f)));
  return c;
}

// The ready mark: a green disc with a tick.
Canvas Ready() {
  Canvas c(16, 16);
  c.FillCircle(8, 8, 7.5f, Paint::Solid(p::kWhite));
  c.FillCircle(8, 8, 6.5f, Paint::Vertical(p::kGreenTop, p::kGreenBottom, 1.5f, 14.5f));
  c.Line(4.6f, 8.2f, 7.1f, 10.8f, 1.8f, Paint::Solid(p::kWhite));
  c.Line(7.1f, 10.8f, 11.6f, 5.4f, 1.8f, Paint::Solid(p::kWhite));
  return c;
}

// The lock of a table with a password.
Canvas Lock() {
  Canvas c(16, 20);
  c.StrokeRoundRect(Box{3.5f, 1, 12.5f, 13}, 4.5f, 2, Paint::Solid(Hex(0x8A8F98)));
  c.FillRoundRect(Box{1, 8, 15, 19}, 2.5f, Paint::Vertical(Hex(0xFFD36A), Hex(0xE39A12), 8, 19));
  c.FillCircle(8, 12.5f, 1.6f, Paint::Solid(Hex(0x6B3A18)));
  c.FillRect(Box{7.4f, 12.5f, 8.6f, 16}, Paint::Solid(Hex(0x6B3A18)));
  return c;
}

}  // namespace

const std::vector<Image>& RoomCatalogue() {
  static const std::vector<Image> images = [] {
    std::vector<Image> list = {
        {"Res/Room/LeftPanel.png", LeftPanel},
        {"Res/Room/TitleBand.png", TitleBand},
        {"Res/Room/DeskPanel.png", DeskPanel},
        {"Res/Room/FaceButton.png", FaceButton},
        {"Res/Room/InputField.png", InputField},
        {"Res/Room/SendButton.png", [] { return Button(50, 26, Family{p::kOrangeTop, p::kOrangeBottom, p::kOrangeEdge}); }},
        {"Res/Room/QuickButton.png", [] { return Button(96, 26, Family{p::kOrangeTop, p::kOrangeBottom, p::kOrangeEdge}); }},
        {"Res/Room/RuleButton.png", [] { return Button(96, 26, Family{p::kBlueTop, p::kBlueBottom, p::kBlueEdge}); }},
        {"Res/Room/FacePicker.png", FacePicker},
        {"Res/Room/UserIcon.bmp", UserIcon},
        {"Res/Game/Room/Table.png", [] { return Table(0); }},
        {"Res/Game/Room/TableHover.png", [] { return Table(1); }},
        {"Res/Game/Room/TablePlaying.png", [] { return Table(2); }},
        {"Res/Game/Room/Seat.png", [] { return Seat(false); }},
        {"Res/Game/Room/SeatHover.png", [] { return Seat(true); }},
        {"Res/Game/Room/Ready.png", Ready},
        {"Res/Game/Room/Lock.png", Lock},
    };
    for (int n = 0; n < 20; ++n)
      list.push_back({"GameShow/item/" + std::to_string(n) + ".png", [n] { return AvatarPicture(n); }});
    return list;
  }();
  return images;
}

}  // namespace skin
