/*
 * Composes the tooltip of one item in a memory bitmap and hands it to the layered window in one
 * step. The window must exist first: its OnInitDialog loads the background picture and the fonts
 * that SetItem draws with. SetItem measures the texts, derives the window's height from them,
 * resizes the window, and then paints picture, name, description and validity. Nothing is
 * repainted between items, so an item whose data changes under the same pointer keeps its old
 * drawing.
 */
#include "services/shop/CStoreTipDlg.h"

#include <algorithm>

#include "lobby/core/LobbyTemplates.h"
#include "ui/core/MemoryDIB.h"
#include "ui/core/ScriptNode.h"
#include "ui/res/ImageDraw.h"
#include "ui/res/ResMgr.h"
#include "ui/util/DcState.h"
#include "ui/util/Drawing.h"

namespace {

// These serve twice: as the picture's fixed bands and as the margins of the text area.
constexpr int kTop = 38;
constexpr int kBottom = 12;
constexpr int kSide = 18;

}  // namespace

CStoreTipDlg::CStoreTipDlg(CWnd* owner) : CPictureDlg(LobbyTemplate::kItemTip, owner) {}

CStoreTipDlg::~CStoreTipDlg() {
  if (GetSafeHwnd()) DestroyWindow();
}

bool CStoreTipDlg::CreateTip(CWnd* owner) { return GetSafeHwnd() || Create(LobbyTemplate::kItemTip, owner); }

BOOL CStoreTipDlg::OnInitDialog() {
  CPictureDlg::OnInitDialog();
  // The layered-window operations are the platform layer's own; nothing is looked up by
  // a module's file name.
  SetWindowLongA(m_hWnd, GWL_EXSTYLE, GetWindowLongA(m_hWnd, GWL_EXSTYLE) | WS_EX_LAYERED);
  // A disabled window gets no mouse or keyboard input.
  EnableWindow(FALSE);
  const ui::ScriptNode node = ui::ScriptNode::AtPath(MTS::_String("UIRes[商城提示窗]"));
  Load(m_hWnd, node.Var(), node.Base());
  CFontManager& fonts = CResMgr::GetInstance().GetFontManager();
  bodyFont_ = fonts.GetFont(1);
  titleFont_ = fonts.GetFont(11);
  return TRUE;
}

MTS::_String CStoreTipDlg::ValidityText(const VFPropInfo& item) {
  if (item.ValidTime.IsEmpty()) return MTS::_String();
  // With a dayCount, ValidTime is read as a number of days: "30" becomes "有效期： 30天" after the
  // leading blanks. Otherwise it is shown unchanged as the closing date.
  return item.dayCount ? MTS::_String("   有效期： ") + item.ValidTime + "天" : MTS::_String("截止日期： ") + item.ValidTime;
}

void CStoreTipDlg::SetItem(const VFPropInfo* item) {
  if (!GetSafeHwnd()) return;
  if (item == item_) {
    ShowWindow(SW_SHOWNOACTIVATE);
    return;
  }
  item_ = item;
  if (!image_ || !item) return;
  const int w = image_->GetWidth(), h = image_->GetHeight();
  CUIFont* fallback = CResMgr::GetInstance().GetFontManager().GetDefaultFont();
  const HFONT body = (bodyFont_ ? bodyFont_ : fallback)->GetHFont();
  const HFONT title = (titleFont_ ? titleFont_ : fallback)->GetHFont();
  HDC screen = ::GetDC(nullptr);
  // Measuring first: the description word-wrapped, then the validity on one line.
  CMemoryDIB measure;
  // One pixel is enough: DT_CALCRECT only computes the rectangle and draws nothing.
  measure.Create(screen, 1, 1);
  const MTS::_String validity = ValidityText(*item);
  RECT text{kSide, kTop, w - kSide, h - kBottom};
  RECT valid{};
  int b = kTop;
  {
    ui::SelectedObject font(measure.GetDC(), body);
    DrawTextA(measure.GetDC(), item->Commentary.GetString(), item->Commentary.GetLength(), &text,
              DT_WORDBREAK | DT_CALCRECT);
    // The text starts at kTop, so an empty description leaves b there and the height comes out as
    // the two bands alone.
    b = std::max<int>(text.bottom, kTop);
    if (!validity.IsEmpty()) {
      valid = RECT{kSide, b, w - kSide, h - kBottom};
      DrawTextA(measure.GetDC(), validity.GetString(), validity.GetLength(), &valid, DT_SINGLELINE | DT_CALCRECT);
      b = valid.bottom;
    }
  }
  // A picture too low for its top and bottom bands is drawn whole, at its own size.
  const bool whole = h < kTop + kBottom;
  // t is the height between the bands. With a picture 100 high and text ending at 98, t is 60 and
  // the window 110 high. For a whole picture, kTop + t comes to h - kBottom.
  const int t = whole ? h - kTop - kBottom : b - kTop;
  const int height = whole ? h : t + kTop + kBottom;
  SetWindowPos(nullptr, 0, 0, w, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  CMemoryDIB canvas;
  if (canvas.Create(screen, w, height)) {
    HDC dc = canvas.GetDC();
    const int middle = h - kTop - kBottom;
    if (whole) {
      ui::DrawImage(dc, image_, 0, 0);
    } else {
      ui::DrawImage(dc, image_, 0, 0, w, kTop, 0, 0, w, kTop);
      // The middle rows stretched when the text is taller, else the first t rows taken.
      if (t > 0 && middle > 0) {
        // For the picture 100 high the middle has 50 rows: t of 60 stretches them, t of 30 takes
        // the first 30.
        if (middle < t) ui::DrawImage(dc, image_, 0, kTop, w, t, 0, kTop, w, middle);
        else ui::DrawImage(dc, image_, 0, kTop, w, t, 0, kTop, w, t);
      }
      // The lower band always comes from the picture's last rows, wherever the text made the
      // middle end.
      ui::DrawImage(dc, image_, 0, kTop + t, w, kBottom, 0, h - kBottom, w, kBottom);
    }
    ui::BkMode mode(dc, TRANSPARENT);
    {
      ui::SelectedObject font(dc, title);
      ui::TextColor color(dc, 0xFFFFFF);
      RECT name{16, 13, 163, 28};
      DrawAlphaText(dc, item->Name.GetString(), item->Name.GetLength(), &name, DT_SINGLELINE);
    }
    ui::SelectedObject font(dc, body);
    {
      ui::TextColor color(dc, 0xFFFFFF);
      RECT about{kSide, kTop, w - kSide, kTop + t};
      DrawAlphaText(dc, item->Commentary.GetString(), item->Commentary.GetLength(), &about, DT_WORDBREAK);
    }
    if (!validity.IsEmpty()) {
      // A term in days is red, a closing date white.
      ui::TextColor color(dc, item->dayCount ? RGB(255, 0, 0) : 0xFFFFFF);
      DrawAlphaText(dc, validity.GetString(), validity.GetLength(), &valid, DT_SINGLELINE);
    }
    SIZE size{w, height};
    POINT origin{0, 0};
    // The constant alpha of 255 changes nothing, so each pixel's own alpha decides.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // No position is given, so the window stays where the shop put it.
    UpdateLayeredWindow(m_hWnd, screen, nullptr, &size, dc, &origin, 0, &blend, ULW_ALPHA);
  }
  ::ReleaseDC(nullptr, screen);
}
