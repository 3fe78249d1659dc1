// The images of the lobby's own windows: the notices (message box and wait notice), whose
// dark body carries their pale yellow text, and their buttons. The log-in dialog's images
// are in LoginCatalogue.cpp.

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

}  // namespace

const std::vector<Image>& LobbyCatalogue() {
  static const std::vector<Image> images = {
      // The notices' frame (CFixedDialog, three pieces) and buttons.
      {"Res/UI/Notice/Top.png", [] { return NoticePiece(0); }},
      {"Res/UI/Notice/Middle.png", [] { return NoticePiece(1); }},
      {"Res/UI/Notice/Bottom.png", [] { return NoticePiece(2); }},
      {"Res/UI/Notice/Ok.png", [] { return NoticeButton(Family{p::kOrangeTop, p::kOrangeBottom, p::kOrangeEdge}); }},
      {"Res/UI/Notice/Cancel.png", [] { return NoticeButton(Family{p::kBlueTop, p::kBlueBottom, p::kBlueEdge}); }},
  };
  return images;
}

}  // namespace skin
