// The images of the main window's small dialogs: the loudspeaker's frame (three pieces
// whose outside corners are transparent, since that dialog cuts its window to the frame's
// opaque pixels) and the frames behind the edit fields of the dialogs.

#include "Catalogue.h"
#include "Palette.h"
#include "Recipes.h"

namespace skin {

namespace p = palette;

namespace {

// The usual dialog width; the loudspeaker dialog's height.
constexpr int kWidth = 420;
constexpr int kHeight = 230;

const Canvas& LoudspeakerFrame() {
  static const Canvas frame = [] {
    Canvas c = DialogFrame(kWidth, kHeight, 7, p::kBody, p::kBodyLine);
    ClearKeyColour(c);
    return c;
  }();
  return frame;
}

Canvas FramePiece(int which) {
  const Canvas& frame = LoudspeakerFrame();
  switch (which) {
    case 0: return Cut(frame, 0, 0, kWidth, frame::kTitle);
    case 1: return Cut(frame, 0, frame::kTitle + 40, kWidth, 8);
    default: return Cut(frame, 0, kHeight - frame::kBottom, kWidth, frame::kBottom);
  }
}

// One pixel of grey line around a white field, with a faint inner shadow along the top:
// a one-line field (204 x 24) or the loudspeaker's text (364 x 82).
Canvas FieldFrame(int kW, int kH) {
  Canvas c(kW, kH);
  const float w = static_cast<float>(kW), h = static_cast<float>(kH);
  c.FillRect(Box{0, 0, w, h}, Paint::Solid(Hex(0xA9B8CC)));
  c.FillRect(Box{1, 1, w - 1, h - 1}, Paint::Solid(p::kWhite));
  c.FillRect(Box{1, 1, w - 1, 2}, Paint::Solid(Hex(0xE4EAF2)));
  return c;
}

}  // namespace

const std::vector<Image>& ShellDialogsCatalogue() {
  static const std::vector<Image> images = {
      {"Res/UI/Shell/Top.png", [] { return FramePiece(0); }},
      {"Res/UI/Shell/Middle.png", [] { return FramePiece(1); }},
      {"Res/UI/Shell/Bottom.png", [] { return FramePiece(2); }},
      {"Res/UI/Shell/Field.png", [] { return FieldFrame(204, 24); }},
      {"Res/UI/Shell/TextArea.png", [] { return FieldFrame(364, 82); }},
  };
  return images;
}

}  // namespace skin
