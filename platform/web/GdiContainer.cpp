#include "platform/web/GdiContainer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string_view>
#include <vector>

#include <litehtml/el_body.h>

#include "platform/gdi/FontEngine.h"
#include "platform/gdi/Premultiply.h"
#include "platform/kernel/Charset.h"
#include "platform/kernel/Dbcs.h"
#include "platform/web/WebAddress.h"

namespace platform::web {

namespace {

constexpr int kDefaultFontSize = 16;
// A Chinese face: the pages of the hall are Chinese, and their Latin text looks right in it.
constexpr const char kDefaultFontName[] = "宋体";

HDC DcOf(litehtml::uint_ptr hdc) { return reinterpret_cast<HDC>(hdc); }

COLORREF ColorOf(litehtml::web_color c) { return RGB(c.red, c.green, c.blue); }

// Characters the page may use that GBK lacks, as the nearest text GBK has (UTF-8 both).
struct Substitute {
  std::string_view from;
  std::string_view to;
};
constexpr Substitute kSubstitutes[] = {
    {"\xC2\xA0", " "},            // no-break space
    {"\xE2\x80\x8B", ""},         // zero-width space
    {"\xE2\x80\x8C", ""},         // zero-width non-joiner
    {"\xE2\x80\x8D", ""},         // zero-width joiner
    {"\xEF\xBB\xBF", ""},         // byte-order mark inside text
    {"\xC2\xAD", ""},             // soft hyphen
    {"\xE2\x80\xA2", "\xC2\xB7"},  // bullet -> middle dot
    {"\xC2\xA9", "(C)"},
    {"\xC2\xAE", "(R)"},
    {"\xE2\x84\xA2", "TM"},
    {"\xC2\xAB", "<<"},
    {"\xC2\xBB", ">>"},
    {"\xC2\xA3", "\xEF\xBF\xA1"},  // pound -> full-width pound
    {"\xC2\xA5", "\xEF\xBF\xA5"},  // yen -> full-width yen
};

// The engine's UTF-8 as the GBK the platform draws; what GBK cannot hold becomes "?".
std::string ToGbk(std::string_view text) {
  if (IsAscii(text)) return std::string(text);
  std::string utf8;
  utf8.reserve(text.size());
  std::size_t copied = 0;
  for (std::size_t i = 0; i < text.size();) {
    const Substitute* hit = nullptr;
    if (static_cast<unsigned char>(text[i]) >= 0xC2) {
      for (const Substitute& s : kSubstitutes) {
        if (text.substr(i, s.from.size()) == s.from) {
          hit = &s;
          break;
        }
      }
    }
    if (!hit) {
      ++i;
      continue;
    }
    utf8.append(text.substr(copied, i - copied)).append(hit->to);
    i += hit->from.size();
    copied = i;
  }
  if (copied == 0) return Utf8ToGbk(text);
  utf8.append(text.substr(copied));
  return Utf8ToGbk(utf8);
}

std::string Trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '"' || s[b] == '\'')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '"' || s[e - 1] == '\'')) --e;
  return std::string(s.substr(b, e - b));
}

// The first family of a CSS family list, as a GBK face name that fits a LOGFONT.
std::string FaceOf(const char* families) {
  std::string_view list = families ? families : "";
  std::string face;
  while (face.empty() && !list.empty()) {
    const std::size_t comma = list.find(',');
    face = Trim(list.substr(0, comma));
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
  }
  if (face.empty()) return kDefaultFontName;
  std::string gbk = Utf8ToGbk(face);
  std::size_t end = 0;
  while (end < gbk.size()) {
    const std::size_t step = IsDBCSLeadByte(static_cast<BYTE>(gbk[end])) ? 2 : 1;
    if (end + step > static_cast<std::size_t>(LF_FACESIZE - 1)) break;
    end += step;
  }
  gbk.resize(std::min(end, gbk.size()));
  return gbk;
}

// ---- code points of UTF-8 text, for line breaking ----

// Characters a line may break before and after, as Chinese and Japanese text breaks.
bool IsIdeographic(char32_t c) {
  return (c >= 0x2E80 && c <= 0x2FFF) || (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3100 && c <= 0x31FF) ||
         (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF01 && c <= 0xFF60) || (c >= 0x20000 && c <= 0x2FFFF) ||
         (c >= 0x3000 && c <= 0x303F);
}

// Neither the closing nor the opening punctuation below lies in ASCII or among the
// ideographs, which are nearly all of a page's characters.
constexpr bool CannotBePunctuation(char32_t c) { return c < 0xB0 || (c >= 0x3100 && c < 0xFF00); }

// Punctuation that never starts a line (it stays with the character before it).
bool IsClosing(char32_t c) {
  if (CannotBePunctuation(c)) return false;
  static constexpr char32_t kClosing[] = {0x3001, 0x3002, 0xFF0C, 0xFF0E, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF01, 0xFF09,
                                          0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x3015, 0x3017, 0x201D, 0x2019,
                                          0x2026, 0xFF5D, 0xFF3D, 0x30FC, 0xFF05, 0x2030, 0x00B0, 0x2103};
  static_assert(std::none_of(std::begin(kClosing), std::end(kClosing), CannotBePunctuation));
  return std::find(std::begin(kClosing), std::end(kClosing), c) != std::end(kClosing);
}

// Punctuation that never ends a line (it stays with the character after it).
bool IsOpening(char32_t c) {
  if (CannotBePunctuation(c)) return false;
  static constexpr char32_t kOpening[] = {0xFF08, 0x3008, 0x300A, 0x300C, 0x300E, 0x3010, 0x3014,
                                          0x3016, 0x201C, 0x2018, 0xFF5B, 0xFF3B, 0xFFE5, 0xFFE1};
  static_assert(std::none_of(std::begin(kOpening), std::end(kOpening), CannotBePunctuation));
  return std::find(std::begin(kOpening), std::end(kOpening), c) != std::end(kOpening);
}

bool IsBlank(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// ---- list markers ----

std::string RomanOf(int n, bool upper) {
  static constexpr struct {
    int value;
    const char* digits;
  } kRoman[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
                {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
  if (n <= 0 || n >= 4000) return std::to_string(n);
  std::string out;
  for (const auto& r : kRoman) {
    while (n >= r.value) {
      out += r.digits;
      n -= r.value;
    }
  }
  if (upper)
    for (char& c : out) c = static_cast<char>(c - 32);
  return out;
}

std::string AlphaOf(int n, bool upper) {
  if (n <= 0) return std::to_string(n);
  std::string out;
  while (n > 0) {
    --n;
    out.insert(out.begin(), static_cast<char>((upper ? 'A' : 'a') + n % 26));
    n /= 26;
  }
  return out;
}

std::string MarkerText(const litehtml::list_marker& marker) {
  const int i = marker.index;
  switch (marker.marker_type) {
    case litehtml::list_style_type_decimal_leading_zero: {
      std::string text = i < 10 && i >= 0 ? "0" : "";
      text += std::to_string(i);
      return text += '.';
    }
    case litehtml::list_style_type_lower_roman: return RomanOf(i, false) + ".";
    case litehtml::list_style_type_upper_roman: return RomanOf(i, true) + ".";
    case litehtml::list_style_type_lower_alpha:
    case litehtml::list_style_type_lower_latin: return AlphaOf(i, false) + ".";
    case litehtml::list_style_type_upper_alpha:
    case litehtml::list_style_type_upper_latin: return AlphaOf(i, true) + ".";
    default: return std::to_string(i) + ".";
  }
}

// Pieces of a border side: dashes and dots along its length, the visible ones only (a
// page may give a dotted border to a box millions of pixels long). The pattern keeps its
// place from the side's start, wherever the visible part begins. The number filled.
int DashedSide(HDC dc, const RECT& side, bool horizontal, long long dash, long long gap, HBRUSH brush) {
  RECT visible{};
  if (GetClipBox(dc, &visible) == NULLREGION) return 0;
  const long long start = horizontal ? side.left : side.top;
  const long long end = std::min<long long>(horizontal ? side.right : side.bottom,
                                            horizontal ? visible.right : visible.bottom);
  const long long from = std::max<long long>(start, horizontal ? visible.left : visible.top);
  const long long period = dash + gap;
  if (period <= 0 || from >= end) return 0;
  int pieces = 0;
  for (long long p = start + (from - start) / period * period; p < end; p += period) {
    RECT piece = side;
    (horizontal ? piece.left : piece.top) = static_cast<LONG>(p);
    (horizontal ? piece.right : piece.bottom) = static_cast<LONG>(std::min(p + dash, end));
    ::FillRect(dc, &piece, brush);
    ++pieces;
  }
  return pieces;
}

COLORREF Shade(COLORREF c, double factor) {
  auto scale = [&](int v) { return static_cast<BYTE>(std::clamp(static_cast<int>(std::lround(v * factor)), 0, 255)); };
  return RGB(scale(GetRValue(c)), scale(GetGValue(c)), scale(GetBValue(c)));
}

class Brush {
 public:
  explicit Brush(COLORREF color) : brush_(CreateSolidBrush(color)) {}
  ~Brush() { DeleteObject(brush_); }
  Brush(const Brush&) = delete;
  Brush& operator=(const Brush&) = delete;
  operator HBRUSH() const { return brush_; }

 private:
  HBRUSH brush_;
};

// Tiles smaller than this many pixels are drawn from a bigger tile of themselves, so a
// one-pixel gradient strip repeated over a page is a few blits, not thousands.
constexpr int kSmallTilePixels = 64 * 64;
constexpr int kBigTileSide = 256;

}  // namespace

// A word as the platform draws it: measured once when the page is laid out, drawn from
// the same GBK text when it is painted.
struct GdiContainer::Word {
  std::string text;  // the engine's UTF-8
  std::string gbk;
  int width = 0;
};

struct GdiContainer::Font {
  HFONT handle = nullptr;
  bool overline = false;
  int ascent = 0;
  int descent = 0;
  // The words of the page in this font, by the engine's UTF-8; Chinese text comes one
  // character to a word, and the same few hundred characters again and again, each looked
  // up when the page is laid out and again when it is drawn. The slots are a table of open
  // addressing over the words (a word's index + 1, 0 for none), never more than half full.
  std::deque<Word> words;
  std::vector<std::uint32_t> slots;
};

namespace {

constexpr std::size_t kMaxWordsPerFont = 1 << 16;

std::size_t HashOf(std::string_view text) {
  std::uint64_t h = 14695981039346656037ull;
  for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return static_cast<std::size_t>(h ^ (h >> 29));
}

}  // namespace

const GdiContainer::Word& GdiContainer::WordOf(Font* font, const char* text) {
  const std::string_view key(text);
  const std::size_t hash = HashOf(key);
  std::vector<std::uint32_t>& slots = font->slots;
  std::size_t slot = 0;
  if (!slots.empty()) {
    const std::size_t mask = slots.size() - 1;
    for (slot = hash & mask; slots[slot]; slot = (slot + 1) & mask) {
      const Word& word = font->words[slots[slot] - 1];
      if (word.text == key) return word;
    }
  }
  Word* kept = nullptr;
  if (font->words.size() < kMaxWordsPerFont) {
    if (2 * (font->words.size() + 1) > slots.size()) {
      // The table doubles and every word takes its place in it again.
      slots.assign(std::max<std::size_t>(64, 2 * slots.size()), 0);
      const std::size_t mask = slots.size() - 1;
      for (std::size_t i = 0; i < font->words.size(); ++i) {
        std::size_t at = HashOf(font->words[i].text) & mask;
        while (slots[at]) at = (at + 1) & mask;
        slots[at] = static_cast<std::uint32_t>(i + 1);
      }
      for (slot = hash & mask; slots[slot];) slot = (slot + 1) & mask;
    }
    kept = &font->words.emplace_back();
    kept->text = key;
    slots[slot] = static_cast<std::uint32_t>(font->words.size());
  }
  // A page of ever new words is measured without keeping them.
  if (!kept && !scratchWord_) scratchWord_ = std::make_unique<Word>();
  Word& word = kept ? *kept : *scratchWord_;
  word.gbk = ToGbk(text);
  SIZE size{};
  if (measure_) {
    SelectObject(measure_, font->handle);
    GetTextExtentPoint32A(measure_, word.gbk.data(), static_cast<int>(word.gbk.size()), &size);
  }
  word.width = size.cx;
  return word;
}

GdiContainer::GdiContainer(std::string pageUrl, PageResources& resources)
    : pageUrl_(std::move(pageUrl)), baseUrl_(pageUrl_), resources_(resources), measure_(CreateCompatibleDC(nullptr)) {
  if (measure_) measureFont_ = GetCurrentObject(measure_, OBJ_FONT);
}

GdiContainer::~GdiContainer() {
  if (measure_) {
    SelectObject(measure_, measureFont_);
    DeleteDC(measure_);
  }
}

void GdiContainer::BeginDraw(HDC dc) {
  run_.gbk.clear();
  clipDc_ = dc;
  drawnFont_ = nullptr;
  drawOldFont_ = nullptr;
  clips_.clear();
  borderPieces_ = 0;
}

void GdiContainer::EndDraw() {
  FlushText();
  while (!clips_.empty()) del_clip();
  if (clipDc_ && drawOldFont_) SelectObject(clipDc_, drawOldFont_);
  drawnFont_ = nullptr;
  drawOldFont_ = nullptr;
  clipDc_ = nullptr;
}

litehtml::uint_ptr GdiContainer::create_font(const char* faceName, int size, int weight, litehtml::font_style italic,
                                             unsigned int decoration, litehtml::font_metrics* fm) {
  LOGFONTA lf{};
  lf.lfHeight = -std::clamp(size, 1, 500);
  lf.lfWeight = std::clamp(weight, 100, 900);
  lf.lfItalic = italic == litehtml::fontStyleItalic;
  lf.lfUnderline = (decoration & litehtml::font_decoration_underline) != 0;
  lf.lfStrikeOut = (decoration & litehtml::font_decoration_linethrough) != 0;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = ANTIALIASED_QUALITY;
  const std::string face = FaceOf(faceName);
  std::memcpy(lf.lfFaceName, face.data(), face.size());
  auto font = std::make_unique<Font>();
  font->handle = CreateFontIndirectA(&lf);
  font->overline = (decoration & litehtml::font_decoration_overline) != 0;
  if (!font->handle) return 0;
  TEXTMETRICA tm{};
  if (measure_) {
    SelectObject(measure_, font->handle);
    GetTextMetricsA(measure_, &tm);
  }
  font->ascent = tm.tmAscent;
  font->descent = tm.tmDescent;
  if (fm) {
    fm->ascent = tm.tmAscent;
    fm->descent = tm.tmDescent;
    fm->height = tm.tmHeight;
    const gdi::Glyph& x = gdi::FontEngine::Instance().Resolve(lf)->GetGlyph('x');
    fm->x_height = x.top > 0 ? x.top : tm.tmAscent / 2;
    // Spaces carry the decoration lines across a gap between words.
    fm->draw_spaces = lf.lfItalic || decoration != 0;
  }
  return reinterpret_cast<litehtml::uint_ptr>(font.release());
}

void GdiContainer::delete_font(litehtml::uint_ptr handle) {
  std::unique_ptr<Font> font(reinterpret_cast<Font*>(handle));
  if (!font) return;
  if (measure_) SelectObject(measure_, measureFont_);
  if (run_.font == font->handle) FlushText();
  if (clipDc_ && drawnFont_ == font->handle) {
    SelectObject(clipDc_, drawOldFont_);
    drawnFont_ = nullptr;
  }
  DeleteObject(font->handle);
}

int GdiContainer::text_width(const char* text, litehtml::uint_ptr handle) {
  Font* font = reinterpret_cast<Font*>(handle);
  if (!font || !measure_ || !text) return 0;
  return WordOf(font, text).width;
}

void GdiContainer::draw_text(litehtml::uint_ptr hdc, const char* text, litehtml::uint_ptr handle,
                             litehtml::web_color color, const litehtml::position& pos) {
  Font* font = reinterpret_cast<Font*>(handle);
  HDC dc = DcOf(hdc);
  if (!font || !text || color.alpha == 0) return;
  const Word& word = WordOf(font, text);
  const int top = pos.bottom() - font->descent - font->ascent;
  if (dc == clipDc_ && !font->overline) {
    // Words that follow one another on a line in one font and colour are drawn as one
    // text, just where each would have gone (Chinese text comes one character to a word).
    const COLORREF c = ColorOf(color);
    if (!run_.gbk.empty() && (run_.font != font->handle || run_.color != c || run_.top != top || run_.end != pos.x))
      FlushText();
    if (run_.gbk.empty()) run_ = TextRun{font->handle, c, pos.x, top, pos.x, {}};
    run_.gbk += word.gbk;
    run_.end += word.width;
    return;
  }
  FlushText();
  SetTextColor(dc, ColorOf(color));
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ old = SelectObject(dc, font->handle);
  TextOutA(dc, pos.x, top, word.gbk.data(), static_cast<int>(word.gbk.size()));
  SelectObject(dc, old);
  if (font->overline) FillRect(dc, litehtml::position(pos.x, top, pos.width, 1), color);
}

void GdiContainer::FlushText() {
  if (run_.gbk.empty() || !clipDc_) {
    run_.gbk.clear();
    return;
  }
  // The font stays selected from run to run until the drawing ends or a clip changes
  // the DC's state.
  if (drawnFont_ != run_.font) {
    HGDIOBJ old = SelectObject(clipDc_, run_.font);
    if (!drawOldFont_) drawOldFont_ = old;
    drawnFont_ = run_.font;
  }
  SetTextColor(clipDc_, run_.color);
  SetBkMode(clipDc_, TRANSPARENT);
  TextOutA(clipDc_, run_.x, run_.top, run_.gbk.data(), static_cast<int>(run_.gbk.size()));
  run_.gbk.clear();
}

int GdiContainer::pt_to_px(int pt) const { return static_cast<int>(std::lround(pt * 96.0 / 72.0)); }

int GdiContainer::get_default_font_size() const { return kDefaultFontSize; }

const char* GdiContainer::get_default_font_name() const {
  // The engine hands this back in create_font, as UTF-8.
  static const std::string name = GbkToUtf8(kDefaultFontName);
  return name.c_str();
}

void GdiContainer::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) {
  FlushText();  // what was drawn before stays under it
  HDC dc = DcOf(hdc);
  const litehtml::position& p = marker.pos;
  if (!marker.image.empty()) {
    if (const CImage* image = ImageOf(Resolve(marker.image.c_str(), marker.baseurl))) {
      image->Draw(dc, p.x, p.y, p.width, p.height);
      return;
    }
  }
  const COLORREF color = ColorOf(marker.color);
  switch (marker.marker_type) {
    case litehtml::list_style_type_none: return;
    case litehtml::list_style_type_circle:
    case litehtml::list_style_type_disc: {
      HPEN pen = CreatePen(PS_SOLID, 1, color);
      Brush brush(color);
      HGDIOBJ oldPen = SelectObject(dc, pen);
      HGDIOBJ oldBrush = SelectObject(dc, marker.marker_type == litehtml::list_style_type_disc
                                              ? static_cast<HGDIOBJ>(static_cast<HBRUSH>(brush))
                                              : GetStockObject(NULL_BRUSH));
      Ellipse(dc, p.x, p.y, p.right(), p.bottom());
      SelectObject(dc, oldBrush);
      SelectObject(dc, oldPen);
      DeleteObject(pen);
      return;
    }
    case litehtml::list_style_type_square: FillRect(dc, p, marker.color); return;
    default: {
      // Numbered markers end where the bullet box ends, on the item's first line.
      const Font* font = reinterpret_cast<const Font*>(marker.font);
      if (!font) return;
      const std::string text = MarkerText(marker);
      const int width = text_width(text.c_str(), marker.font);
      litehtml::position at(p.right() - width, p.y, width, p.height);
      const int lineHeight = font->ascent + font->descent;
      at.y = p.y + (p.height - lineHeight) / 2;
      at.height = lineHeight;
      draw_text(hdc, text.c_str(), marker.font, marker.color, at);
    }
  }
}

const std::string& GdiContainer::Resolve(const char* src, const char* baseurl) {
  static const std::string none;
  if (!src || !*src) return none;
  const std::string base = baseurl && *baseurl ? std::string(baseurl) : baseUrl_;
  std::string key = base;
  key += '\n';
  key += src;
  auto it = resolved_.find(key);
  if (it == resolved_.end()) it = resolved_.emplace(std::move(key), ResolveAddress(base, src)).first;
  return it->second;
}

const CImage* GdiContainer::ImageOf(const std::string& url) const {
  if (url.empty()) return nullptr;
  auto it = resources_.images.find(url);
  return it == resources_.images.end() || !it->second || it->second->IsNull() ? nullptr : it->second.get();
}

void GdiContainer::load_image(const char* src, const char* baseurl, bool) {
  const std::string& url = Resolve(src, baseurl);
  if (url.empty() || resources_.images.count(url) || !asked_.insert("image\n" + url).second) return;
  missingImages_.push_back(url);
}

void GdiContainer::get_image_size(const char* src, const char* baseurl, litehtml::size& size) {
  const CImage* image = ImageOf(Resolve(src, baseurl));
  size.width = image ? image->GetWidth() : 0;
  size.height = image ? image->GetHeight() : 0;
}

void GdiContainer::FillRect(HDC dc, const litehtml::position& box, litehtml::web_color color) {
  if (color.alpha == 0 || box.width <= 0 || box.height <= 0) return;
  const RECT r{box.x, box.y, box.right(), box.bottom()};
  if (color.alpha == 255) {
    Brush brush(ColorOf(color));
    ::FillRect(dc, &r, brush);
    return;
  }
  // Translucent colours blend a premultiplied pixel over the box.
  CImage dot;
  if (!dot.Create(1, 1, 32, CImage::createAlphaChannel)) return;
  *static_cast<std::uint32_t*>(dot.GetPixelAddress(0, 0)) =
      gdi::PremultipliedPixel((std::uint32_t{color.alpha} << 24) | (std::uint32_t{color.red} << 16) |
                              (std::uint32_t{color.green} << 8) | color.blue);
  dot.Draw(dc, r.left, r.top, box.width, box.height);
}

void GdiContainer::DrawImage(HDC dc, const CImage& image, const litehtml::background_paint& bg) {
  const int w = bg.image_size.width > 0 ? bg.image_size.width : image.GetWidth();
  const int h = bg.image_size.height > 0 ? bg.image_size.height : image.GetHeight();
  // Only what is visible is drawn: a page may repeat a tiny image over a huge box.
  RECT visible{};
  if (GetClipBox(dc, &visible) == NULLREGION) return;
  const litehtml::position& box = bg.clip_box;
  const RECT area{std::max<LONG>(box.x, visible.left), std::max<LONG>(box.y, visible.top),
                  std::min<LONG>(box.right(), visible.right), std::min<LONG>(box.bottom(), visible.bottom)};
  if (w <= 0 || h <= 0 || area.right <= area.left || area.bottom <= area.top) return;
  const bool repeatX = bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_x;
  const bool repeatY = bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_y;
  const CImage* tile = &image;
  int tileW = w, tileH = h;
  CImage big;
  if ((repeatX || repeatY) && static_cast<long long>(w) * h < kSmallTilePixels) {
    // The bigger tile grows by copies of what it holds already: a handful of blits.
    const int bigW = repeatX ? std::max(1, kBigTileSide / w) * w : w;
    const int bigH = repeatY ? std::max(1, kBigTileSide / h) * h : h;
    if (big.Create(bigW, -bigH, 32, image.HasAlphaChannel() ? CImage::createAlphaChannel : 0)) {
      HDC bigDc = big.GetDC();
      HDC src = image.GetDC();
      // Copies keep the alpha channel, so the bigger tile blends as the image does.
      StretchBlt(bigDc, 0, 0, w, h, src, 0, 0, image.GetWidth(), image.GetHeight(), SRCCOPY);
      image.ReleaseDC();
      for (int filled = w; filled < bigW; filled *= 2)
        BitBlt(bigDc, filled, 0, std::min(filled, bigW - filled), h, bigDc, 0, 0, SRCCOPY);
      for (int filled = h; filled < bigH; filled *= 2)
        BitBlt(bigDc, 0, filled, bigW, std::min(filled, bigH - filled), bigDc, 0, 0, SRCCOPY);
      big.ReleaseDC();
      tile = &big;
      tileW = bigW;
      tileH = bigH;
    }
  }
  // The first tile at or before the area's start, in steps of the tile from the position.
  auto first = [](long long position, long long start, int step) {
    const long long behind = position - start;
    return position - (behind > 0 ? (behind + step - 1) / step * step : -(-behind / step) * step);
  };
  const long long x0 = repeatX ? first(bg.position_x, area.left, tileW) : bg.position_x;
  const long long y0 = repeatY ? first(bg.position_y, area.top, tileH) : bg.position_y;
  const long long x1 = repeatX ? area.right : x0 + 1;
  const long long y1 = repeatY ? area.bottom : y0 + 1;
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  for (long long y = y0; y < y1; y += tileH)
    for (long long x = x0; x < x1; x += tileW)
      tile->Draw(dc, static_cast<int>(x), static_cast<int>(y), tileW, tileH);
  RestoreDC(dc, saved);
}

void GdiContainer::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) {
  FlushText();  // what was drawn before stays under it
  HDC dc = DcOf(hdc);
  if (bg.is_root) {
    // The root's background is the canvas: all of the view, not only the root's box.
    RECT visible{};
    GetClipBox(dc, &visible);
    FillRect(dc, litehtml::position(visible.left, visible.top, visible.right - visible.left, visible.bottom - visible.top),
             bg.color);
  } else {
    FillRect(dc, bg.clip_box, bg.color);
  }
  if (bg.image.empty()) return;
  if (const CImage* image = ImageOf(Resolve(bg.image.c_str(), bg.baseurl.c_str()))) DrawImage(dc, *image, bg);
}

void GdiContainer::draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& b, const litehtml::position& box,
                                bool) {
  FlushText();
  HDC dc = DcOf(hdc);
  struct Side {
    const litehtml::border& border;
    RECT rect;
    bool horizontal;
    bool lightWhenInset;  // bottom and right sides are the light ones of an inset border
  };
  // The engine's widths and places may lie anywhere in int (an oversized width arrives
  // as INT_MIN): the sides are computed wide, without negative widths, and clamped to
  // where drawing still adds and subtracts safely.
  using Wide = long long;
  constexpr Wide kFar = 1 << 30;
  const Wide x = box.x, y = box.y, r = x + box.width, bt = y + box.height;
  const Wide top = std::max(b.top.width, 0), bottom = std::max(b.bottom.width, 0);
  const Wide left = std::max(b.left.width, 0), right = std::max(b.right.width, 0);
  auto rect = [&](Wide l, Wide t, Wide rr, Wide bb) {
    auto clamp = [&](Wide v) { return static_cast<LONG>(std::clamp(v, -kFar, kFar)); };
    return RECT{clamp(l), clamp(t), clamp(rr), clamp(bb)};
  };
  const Side sides[] = {
      {b.top, rect(x, y, r, y + top), true, false},
      {b.bottom, rect(x, bt - bottom, r, bt), true, true},
      {b.left, rect(x, y + top, x + left, bt - bottom), false, false},
      {b.right, rect(r - right, y + top, r, bt - bottom), false, true},
  };
  for (const Side& s : sides) {
    const litehtml::border& border = s.border;
    if (border.width <= 0 || border.color.alpha == 0 || border.style == litehtml::border_style_none ||
        border.style == litehtml::border_style_hidden)
      continue;
    const COLORREF base = ColorOf(border.color);
    const int thickness = static_cast<int>(std::min<Wide>(border.width, kFar));
    switch (border.style) {
      case litehtml::border_style_dotted: {
        Brush brush(base);
        borderPieces_ += DashedSide(dc, s.rect, s.horizontal, thickness, thickness, brush);
        break;
      }
      case litehtml::border_style_dashed: {
        Brush brush(base);
        borderPieces_ += DashedSide(dc, s.rect, s.horizontal, 3LL * thickness, 2LL * thickness, brush);
        break;
      }
      case litehtml::border_style_double: {
        Brush brush(base);
        const int line = std::max(1, thickness / 3);
        RECT outer = s.rect, inner = s.rect;
        if (s.horizontal) {
          outer.bottom = outer.top + line;
          inner.top = inner.bottom - line;
        } else {
          outer.right = outer.left + line;
          inner.left = inner.right - line;
        }
        ::FillRect(dc, &outer, brush);
        ::FillRect(dc, &inner, brush);
        break;
      }
      case litehtml::border_style_inset:
      case litehtml::border_style_outset: {
        const bool light = (border.style == litehtml::border_style_inset) == s.lightWhenInset;
        Brush brush(light ? Shade(base, 1.5) : Shade(base, 0.6));
        ::FillRect(dc, &s.rect, brush);
        break;
      }
      case litehtml::border_style_groove:
      case litehtml::border_style_ridge: {
        const bool grooveOuterDark = border.style == litehtml::border_style_groove;
        Brush dark(Shade(base, 0.6)), light(Shade(base, 1.5));
        RECT outer = s.rect, inner = s.rect;
        const int half = std::max(1, thickness / 2);
        const bool outerFirst = !s.lightWhenInset;  // top and left sides start at the outer edge
        if (s.horizontal) {
          (outerFirst ? outer.bottom = outer.top + half : outer.top = outer.bottom - half);
          (outerFirst ? inner.top = outer.bottom : inner.bottom = outer.top);
        } else {
          (outerFirst ? outer.right = outer.left + half : outer.left = outer.right - half);
          (outerFirst ? inner.left = outer.right : inner.right = outer.left);
        }
        const bool outerDark = grooveOuterDark == !s.lightWhenInset;
        ::FillRect(dc, &outer, outerDark ? dark : light);
        ::FillRect(dc, &inner, outerDark ? light : dark);
        break;
      }
      default: {
        if (border.color.alpha == 255) {
          Brush brush(base);
          ::FillRect(dc, &s.rect, brush);
        } else {
          FillRect(dc, litehtml::position(s.rect.left, s.rect.top, s.rect.right - s.rect.left, s.rect.bottom - s.rect.top),
                   border.color);
        }
      }
    }
  }
}

void GdiContainer::set_caption(const char* caption) { title_ = caption ? caption : ""; }

void GdiContainer::set_base_url(const char* baseUrl) {
  if (!baseUrl || !*baseUrl) return;
  const std::string resolved = ResolveAddress(pageUrl_, baseUrl);
  if (!resolved.empty()) baseUrl_ = resolved;
}

void GdiContainer::link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) {}

void GdiContainer::on_anchor_click(const char* url, const litehtml::element::ptr& el) {
  Click click;
  click.url = url ? Resolve(url, nullptr) : "";
  if (const char* target = el ? el->get_attr("target") : nullptr) click.target = target;
  click_ = std::move(click);
}

void GdiContainer::set_cursor(const char* cursor) { cursor_ = cursor ? cursor : "auto"; }

void GdiContainer::transform_text(litehtml::tstring& text, litehtml::text_transform tt) {
  bool wordStart = true;
  for (char& c : text) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (tt == litehtml::text_transform_uppercase || (tt == litehtml::text_transform_capitalize && wordStart)) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    } else if (tt == litehtml::text_transform_lowercase) {
      c = AsciiLower(c);
    }
    wordStart = !letter && static_cast<unsigned char>(c) < 0x80 && c != '\'';
  }
}

void GdiContainer::import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) {
  const std::string resolved = Resolve(url.c_str(), baseurl.c_str());
  if (resolved.empty()) return;
  auto it = resources_.styleSheets.find(resolved);
  if (it != resources_.styleSheets.end()) {
    if (it->second) {
      text = *it->second;
      baseurl = resolved;
    }
    return;
  }
  if (asked_.insert("sheet\n" + resolved).second) missingSheets_.push_back(resolved);
}

void GdiContainer::set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool validX, bool validY) {
  if (!clipDc_) return;
  FlushText();  // inside the clip it was in
  constexpr int kFar = 1 << 28;
  clips_.push_back(SaveDC(clipDc_));
  drawnFont_ = nullptr;
  IntersectClipRect(clipDc_, validX ? pos.x : -kFar, validY ? pos.y : -kFar, validX ? pos.right() : kFar,
                    validY ? pos.bottom() : kFar);
}

void GdiContainer::del_clip() {
  if (!clipDc_ || clips_.empty()) return;
  FlushText();
  RestoreDC(clipDc_, clips_.back());
  clips_.pop_back();
  drawnFont_ = nullptr;  // the state saved with the clip may hold another font
}

void GdiContainer::get_client_rect(litehtml::position& client) const {
  client = litehtml::position(0, 0, viewportWidth_, viewportHeight_);
}

namespace {

// The root and the body never take the display of a part of a table: the engine's table
// fix-up would wrap them in a table they have no parent for, and fail.
template <class Base>
class NoTablePart : public Base {
 public:
  using Base::Base;
  void parse_styles(bool is_reparse) override {
    Base::parse_styles(is_reparse);
    if (this->m_display >= litehtml::display_table_caption && this->m_display <= litehtml::display_table_row_group)
      this->m_display = litehtml::display_block;
  }
};

}  // namespace

std::shared_ptr<litehtml::element> GdiContainer::create_element(const char* tag, const litehtml::string_map&,
                                                                const std::shared_ptr<litehtml::document>& doc) {
  if (tag && litehtml::t_strcasecmp(tag, "html") == 0) return std::make_shared<NoTablePart<litehtml::html_tag>>(doc);
  if (tag && litehtml::t_strcasecmp(tag, "body") == 0) return std::make_shared<NoTablePart<litehtml::el_body>>(doc);
  return nullptr;
}

void GdiContainer::get_media_features(litehtml::media_features& media) const {
  media.type = litehtml::media_type_screen;
  media.width = viewportWidth_;
  media.height = viewportHeight_;
  media.device_width = GetDeviceCaps(measure_, HORZRES);
  media.device_height = GetDeviceCaps(measure_, VERTRES);
  media.color = 8;
  media.monochrome = 0;
  media.color_index = 256;
  media.resolution = 96;
}

void GdiContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const {
  language = "zh";
  culture = "zh-CN";
}

void GdiContainer::split_text(const char* text, const std::function<void(const char*)>& onWord,
                              const std::function<void(const char*)>& onSpace) {
  const std::string_view s(text ? text : "");
  std::string word;
  auto flush = [&] {
    if (!word.empty()) onWord(word.c_str());
    word.clear();
  };
  bool wordIsOpening = false;  // the word so far is opening punctuation only
  for (std::size_t i = 0; i < s.size();) {
    std::size_t n = 1;
    const char32_t c = DecodeUtf8(s, i, &n);
    const std::string_view bytes = s.substr(i, n);
    i += n;
    if (IsBlank(c)) {
      flush();
      wordIsOpening = false;
      onSpace(std::string(bytes).c_str());
    } else if (c == 0x200B) {
      flush();  // a zero-width space: a place to break, nothing to draw
      wordIsOpening = false;
    } else if (IsOpening(c)) {
      if (!wordIsOpening) flush();
      word += bytes;
      wordIsOpening = true;
    } else if (IsIdeographic(c) && !IsClosing(c)) {
      if (!wordIsOpening) flush();
      word += bytes;
      // Closing punctuation stays on the line of the character before it.
      while (i < s.size()) {
        std::size_t m = 1;
        const char32_t next = DecodeUtf8(s, i, &m);
        if (!IsClosing(next)) break;
        word += s.substr(i, m);
        i += m;
      }
      flush();
      wordIsOpening = false;
    } else {
      word += bytes;
      wordIsOpening = false;
    }
  }
  flush();
}

}  // namespace platform::web
