// ODMenu: measuring and drawing its items in the classic and the XP look.

#include <algorithm>
#include <optional>

#include "platform/app/CBrush.h"
#include "platform/app/CFont.h"
#include "platform/app/CWinApp.h"
#include "platform/app/CWnd.h"
#include "ui/standard/ODMenu.h"
#include "ui/standard/ODMenuState.h"
#include "ui/util/DcState.h"

using namespace odmenu;

namespace {

// (n + 1) / 2, and 0 for a negative n.
int Half(int n) { return n < 0 ? 0 : (n + 1) / 2; }

// FillRect leaves out the right and bottom edges, so RECT{10, 5, 11, 8} paints one column of three
// pixels; the boxes and the tick below count on that.
void Fill(HDC dc, const RECT& r, COLORREF colour) {
  CBrush brush(colour);
  ::FillRect(dc, &r, brush);
}

void Frame(HDC dc, const RECT& r, COLORREF colour) {
  CBrush brush(colour);
  ::FrameRect(dc, &r, brush);
}

void Edges(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight) {
  CDC::FromHandle(dc)->Draw3dRect(&r, topLeft, bottomRight);
}

// Seven strokes 3 pixels long, so the tick is 7 wide.
void Tick(HDC dc, int left, int top, COLORREF colour) {
  // Each entry is the drop of one stroke below top: the strokes go down from 2 to 4, then up to 0,
  // so with 3 pixels each the tick is also 7 high.
  static const int kStart[7] = {2, 3, 4, 3, 2, 1, 0};
  for (int i = 0; i < 7; ++i) Fill(dc, RECT{left + i, top + kStart[i], left + i + 1, top + kStart[i] + 3}, colour);
}

void RadioDot(HDC dc, int left, int top, COLORREF colour) {
  CBrush brush(colour);
  CPen pen(PS_SOLID, 1, colour);
  // Declared after the brush and pen, so these holders are destroyed before the objects they
  // select.
  ui::SelectedObject selectedBrush(dc, brush), selectedPen(dc, pen);
  ::Ellipse(dc, left, top, left + 6, top + 6);
}

// The image's shape one pixel down-right in COLOR_BTNHIGHLIGHT, then in COLOR_BTNSHADOW;
// dithered over a fill of background first.
void DisabledImage(HDC dc, CImageList& list, int index, int x, int y, bool dither, COLORREF background) {
  Icon icon{list.ExtractIcon(index)};
  ICONINFO info{};
  if (!icon.handle || !GetIconInfo(icon.handle, &info)) return;
  // GetIconInfo hands over two new bitmaps that the caller must delete; attached here, they go
  // with the two CBitmap objects.
  CBitmap colour, mask;
  colour.Attach(info.hbmColor);
  mask.Attach(info.hbmMask);
  int cx = 0, cy = 0;
  ImageList_GetIconSize(list, &cx, &cy);
  // One pixel larger each way than the image, because the highlight copy below is shifted by one.
  if (dither) Fill(dc, RECT{x, y, x + cx + 1, y + cy + 1}, background);
  HDC source = CreateCompatibleDC(nullptr);
  // In an icon's mask a black pixel is an opaque one, so the loop reads the shape from the mask
  // and ignores the image's colours.
  HGDIOBJ previous = SelectObject(source, mask);
  const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
  // The order of passes matters: the shadow copy at the image's own place overwrites most of the
  // highlight, which stays visible as a rim at the lower right.
  for (int pass = 0; pass < 2; ++pass)
    for (int py = 0; py < cy; ++py)
      for (int px = 0; px < cx; ++px)
        if (GetPixel(source, px, py) == RGB(0, 0, 0))
          SetPixel(dc, x + px + (pass ? 0 : 1), y + py + (pass ? 0 : 1), pass ? shadow : highlight);
  // The mask has to leave the DC first: GDI does not delete a bitmap that is still selected, and
  // the CBitmap deletes it at the end.
  SelectObject(source, previous);
  DeleteDC(source);
}

// The text before the first tab on the left, the text after the last tab on the right
// of the rectangle moved left by rightMargin.
void ItemText(HDC dc, const std::u16string& text, RECT r, int rightMargin, COLORREF colour) {
  ui::TextColor ink(dc, colour);
  ui::BkMode mode(dc, TRANSPARENT);
  // For "Open\tCtrl+O" both are 4: "Open" goes left and "Ctrl+O" right. With two tabs the text
  // between them is not drawn; with none the whole text goes left.
  const std::size_t first = text.find(u'\t'), last = text.rfind(u'\t');
  const int before = static_cast<int>(first == std::u16string::npos ? text.size() : first);
  ::DrawTextW(dc, text.c_str(), before, &r, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
  if (last == std::u16string::npos) return;
  r.right -= rightMargin;
  ::DrawTextW(dc, text.c_str() + last + 1, -1, &r, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
}

RECT Offset(RECT r, int dx, int dy) {
  ::OffsetRect(&r, dx, dy);
  return r;
}

}  // namespace

// Runs before an item is drawn, so its spacing s has to agree with the one DrawXp computes. A
// separator gets no width of its own and about half a row: with 15-pixel icons, s = 7 and a system
// menu height of 20 it is max(22 / 2, 20 / 2) = 11.
void ODMenu::MeasureItem(LPMEASUREITEMSTRUCT mis) {
  const auto* item = reinterpret_cast<const ODMenuData*>(mis->itemData);
  const bool xp = XpLook();
  const int s = xp && State().xpExtras ? 7 : 4;
  if (!item || (item->flags & MF_SEPARATOR)) {
    mis->itemWidth = 0;
    mis->itemHeight = static_cast<UINT>(std::max((iconHeight_ + s) / 2, GetSystemMetrics(SM_CYMENU) / 2));
    return;
  }
  CFont font;
  MenuFont(font);
  CWnd* main = AfxGetMainWnd();
  // A program without a main window yet measures on the desktop's DC.
  const HWND window = main && main->GetSafeHwnd() ? main->GetSafeHwnd() : GetDesktopWindow();
  HDC dc = GetDC(window);
  SIZE size{0, 0};
  {
    // Systems above code 1 measure in the menu font; the others keep the DC's own.
    ui::SelectedObject selected(dc, Version() > 1 ? static_cast<HGDIOBJ>(font) : nullptr);
    GetTextExtentPoint32W(dc, item->text.c_str(), static_cast<int>(item->text.size()), &size);
  }
  ReleaseDC(window, dc);
  // In the XP look the extra is exactly where DrawXp starts the text: 16 + 7 + 8 = 31 pixels for
  // 16-pixel icons.
  mis->itemWidth = static_cast<UINT>(size.cx + (xp ? iconWidth_ + s + 8 : 2 * iconWidth_ + 1));
  mis->itemHeight = static_cast<UINT>(std::max(iconHeight_ + s, GetSystemMetrics(SM_CYMENU)));
}

void ODMenu::DrawItem(LPDRAWITEMSTRUCT dis) {
  auto* item = reinterpret_cast<ODMenuData*>(dis->itemData);
  if (!item || !dis->hDC) return;
  // A palette device gets the classic drawing whatever the mode, as the XP look relies on blended
  // colours.
  const bool palette = (GetDeviceCaps(dis->hDC, RASTERCAPS) & RC_PALETTE) != 0;
  if (palette || ActiveDrawMode() == kClassicLook)
    DrawClassic(*dis, *item);
  else
    DrawXp(*dis, *item);
}

// Paints back to front: background, highlight bar, image or tick box, then text. The image column
// keeps the menu colour even when selected, so the boxes around images stay readable.
void ODMenu::DrawClassic(const DRAWITEMSTRUCT& dis, ODMenuData& item) {
  HDC dc = dis.hDC;
  const RECT R = dis.rcItem;
  const int W = iconWidth_, H = iconHeight_;
  const COLORREF bg = GetSysColor(XpThemed() ? COLOR_BTNFACE : COLOR_MENU);
  if (item.flags & MF_SEPARATOR) {
    Fill(dc, R, bg);
    RECT line = R;
    // DrawEdge with BF_TOP draws along the top of its rectangle, so moving the top to the middle
    // centres the line: a row from 40 to 50 has it at 45.
    line.top += (R.bottom - R.top) / 2;
    DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
    return;
  }
  const bool selected = (dis.itemState & ODS_SELECTED) != 0, checked = (dis.itemState & ODS_CHECKED) != 0;
  const bool disabled = (dis.itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
  const bool highlight = selected && (!disabled || State().highlightDisabledClassic);
  int index = -1;
  CImageList* image = ImageOf(item, &index);
  // An item's image takes precedence over a check image, and the drawn tick is the last resort.
  // While checkImages_ is null, a checked item without an image always gets the tick.
  const bool checkImage =
      checked && !image && checkImages_ && ((selected && selectedCheckId_ > 0) || unselectedCheckId_ > 0);
  const bool tick = checked && !image && !checkImage;
  Fill(dc, R, bg);
  // With something in the image column the bar starts at W + 5, 21 for 16-pixel icons; otherwise
  // it covers the whole row.
  if (highlight) Fill(dc, RECT{image || checkImage || tick ? R.left + W + 5 : R.left, R.top, R.right, R.bottom},
                      GetSysColor(COLOR_HIGHLIGHT));
  const COLORREF lightEdge = GetSysColor(COLOR_BTNHIGHLIGHT), darkEdge = GetSysColor(COLOR_BTNSHADOW);
  // Centres the box in the row: 23 high with H = 15 gives (23 - 15 - 4) / 2 = 2, so the image
  // spans 4 to 19. A row too low for the box gives 0 instead of a negative offset.
  const int dy = std::max(0, (static_cast<int>(R.bottom - R.top) - H - 4) / 2);
  if (image || checkImage) {
    const RECT box{R.left + 1, R.top + dy + 1, R.left + W + 3, R.top + dy + H + 3};
    Frame(dc, box, bg);
    if (selected && !disabled) {
      Fill(dc, box, bg);
      // Light above and dark below looks raised; swapping the two for a checked item makes it look
      // sunken.
      if (Version() > 1) Edges(dc, box, checked ? darkEdge : lightEdge, checked ? lightEdge : darkEdge);
    } else if (checked) {
      Fill(dc, box, LightenColor(bg, 0.6));
      Edges(dc, box, darkEdge, lightEdge);
    }
    const POINT at{R.left + 2, R.top + dy + 2};
    if (checkImage)
      checkImages_->Draw(CDC::FromHandle(dc), selected ? 1 : 0, at, ILD_TRANSPARENT);
    else if (disabled)
      DisabledImage(dc, *image, index, at.x, at.y, ditherDisabled_, bg);
    else
      image->Draw(CDC::FromHandle(dc), index, at, ILD_TRANSPARENT);
  } else if (tick) {
    RECT box{R.left + 1, R.top + dy + 2, R.left + W + 1, R.top + dy + H + 2};
    Fill(dc, box, selected ? bg : LightenColor(bg, 0.6));
    if (Version() > 1) DrawEdge(dc, &box, BDR_SUNKENOUTER, BF_RECT);
    if (item.flags & MF_RADIOCHECK)
      RadioDot(dc, box.left + 5, box.top + 4, GetSysColor(COLOR_MENUTEXT));
    else
      Tick(dc, box.left + 4, box.top + 4, GetSysColor(COLOR_MENUTEXT));
  }
  const RECT text{R.left + W + 9, R.top - 1, R.right, R.bottom - 1};
  if (disabled && !selected) {
    // The light copy one pixel down-right must come first, so that the grey text covers it and
    // leaves the embossed rim.
    ItemText(dc, item.text, Offset(text, 1, 1), W, lightEdge);
    ItemText(dc, item.text, text, W, GetSysColor(COLOR_GRAYTEXT));
  } else if (disabled) {
    ItemText(dc, item.text, text, W, bg);
  } else {
    ItemText(dc, item.text, text, W, GetSysColor(highlight ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
  }
}

// Lays the row out as an image column of c pixels and the text from c + 8 on. With 16-pixel icons
// and xpExtras, c is 23. A disabled item or separator goes through the off-screen DC, which has to
// be filled in full before anything else is drawn.
void ODMenu::DrawXp(const DRAWITEMSTRUCT& dis, ODMenuData& item) {
  const RECT R = dis.rcItem;
  const int W = iconWidth_, H = iconHeight_;
  const int s = State().xpExtras ? 7 : 4, c = s + W;
  const COLORREF back = GetSysColor(COLOR_WINDOW), column = GetSysColor(COLOR_BTNFACE);
  const COLORREF frame = GetSysColor(COLOR_HIGHLIGHT), selection = LightenColor(frame, XpThemed() ? 0.7 : 0.85);
  const bool selected = (dis.itemState & ODS_SELECTED) != 0, checked = (dis.itemState & ODS_CHECKED) != 0;
  const bool disabled = (dis.itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
  const bool highlight = selected && (!disabled || State().highlightDisabledXp);
  // A disabled item is drawn off screen with the menu font, in one copy.
  CFont font;
  // The order of font, offscreen and menuFont matters: they are destroyed in reverse, so the font
  // selection ends while the off-screen DC still exists, and the font itself goes last. The early
  // return for separators relies on this too.
  std::optional<ODMenuMemDC> offscreen;
  std::optional<ui::SelectedObject> menuFont;
  HDC dc = dis.hDC;
  if (disabled) {
    offscreen.emplace(CDC::FromHandle(dis.hDC), &R);
    dc = offscreen->GetSafeHdc();
    menuFont.emplace(dc, static_cast<HGDIOBJ>(*MenuFont(font)));
  }
  const RECT col{R.left, R.top, R.left + c, R.bottom};
  if (item.flags & MF_SEPARATOR) {
    Fill(dc, R, back);
    RECT line{R.left + c + s, R.top + (R.bottom - R.top) / 2, R.right, R.bottom};
    DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
    Fill(dc, col, column);
    Frame(dc, col, column);
    return;
  }
  if (highlight) {
    // The selection covers the image column as well, unlike the classic bar; the grey column is
    // painted just for rows without it.
    Fill(dc, R, selection);
    Frame(dc, R, frame);
  } else {
    Fill(dc, R, back);
    Frame(dc, R, back);
    Fill(dc, col, column);
    Frame(dc, col, column);
  }
  int index = -1;
  CImageList* image = ImageOf(item, &index);
  const auto& commands = State().commands;
  // Gives 0 for a position outside the list, so looking two entries ahead near its end reads
  // nothing out of bounds.
  const auto commandAt = [&](int i) { return i >= 0 && i < static_cast<int>(commands.size()) ? commands[static_cast<std::size_t>(i)] : 0u; };
  // True when the shared list holds the command's image followed by its light and shadow copies,
  // at index, index + 1 and index + 2. An item with its own image list has no such copies and is
  // drawn from the single image.
  const bool three = image == &State().shared && State().xpExtras && commandAt(index + 1) == item.id &&
                     commandAt(index + 2) == item.id;
  // Half rounds up: with c - W = 7 the image starts 4 pixels in. A row lower than the image starts
  // it at the top edge.
  const int x = R.left + Half(c - W), y = R.top + Half(static_cast<int>(R.bottom - R.top) - H);
  CDC* target = CDC::FromHandle(dc);
  if (image) {
    if (disabled) {
      DisabledImage(dc, *image, index, x, y, ditherDisabled_, highlight ? selection : column);
    } else if (checked && !highlight) {
      const RECT box{R.left + 1, R.top + 1, R.left + c - 1, R.bottom - 1};
      Fill(dc, box, LightenColor(frame, 0.85));
      Frame(dc, box, frame);
      image->Draw(target, index, POINT{x - 1, y - 1}, ILD_TRANSPARENT);
    } else if (highlight && three) {
      // The shadow goes first and the image over it, two pixels up-left of it, which makes the
      // image seem to lift off the selection.
      image->Draw(target, index + 2, POINT{x + 1, y + 1}, ILD_TRANSPARENT);
      image->Draw(target, index, POINT{x - 1, y - 1}, ILD_TRANSPARENT);
    } else {
      // At rest the light copy is shown where there is one, and the full image appears on
      // selection.
      image->Draw(target, three ? index + 1 : index, POINT{x, y}, ILD_TRANSPARENT);
    }
  } else if (checked) {
    // The check box is 16 pixels square whatever the icon size; in a 23-pixel column it starts at
    // Half(7) = 4.
    const int left = R.left + Half(c - 16), top = R.top + Half(static_cast<int>(R.bottom - R.top) - 16);
    const RECT box{left, top, left + 16, top + 16};
    Fill(dc, box, LightenColor(frame, 0.85));
    Frame(dc, box, frame);
    if (item.flags & MF_RADIOCHECK)
      RadioDot(dc, left + 5, top + 4, GetSysColor(COLOR_MENUTEXT));
    else
      Tick(dc, left + 5, top + 4, GetSysColor(COLOR_MENUTEXT));
  }
  COLORREF ink = GetSysColor(COLOR_MENUTEXT);
  if (disabled) {
    ink = GetSysColor(COLOR_GRAYTEXT);
    // Lightens the grey further without a theme: a colour byte of 128 becomes 128 + 0.4 x 127,
    // about 179.
    if (!XpThemed() && !selected) ink = LightenColor(ink, 0.4);
  }
  ItemText(dc, item.text, RECT{R.left + c + 8, R.top - 1, R.right, R.bottom - 1}, W, ink);
}
