// Text output, DrawTextA, extents and metrics.

#include <cstring>
#include <optional>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/HandleTable.h"
#include "platform/gdi/TextLayout.h"
#include "platform/kernel/Charset.h"

using platform::gdi::DeviceContext;
using platform::gdi::FontFace;
using platform::gdi::Glyph;
using platform::gdi::HandleTable;
using platform::gdi::PixelOf;
using platform::gdi::TextChar;
using platform::gdi::TextLayout;
using platform::gdi::TextLine;
using platform::gdi::View32;

namespace {

// The shared pointer keeps the device context alive until the calling function returns, whatever
// happens to the handle meanwhile. Callers test it for null before they use it.
std::shared_ptr<DeviceContext> Dc(HDC dc) { return HandleTable::Instance().GetDC(dc); }

// Rectangles that do not overlap give an inverted result: x ranges 0..10 and 20..30 yield left 20,
// right 10. DrawLine therefore compares the edges before it writes glyph or bar pixels.
RECT Intersect(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// Draws one line of characters with its top-left at (x, y) (logical), in the text colour,
// inside clip (logical) when given. Glyphs, underlines and prefix marks write alpha 0.
void DrawLine(DeviceContext& dc, const TextLine& line, int x, int y, const std::optional<RECT>& clip) {
  const DeviceContext::State& s = dc.Current();
  FontFace& face = s.font.object->Face();
  const LOGFONTA& lf = s.font.object->LogFont();
  const platform::gdi::FontMetrics& m = face.Metrics();
  const int ox = dc.OffsetX();
  const int oy = dc.OffsetY();
  // Surface row of the baseline, from which glyph tops are measured upwards. With y 10, offset 5
  // and ascent 12 it is row 27, and a glyph whose top is 9 starts at row 18.
  const int baseline = y + oy + m.ascent;
  const std::uint32_t color = PixelOf(s.textColor);

  // The background goes down first, or it would cover the glyphs. This box stays in logical
  // coordinates, whereas the rectangles collected below already include ox and oy.
  if (s.bkMode == OPAQUE) {
    RECT box{x, y, x + line.width, y + m.height};
    if (clip) box = Intersect(box, *clip);
    dc.FillRect(box, PixelOf(s.bkColor));
  }

  struct Placed {
    const Glyph* glyph;
    RECT rect;  // surface coordinates
  };
  // Glyphs and bars are collected first so that one Paint call can cover the union of their
  // rectangles.
  std::vector<Placed> placed;
  std::vector<RECT> bars;  // underlines, surface coordinates
  RECT bounds{0, 0, 0, 0};
  bool any = false;
  auto grow = [&](const RECT& r) {
    bounds = any ? RECT{std::min(bounds.left, r.left), std::min(bounds.top, r.top), std::max(bounds.right, r.right),
                        std::max(bounds.bottom, r.bottom)}
                 : r;
    any = true;
  };
  for (std::size_t i = 0; i < line.chars.size(); ++i) {
    const TextChar& c = line.chars[i];
    const int px = x + ox + line.x[i];
    // The advance comes from the stored positions, with the line width closing the last character:
    // positions 0, 7, 14 and width 20 give 7, 7 and 6.
    const int advance = (i + 1 < line.chars.size() ? line.x[i + 1] : line.width) - line.x[i];
    if (!c.lineBreak && !(c.code == '\t')) {
      const Glyph& g = face.GetGlyph(c.code);
      if (g.width > 0 && g.height > 0) {
        const RECT r{px + g.left, baseline - g.top, px + g.left + g.width, baseline - g.top + g.height};
        // Only the address of the glyph is kept, so it has to stay valid through the later
        // GetGlyph calls and until Paint returns.
        placed.push_back(Placed{&g, r});
        grow(r);
      }
    }
    // This stands outside the glyph test, so a prefixed space or tab still gets its bar although
    // it has no visible glyph.
    if (c.prefixed && advance > 0) {
      const RECT r{px, baseline + m.underlineOffset, px + advance, baseline + m.underlineOffset + m.underlineThickness};
      bars.push_back(r);
      grow(r);
    }
  }
  if (line.width > 0 && lf.lfUnderline) {
    const RECT r{x + ox, baseline + m.underlineOffset, x + ox + line.width, baseline + m.underlineOffset + m.underlineThickness};
    bars.push_back(r);
    grow(r);
  }
  if (line.width > 0 && lf.lfStrikeOut) {
    // The strike-out sits a third of the ascent above the baseline (4 rows for an ascent of 12)
    // and borrows the underline's thickness.
    const int row = baseline - m.ascent / 3;
    const RECT r{x + ox, row, x + ox + line.width, row + m.underlineThickness};
    bars.push_back(r);
    grow(r);
  }
  if (!any) return;
  // The clip is logical and bounds is in surface coordinates, so the clip is shifted by the
  // offsets before the two are compared.
  if (clip) bounds = Intersect(bounds, RECT{clip->left + ox, clip->top + oy, clip->right + ox, clip->bottom + oy});
  if (bounds.right <= bounds.left || bounds.bottom <= bounds.top) return;
  dc.Paint(bounds, [&](const View32& view, const RECT& piece) {
    for (const Placed& p : placed) {
      const RECT r = Intersect(p.rect, piece);
      if (r.right <= r.left || r.bottom <= r.top) continue;
      // The last offsets skip the part of the coverage that the piece cuts away: a glyph starting
      // at column 10 in a piece starting at 13 is read from its column 3. The row pitch remains
      // the full glyph width.
      platform::gdi::CoveragePixels(view, r, p.glyph->coverage.data(), p.glyph->width, r.left - p.rect.left,
                                    r.top - p.rect.top, color);
    }
    for (const RECT& bar : bars) {
      const RECT r = Intersect(bar, piece);
      if (r.right > r.left && r.bottom > r.top) platform::gdi::FillPixels(view, r, color);
    }
  });
}

}  // namespace

// The high byte is dropped, so a colour stored here can never equal CLR_INVALID and be mistaken
// for a failure when it is returned later.
COLORREF SetTextColor(HDC dc, COLORREF color) {
  auto d = Dc(dc);
  if (!d) return CLR_INVALID;
  const COLORREF previous = d->Current().textColor;
  d->Current().textColor = color & 0xFFFFFF;
  return previous;
}

COLORREF GetTextColor(HDC dc) {
  auto d = Dc(dc);
  return d ? d->Current().textColor : CLR_INVALID;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
  auto d = Dc(dc);
  if (!d) return CLR_INVALID;
  const COLORREF previous = d->Current().bkColor;
  d->Current().bkColor = color & 0xFFFFFF;
  return previous;
}

COLORREF GetBkColor(HDC dc) {
  auto d = Dc(dc);
  return d ? d->Current().bkColor : CLR_INVALID;
}

// An unknown mode leaves the state as it was. Both valid modes are non-zero, so 0 is unambiguous
// as the failure result.
int SetBkMode(HDC dc, int mode) {
  auto d = Dc(dc);
  if (!d || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  const int previous = d->Current().bkMode;
  d->Current().bkMode = mode;
  return previous;
}

int GetBkMode(HDC dc) {
  auto d = Dc(dc);
  return d ? d->Current().bkMode : 0;
}

// A negative count is refused here because Decode would take it as NUL-terminated text. Tabs, "&"
// and line ends get no special treatment, and an empty string succeeds.
BOOL TextOutA(HDC dc, int x, int y, const char* text, int count) {
  auto d = Dc(dc);
  if (!d || count < 0 || (!text && count > 0)) return FALSE;
  FontFace& face = d->Current().font.object->Face();
  const TextLine line = TextLayout::Measure(face, TextLayout::Decode(text, count, false, false), false);
  DrawLine(*d, line, x, y, std::nullopt);
  return TRUE;
}

BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count, const INT* dx) {
  auto d = Dc(dc);
  // The upper limit keeps the cast to int below from turning negative, which Decode would read as
  // "NUL-terminated".
  if (!d || (!text && count > 0) || count > 0x7FFFFFFF) return FALSE;
  // The fill comes before the test for an empty string, so a call with count 0 can be used just to
  // fill a rectangle.
  if ((options & ETO_OPAQUE) && rect) d->FillRect(*rect, PixelOf(d->Current().bkColor));
  if (count == 0) return TRUE;
  FontFace& face = d->Current().font.object->Face();
  TextLine line = TextLayout::Measure(face, TextLayout::Decode(text, static_cast<int>(count), false, false), false);
  if (dx) {
    // One width per byte; a double-byte character advances by the sum of its two.
    int pen = 0;
    // Index into dx, which must hold count entries. For "A", a double-byte character and "B" with
    // dx 7, 6, 6, 7 the positions become 0, 7, 19 and the width 26.
    std::size_t byte = 0;
    for (std::size_t i = 0; i < line.chars.size(); ++i) {
      line.x[i] = pen;
      pen += dx[byte];
      if (line.chars[i].doubleByte && byte + 1 < count) pen += dx[++byte];
      ++byte;
    }
    line.width = pen;
  }
  // DrawLine reads the mode from the device context, so it is changed there for one call and put
  // back afterwards; otherwise the caller's own setting would be lost.
  const int savedMode = d->Current().bkMode;
  if (options & ETO_OPAQUE) d->Current().bkMode = TRANSPARENT;  // the rectangle is already filled
  std::optional<RECT> clip;
  if ((options & ETO_CLIPPED) && rect) clip = *rect;
  DrawLine(*d, line, x, y, clip);
  d->Current().bkMode = savedMode;
  return TRUE;
}

int DrawTextA(HDC dc, const char* text, int count, RECT* rect, UINT format) {
  auto d = Dc(dc);
  if (!d || !rect || (!text && count != 0)) return 0;
  FontFace& face = d->Current().font.object->Face();
  const std::vector<TextChar> chars =
      TextLayout::Decode(text, count, !(format & DT_NOPREFIX), !(format & DT_SINGLELINE));
  if (chars.empty()) {
    if (format & DT_CALCRECT) {
      rect->right = rect->left;
      rect->bottom = rect->top;
    }
    return 0;
  }
  // With DT_CALCRECT this is still the wrapping width, and only then is the right edge replaced by
  // the widest line. A rectangle 100 wide at the origin, holding lines of 80 and 95 at height 16,
  // becomes 95 by 32.
  const int width = rect->right - rect->left;
  const std::vector<TextLine> lines = TextLayout::Layout(face, chars, format, width);
  const int lineHeight = face.Metrics().height;
  const int total = lineHeight * static_cast<int>(lines.size());
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const TextLine& l : lines) widest = std::max(widest, l.width);
    rect->right = rect->left + widest;
    rect->bottom = rect->top + total;
    return total;
  }
  int y = rect->top;
  const bool single = (format & DT_SINGLELINE) != 0;
  // For a rectangle from 10 to 40 and a line height of 16, centring gives y 17 and DT_BOTTOM gives
  // 24. DT_BOTTOM is tested last and wins when both are set, as DT_RIGHT does over DT_CENTER
  // below.
  if (single && (format & DT_VCENTER)) y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
  if (single && (format & DT_BOTTOM)) y = rect->bottom - lineHeight;
  const int firstY = y;
  std::optional<RECT> clip;
  if (!(format & DT_NOCLIP)) clip = *rect;
  for (const TextLine& line : lines) {
    int x = rect->left;
    if (format & DT_CENTER) x = rect->left + (width - line.width) / 2;
    if (format & DT_RIGHT) x = rect->right - line.width;
    DrawLine(*d, line, x, y, clip);
    y += lineHeight;
  }
  // Here the result is the distance from the rectangle's top to the bottom of the text, not the
  // text height: 17 + 16 - 10 = 23 for the centred line.
  if (single && (format & (DT_VCENTER | DT_BOTTOM))) return firstY + lineHeight - rect->top;
  return total;
}

// Measures exactly as TextOutA does, so the width matches what that call draws. The height is the
// face's, even for an empty string.
BOOL GetTextExtentPoint32A(HDC dc, const char* text, int count, SIZE* size) {
  auto d = Dc(dc);
  if (!d || !size || count < 0 || (!text && count > 0)) return FALSE;
  FontFace& face = d->Current().font.object->Face();
  const TextLine line = TextLayout::Measure(face, TextLayout::Decode(text, count, false, false), false);
  *size = SIZE{line.width, face.Metrics().height};
  return TRUE;
}

namespace {

// Every font draws GBK characters; wide text is drawn through its GBK form.
std::string WideToGbk(const WCHAR* text, int count) {
  if (!text) return std::string();
  const std::u16string_view wide = count < 0 ? std::u16string_view(text) : std::u16string_view(text, static_cast<size_t>(count));
  return platform::Utf16ToGbk(wide);
}

}  // namespace

int DrawTextW(HDC dc, const WCHAR* text, int count, RECT* rect, UINT format) {
  if (!text && count != 0) return 0;
  const std::string gbk = WideToGbk(text, count);
  // The count passed on is in GBK bytes, not UTF-16 units: two Chinese characters are 2 units but
  // 4 bytes, and the original count would cut the text in half.
  return DrawTextA(dc, gbk.data(), static_cast<int>(gbk.size()), rect, format);
}

BOOL GetTextExtentPoint32W(HDC dc, const WCHAR* text, int count, SIZE* size) {
  // A negative count has to be refused before the conversion, since WideToGbk accepts it as
  // NUL-terminated and the narrow function sees only the converted size.
  if (count < 0 || (!text && count > 0)) return FALSE;
  const std::string gbk = WideToGbk(text, count);
  return GetTextExtentPoint32A(dc, gbk.data(), static_cast<int>(gbk.size()), size);
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics) {
  auto d = Dc(dc);
  if (!d || !metrics) return FALSE;
  const platform::gdi::FontObject& font = *d->Current().font.object;
  const platform::gdi::FontMetrics& m = font.Face().Metrics();
  const LOGFONTA& lf = font.LogFont();
  // Fields not assigned below are reported as 0.
  std::memset(metrics, 0, sizeof *metrics);
  metrics->tmHeight = m.height;
  metrics->tmAscent = m.ascent;
  metrics->tmDescent = m.descent;
  metrics->tmInternalLeading = m.internalLeading;
  metrics->tmExternalLeading = m.externalLeading;
  metrics->tmAveCharWidth = m.aveCharWidth;
  metrics->tmMaxCharWidth = m.maxCharWidth;
  // A weight of 0 in a LOGFONT means "don't care", so it is reported as normal.
  metrics->tmWeight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
  metrics->tmDigitizedAspectX = 96;
  metrics->tmDigitizedAspectY = 96;
  metrics->tmFirstChar = 0x20;
  metrics->tmLastChar = 0xFF;
  metrics->tmDefaultChar = 0x1F;
  metrics->tmBreakChar = 0x20;
  metrics->tmItalic = lf.lfItalic;
  metrics->tmUnderlined = lf.lfUnderline;
  metrics->tmStruckOut = lf.lfStrikeOut;
  // TMPF_FIXED_PITCH set means variable pitch (the documented inversion); TMPF_VECTOR, TMPF_TRUETYPE.
  metrics->tmPitchAndFamily = static_cast<BYTE>((lf.lfPitchAndFamily & 0xF0) | 0x01 | 0x02 | 0x04);
  // The default charset is reported as GB2312 because text is decoded as GBK whatever the font
  // asks for.
  metrics->tmCharSet = lf.lfCharSet == DEFAULT_CHARSET ? GB2312_CHARSET : lf.lfCharSet;
  return TRUE;
}
