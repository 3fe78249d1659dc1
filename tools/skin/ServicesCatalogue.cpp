// The images of the hall's service pages: the bank's cards, tabs, field frames and safe,
// the bag's places and the tooltip's picture, the items' pictures; drawn in the main
// window's palette (the right-hand pages are 744 x 398).

#include "ServicesCatalogue.h"

#include <string>

#include "Palette.h"
#include "Recipes.h"

namespace skin {

namespace p = palette;

namespace {

const Rgba kCardLine = p::kCardLine;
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

// A place of the bag: two cells (normal, hover) of a recessed rounded square.
Canvas BagSlot(int size) {
  return Strip(size, size, {State::Normal, State::Hover}, [&](Canvas& c, const Box& box, State s) {
    const Box face = box.Inset(3);
    const bool hover = s == State::Hover;
    c.FillRoundRect(face, 8, Paint::Solid(hover ? p::kOrangeTop : Hex(0xC9D8EA)));
    c.FillRoundRect(face.Inset(1), 7, Paint::Vertical(hover ? Hex(0xFFF7E8) : Hex(0xF4F8FD), hover ? Hex(0xFFE9C4) : Hex(0xE3ECF7),
                                                   face.top, face.bottom));
    c.StrokeRoundRect(face.Inset(4), 5, 1, Paint::Solid(Faded(p::kWhite, 0.8f)));
  });
}

// The bag tooltip's picture: a dark blue card with a soft edge, translucent at its rim.
Canvas TipCard(int w, int h) {
  Canvas c(w, h);
  c.FillRoundRect(Box{0, 0, float(w), float(h)}, 8, Paint::Solid(Hex(0x0B1D36, 0.35f)));
  c.FillRoundRect(Box{2, 2, float(w - 2), float(h - 2)}, 7, Paint::Solid(Hex(0x4A7FC0)));
  c.FillRoundRect(Box{3, 3, float(w - 3), float(h - 3)}, 6, Paint::Vertical(Hex(0x1F3D66, 0.96f), Hex(0x142A48, 0.96f), 3, float(h)));
  return c;
}

// An item's picture: a rounded tile of the item's colour with its sign on it.
struct ItemLook {
  int id;
  const char* sign;
  unsigned top, bottom;
};
constexpr ItemLook kItems[] = {
    {1, "喇", 0xFFB04A, 0xF07A12}, {2, "双", 0x62A8F2, 0x2E75CF}, {3, "护", 0x6FD36A, 0x2FA33A},
    {4, "名", 0xB78CF0, 0x7A4FCB}, {6, "金", 0xFFD25A, 0xE0A100}, {16, "仙", 0xFF8FB8, 0xE0457E},
    {17, "侠", 0x7FD0E0, 0x2E93AE}, {50, "章", 0xE6C07A, 0xB0823A},
};

Canvas ItemPicture(const ItemLook& look, int size) {
  Canvas c(size, size);
  const float s = float(size), r = s * 0.2f;
  c.FillRoundRect(Box{1, 2, s - 1, s}, r, Paint::Solid(kShadow));
  c.FillRoundRect(Box{1, 1, s - 1, s - 2}, r, Paint::Vertical(Hex(look.top), Hex(look.bottom), 1, s - 2));
  c.FillRoundRect(Box{s * 0.12f, s * 0.08f, s * 0.88f, s * 0.42f}, r * 0.8f, Paint::Solid(Hex(0xFFFFFF, 0.22f)));
  c.Text(look.sign, Box{0, 1, s, s - 1}, int(s * 0.55f), true, Hex(0x000000, 0.25f), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  c.Text(look.sign, Box{0, 0, s, s - 2}, int(s * 0.55f), true, p::kWhite, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  return c;
}

// A light dialog frame of that width, in the three pieces of a CFixedDialog.
Canvas FramePiece(int width, int which) {
  constexpr int kH = 80;
  const Canvas frame = DialogFrame(width, kH, 6, p::kBody, p::kBodyLine);
  switch (which) {
    case 0: return Cut(frame, 0, 0, width, frame::kTitle);
    case 1: return Cut(frame, 0, frame::kTitle + 8, width, 8);
    default: return Cut(frame, 0, kH - frame::kBottom, width, frame::kBottom);
  }
}

Canvas ButtonStrip(int w, int h, const Family& family) {
  return Strip(w, h, {State::Normal, State::Hover, State::Pressed, State::Disabled},
               [&](Canvas& c, const Box& box, State s) { ButtonFace(c, Box{0, 0, box.right, box.bottom - 1}, 5, family, s); });
}

// A shop cell: a white card with a pale band under the picture.
Canvas ShopCell(int w, int h, bool selected) {
  Canvas c(w, h);
  if (selected) {
    c.StrokeRoundRect(Box{1, 1, float(w - 1), float(h - 1)}, 8, 2.5f, Paint::Solid(p::kAccent));
    return c;
  }
  c.FillRoundRect(Box{0, 1, float(w), float(h)}, 8, Paint::Solid(kShadow));
  c.FillRoundRect(Box{0, 0, float(w), float(h - 1)}, 8, Paint::Solid(kCardLine));
  c.FillRoundRect(Box{1, 1, float(w - 1), float(h - 2)}, 7, Paint::Solid(p::kWhite));
  c.FillRoundRect(Box{14, 6, float(w - 14), 92}, 6, Paint::Vertical(Hex(0xF4F8FD), Hex(0xE6EEF8), 6, 92));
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
      {"Res/Bag/panel.png", [] { return FormCard(492, 264); }},
      {"Res/Bag/slot.png", [] { return BagSlot(76); }},
      {"Res/Tip/bag.png", [] { return TipCard(300, 104); }},
      // The item shop and its purchase dialog.
      {"Res/itemshop/top.png", [] { return FramePiece(700, 0); }},
      {"Res/itemshop/mid.png", [] { return FramePiece(700, 1); }},
      {"Res/itemshop/bottom.png", [] { return FramePiece(700, 2); }},
      {"Res/itemshop/buytop.png", [] { return FramePiece(320, 0); }},
      {"Res/itemshop/buymid.png", [] { return FramePiece(320, 1); }},
      {"Res/itemshop/buybottom.png", [] { return FramePiece(320, 2); }},
      {"Res/itemshop/tab.png", [] { return TabStrip(96, 32); }},
      {"Res/UserInfo/tab.png", [] { return TabStrip(88, 28); }},
      {"Res/itemshop/itemback.png", [] { return ShopCell(116, 168, false); }},
      {"Res/itemshop/itemback_selected.png", [] { return ShopCell(116, 168, true); }},
      {"Res/itemshop/buy.png", [] { return ButtonStrip(60, 22, Family{p::kOrangeTop, p::kOrangeBottom, p::kOrangeEdge}); }},
      {"Res/itemshop/small.png", [] { return ButtonStrip(28, 24, Family{p::kBlueTop, p::kBlueBottom, p::kBlueEdge}); }},
      {"Res/itemshop/showcase.png", [] { return FormCard(176, 200); }},
      {"Res/itemshop/jump.png", [] { return FieldFrame(52, 24); }},
      {"Res/itemshop/tip.png", [] { return TipCard(220, 120); }},
  };
  static const std::vector<Image> all = [] {
    std::vector<Image> list = images;
    // The items of the demo hall's catalogue: the bag's and the buy dialog's icon (48)
    // and the shop's big icon (80).
    for (const ItemLook& look : kItems) {
      const std::string id = std::to_string(look.id);
      list.push_back({"Res/Prop/" + id + ".png", [look] { return ItemPicture(look, 48); }});
      list.push_back({"Res/Prop/bigicon/" + id + ".png", [look] { return ItemPicture(look, 80); }});
    }
    return list;
  }();
  return all;
}

}  // namespace skin
