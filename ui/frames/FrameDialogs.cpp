/*
 * Loads the skin images of two framed dialogs from a script node and paints them as the frame.
 * Each Load runs the base load first, then fetches the images, and calls RebuildBackground only
 * once they are set. Each DrawFrame lets the base draw first and lays its images over that, taking
 * a missing image as zero wide and high.
 */
#include "ui/core/ScriptKeys.h"
#include "ui/frames/FixedDialog.h"
#include "ui/frames/VarDialog.h"
#include "ui/res/ImageDraw.h"
#include "ui/res/ResourceKeys.h"

namespace {

// The whole image stretched into (x, y, w, h); nothing when w or h is not positive.
void Stretch(HDC dc, const CTImage* image, int x, int y, int w, int h) {
  if (!image || w <= 0 || h <= 0) return;
  ui::DrawImage(dc, image, x, y, w, h, 0, 0, image->GetWidth(), image->GetHeight());
}

int WidthOf(const CTImage* image) { return image ? image->GetWidth() : 0; }
int HeightOf(const CTImage* image) { return image ? image->GetHeight() : 0; }

}  // namespace

bool CVarDialog::Load(HWND host, VField::VFVarBase* node, void* base) {
  if (IsLoaded() && mgr_.GetRoot()) return true;
  if (!CBaseDialog::Load(host, node, base)) return false;
  // The names stand in the order of the enum Piece, because DrawFrame picks pieces_ by those
  // values.
  static const char* const kKeys[9] = {"TLImage", "TMImage", "TRImage", "MLImage", "MMImage",
                                       "MRImage", "BLImage", "BMImage", "BRImage"};
  const ui::ScriptNode n(node, base);
  for (int i = 0; i < 9; ++i) pieces_[i] = CResMgr::GetInstance().GetImage(n.Text(kKeys[i]));
  RebuildBackground();
  return true;
}

void CVarDialog::DrawFrame(CDC* frameDc, const RECT& client) {
  CBaseDialog::DrawFrame(frameDc, client);
  if (!frameDc) return;
  HDC dc = frameDc->GetSafeHdc();
  const int W = client.right - client.left, H = client.bottom - client.top;
  CTImage* const* p = pieces_;
  const int a = WidthOf(p[kTL]), b = HeightOf(p[kTL]);
  ui::DrawImage(dc, p[kTL], 0, 0);
  // With W 400, a left corner 20 wide and a right one 30 wide, c is 370 and the top edge fills 20
  // to 370. Without a right corner c is 0, so Stretch gets no positive width and skips the edge.
  const int c = p[kTR] ? W - WidthOf(p[kTR]) : 0;
  ui::DrawImage(dc, p[kTR], W - WidthOf(p[kTR]), 0);
  Stretch(dc, p[kTM], a, 0, c - a, b);
  const int d = p[kBL] ? H - HeightOf(p[kBL]) : 0, e = WidthOf(p[kBL]);
  ui::DrawImage(dc, p[kBL], 0, H - HeightOf(p[kBL]));
  const int f = p[kBR] ? W - WidthOf(p[kBR]) : 0;
  ui::DrawImage(dc, p[kBR], W - WidthOf(p[kBR]), H - HeightOf(p[kBR]));
  Stretch(dc, p[kBM], e, d, f - e, H - d);
  // Both side edges and the centre run from b down to d, so a missing bottom-left corner (d is 0)
  // leaves all three undrawn.
  Stretch(dc, p[kML], 0, b, WidthOf(p[kML]), d - b);
  const int h = p[kMR] ? W - WidthOf(p[kMR]) : 0;
  Stretch(dc, p[kMR], W - WidthOf(p[kMR]), b, WidthOf(p[kMR]), d - b);
  const int g = WidthOf(p[kML]);
  Stretch(dc, p[kMM], g, b, h - g, d - b);
}

bool CFixedDialog::Load(HWND host, VField::VFVarBase* node, void* base) {
  if (IsLoaded() && mgr_.GetRoot()) return true;
  if (!CBaseDialog::Load(host, node, base)) return false;
  static const ui::KeyTable<CFixedDialog> keys{
      ui::ImageKey("TopImage", &CFixedDialog::top_),
      ui::ImageKey("MidImage", &CFixedDialog::middle_),
      ui::ImageKey("BottomImage", &CFixedDialog::bottom_),
  };
  keys.Read(*this, ui::ScriptNode(node, base));
  RebuildBackground();
  return true;
}

void CFixedDialog::DrawFrame(CDC* frameDc, const RECT& client) {
  CBaseDialog::DrawFrame(frameDc, client);
  if (!frameDc) return;
  HDC dc = frameDc->GetSafeHdc();
  const int W = client.right - client.left, H = client.bottom - client.top;
  const int a = HeightOf(top_);
  Stretch(dc, top_, 0, 0, W, a);
  // No bottom image makes b 0 and so drops the middle too. With H 300, a top of 40 and a bottom of
  // 50, the middle covers 40 to 250.
  const int b = bottom_ ? H - HeightOf(bottom_) : 0;
  Stretch(dc, bottom_, 0, b, W, HeightOf(bottom_));
  Stretch(dc, middle_, 0, a, W, b - a);
}
