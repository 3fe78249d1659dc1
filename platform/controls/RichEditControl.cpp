/*
 * Holds rich text as a flat vector of elements, one for each character, paragraph end or picture,
 * and lays it out, scrolls, paints and edits it. An edit runs from Handle through Parse or
 * PictureOf to Splice, then to the layout, the scroll bar, the caret and the repaint, with
 * notifications last. Positions, the selection and the limit count elements, not bytes. After
 * text_ changes, lines_ must be laid out again before positions are mapped to pixels. Fonts,
 * metrics and widths are cached by format index, so changing a format in place means dropping its
 * cached entries.
 */
#include "platform/controls/RichEditControl.h"

#include <algorithm>
#include <cstring>

#include "platform/controls/GbkText.h"
#include "platform/kernel/Dbcs.h"
#include "platform/user/Caret.h"
#include "platform/user/Clipboard.h"

namespace platform::controls {

namespace {

constexpr int kMargin = 1;  // left and right of the text, as the Windows control leaves
constexpr std::uint16_t kParagraph = '\r';

bool Blank(std::uint16_t code) { return code == ' ' || code == '\t'; }

// An inch is 1440 twips and 96 pixels, so 15 twips make a pixel; adding 720 rounds to the nearest.
// 200 twips give (19200 + 720) / 1440, which is 13.
int PixelsOfTwips(LONG twips) { return static_cast<int>((std::abs(twips) * 96 + 720) / 1440); }

// A few dozen of the pixels, spread over the picture, mixed into one number: pictures that
// differ mostly differ there.
std::uint64_t SampleOf(const std::uint32_t* pixels, size_t count) {
  // The step is 1 for fewer than 32 pixels, so small pictures are read whole; 1024 pixels are read
  // at every 33rd. Equal samples do not prove equal pictures, which is why CopyOf still compares
  // all the pixels.
  std::uint64_t sample = 0xCBF29CE484222325ull;
  for (size_t i = 0; i < count; i += count / 32 + 1) sample = (sample ^ pixels[i]) * 0x100000001B3ull;
  return sample;
}

}  // namespace

RichEditControl::~RichEditControl() {
  // Fonts are created on first use, so slots of formats that were not drawn or measured are still
  // null.
  for (HFONT font : fonts_)
    if (font) DeleteObject(font);
}

// ---- formats ----

std::uint16_t RichEditControl::Intern(const Format& format) {
  // The search skips entry 0, the default format, which is changed in place later. Text given an
  // equal format explicitly gets its own entry, so that it does not follow the default when that
  // changes.
  for (size_t i = 1; i < formats_.size(); ++i)
    if (formats_[i] == format) return static_cast<std::uint16_t>(i);
  // With the table full, the text falls back to the default format instead of failing. Entries are
  // not removed, so an index stored in an element stays valid.
  if (formats_.size() >= 0xFFFF) return 0;  // never more formats than an element can name
  formats_.push_back(format);
  return static_cast<std::uint16_t>(formats_.size() - 1);
}

// Attributes whose mask bit is clear keep the value from base, so a change of colour alone leaves
// face and size as they were. The result is a new value, which lets callers pass an entry of
// formats_ and then have Intern grow that vector.
RichEditControl::Format RichEditControl::Merged(const Format& base, const CHARFORMAT2A& change, bool extended) const {
  Format f = base;
  const DWORD mask = change.dwMask;
  if (mask & CFM_COLOR) {
    f.autoColor = (change.dwEffects & CFE_AUTOCOLOR) != 0;
    f.color = change.crTextColor;
  }
  if (mask & CFM_BOLD) f.weight = (change.dwEffects & CFE_BOLD) ? FW_BOLD : FW_NORMAL;
  // This comes after the bold flag so that an exact weight wins when both are given. The field
  // exists only in the larger structure, hence the test of extended.
  if (extended && (mask & CFM_WEIGHT) && change.wWeight) f.weight = change.wWeight;
  if (mask & CFM_ITALIC) f.italic = (change.dwEffects & CFE_ITALIC) != 0;
  if (mask & CFM_UNDERLINE) f.underline = (change.dwEffects & CFE_UNDERLINE) != 0;
  if ((mask & CFM_SIZE) && change.yHeight > 0) f.height = change.yHeight;
  // The caller's name may fill the whole array without a terminator, so at most 31 characters are
  // read.
  if (mask & CFM_FACE) f.face.assign(change.szFaceName, strnlen(change.szFaceName, LF_FACESIZE - 1));
  if (mask & CFM_CHARSET) f.charset = change.bCharSet;
  return f;
}

void RichEditControl::FillFormat(const Format& f, CHARFORMAT2A* out, bool extended) const {
  const UINT size = out->cbSize;
  // Only as much as the caller's structure holds is cleared: a CHARFORMATA is smaller, and
  // clearing the full CHARFORMAT2A would write past its end. The size field is skipped and then
  // stored back unchanged.
  std::memset(reinterpret_cast<char*>(out) + sizeof(UINT), 0,
              (extended ? sizeof(CHARFORMAT2A) : sizeof(CHARFORMATA)) - sizeof(UINT));
  out->cbSize = size;
  out->dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_COLOR | CFM_FACE | CFM_SIZE | CFM_CHARSET;
  out->dwEffects = (f.weight >= FW_BOLD ? CFE_BOLD : 0) | (f.italic ? CFE_ITALIC : 0) |
                   (f.underline ? CFE_UNDERLINE : 0) | (f.autoColor ? CFE_AUTOCOLOR : 0);
  out->yHeight = f.height;
  out->crTextColor = f.color;
  out->bCharSet = f.charset;
  // The copy takes the terminator along. Names taken in by Merged have at most 31 characters, so
  // name and terminator fit the 32 bytes of the field.
  std::memcpy(out->szFaceName, f.face.c_str(), std::min(f.face.size() + 1, sizeof out->szFaceName));
  if (extended) {
    out->dwMask |= CFM_WEIGHT;
    out->wWeight = static_cast<WORD>(f.weight);
  }
}

void RichEditControl::ChangeFormats(size_t from, size_t to, const CHARFORMAT2A& change, bool extended) {
  int was = -1;  // a run of characters of one format is merged once
  std::uint16_t now = 0;
  for (size_t i = from; i < to; ++i) {
    Element& e = text_[i];
    // The comparison is with the format the element had before the change, not with the new one.
    // In a run of format 3 that becomes 5, the second element still reads 3, matches was, and
    // takes 5 without another merge.
    if (e.format != was) {
      was = e.format;
      now = Intern(Merged(formats_[e.format], change, extended));
    }
    e.format = now;
  }
}

// One of three targets is changed: all text, the selection, or the default format when neither
// flag is set. SCF_ALL is tested first and so wins over SCF_SELECTION.
void RichEditControl::ApplyFormat(WPARAM scope, const CHARFORMAT2A& change, bool extended) {
  if (scope & SCF_ALL) {
    ChangeFormats(0, text_.size(), change, extended);
    if (text_.empty()) formats_[0] = Merged(formats_[0], change, extended);
  } else if (scope & SCF_SELECTION) {
    if (anchor_ == active_) {
      // With no selection there is nothing to recolour or lay out. The merged format waits in
      // pendingFormat_ for the next insertion; moving the caret or changing the text drops it.
      pendingFormat_ = Intern(Merged(formats_[InsertionFormat()], change, extended));
      return;
    }
    ChangeFormats(static_cast<size_t>(SelMin()), static_cast<size_t>(SelMax()), change, extended);
  } else {
    // Elements of format 0 refer to this entry by index, so they all take the new look at once.
    // What was cached for index 0 describes the old look: the font, the metrics and the widths
    // have to go before the layout below measures again.
    formats_[0] = Merged(formats_[0], change, extended);
    if (!fonts_.empty() && fonts_[0]) {
      DeleteObject(fonts_[0]);
      fonts_[0] = nullptr;
    }
    if (!measured_.empty()) measured_[0] = false;
    // The upper half of a key is the format index, so a shifted key of zero means the default
    // format. Widths of other formats stay usable.
    for (auto it = widths_.begin(); it != widths_.end();) it = (it->first >> 32) == 0 ? widths_.erase(it) : std::next(it);
  }
  Layout();
  UpdateCaret();
  InvalidateView();
}

// The order of the tests decides what typed text looks like: a format set at the caret, then that
// of the first selected character, then that of the character before the caret. At the very start
// the first character of the text is taken, and in an empty text the default.
std::uint16_t RichEditControl::InsertionFormat() const {
  if (pendingFormat_ >= 0) return static_cast<std::uint16_t>(pendingFormat_);
  const LONG at = SelMin();
  if (anchor_ != active_) return text_[static_cast<size_t>(at)].format;
  if (at > 0) return text_[static_cast<size_t>(at - 1)].format;
  return text_.empty() ? 0 : text_[0].format;
}

HFONT RichEditControl::FontOf(std::uint16_t index) {
  // formats_ grows in Intern without touching the caches, so the font table catches up here before
  // it is indexed.
  if (fonts_.size() < formats_.size()) fonts_.resize(formats_.size(), nullptr);
  if (!fonts_[index]) {
    const Format& f = formats_[index];
    // A negative height asks GDI for the character height without internal leading, which is what
    // a point size means. The handle stays owned by fonts_, so callers select it but must not
    // delete it.
    fonts_[index] = CreateFontA(-PixelsOfTwips(f.height), 0, 0, 0, f.weight, f.italic, f.underline, 0, f.charset, 0, 0,
                                0, 0, f.face.c_str());
  }
  return fonts_[index];
}

// Metrics are measured once per format and then served from the table. The returned reference is
// good only until the table grows for a new format, so it should not be held across a call to
// Intern followed by another measurement.
const RichEditControl::Metrics& RichEditControl::MetricsOf(std::uint16_t index) {
  if (metrics_.size() < formats_.size()) {
    metrics_.resize(formats_.size());
    measured_.resize(formats_.size(), false);
  }
  if (!measured_[index]) {
    ClientDC dc(Hwnd(), FontOf(index));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc.dc(), &tm);
    metrics_[index] = Metrics{tm.tmAscent, tm.tmDescent};
    measured_[index] = true;
  }
  return metrics_[index];
}

int RichEditControl::Width(size_t index) {
  const Element& e = text_[index];
  // Pictures are tested first because their code is 0 and has no glyph. A paragraph end takes no
  // room, so it neither causes a wrap nor shifts the caret.
  if (e.picture >= 0) return pictures_[static_cast<size_t>(e.picture)].width;
  if (e.code == kParagraph) return 0;
  // Format and code share one key: code 0x41 in format 2 is 0x200000041. The same character in two
  // formats thus has two widths.
  const std::uint64_t key = (static_cast<std::uint64_t>(e.format) << 32) | e.code;
  if (auto it = widths_.find(key); it != widths_.end()) return it->second;
  // A code above 0xFF holds two bytes, the lead byte in the upper half: 0xB0A1 is measured as B0
  // A1. A smaller code is measured as the one byte in bytes[0].
  char bytes[2] = {static_cast<char>(e.code > 0xFF ? e.code >> 8 : e.code), static_cast<char>(e.code & 0xFF)};
  SIZE size{};
  ClientDC dc(Hwnd(), FontOf(e.format));
  GetTextExtentPoint32A(dc.dc(), bytes, e.code > 0xFF ? 2 : 1, &size);
  widths_[key] = size.cx;
  return size.cx;
}

// ---- pictures ----

std::shared_ptr<void> RichEditControl::CopyOf(HBITMAP source, int width, int height) {
  // Pictures never change once in the text: one inserted again with the same pixels (a
  // chat box's emoticons) shares the copy made the first time, while that is in use.
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  BITMAPINFO info{};
  // The negative height asks for rows from the top down, and 32 bits per pixel leave no row
  // padding, so width times height values hold the picture exactly.
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  if (count <= kMaxSharedPixels && pixels_.size() < count) pixels_.resize(count);
  // Fewer rows than asked for count as a failed read. The picture is then still copied below, as
  // is one too large for the pixel buffer, but it is not compared or shared.
  const bool read = count <= kMaxSharedPixels &&
                    GetDIBits(nullptr, source, 0, static_cast<UINT>(height), pixels_.data(), &info, DIB_RGB_COLORS) == height;
  const std::uint64_t sample = read ? SampleOf(pixels_.data(), count) : 0;
  if (read) {
    // The list holds weak references, so an entry expires when the last picture using its bitmap
    // is removed from the text. Dropping those first keeps them from using up the limited number
    // of entries.
    std::erase_if(copies_, [](const SharedCopy& c) { return c.bitmap.expired(); });
    for (const SharedCopy& c : copies_)
      if (c.width == width && c.height == height && c.sample == sample &&
          std::equal(c.pixels.begin(), c.pixels.end(), pixels_.begin()))
        if (auto shared = c.bitmap.lock()) return shared;
  }
  // Every bitmap is 32-bit here: no screen DC (which composes the screen) is needed.
  HBITMAP copy = CreateCompatibleBitmap(nullptr, width, height);
  if (!copy) return nullptr;
  HDC from = CreateCompatibleDC(nullptr), to = CreateCompatibleDC(nullptr);
  HGDIOBJ oldFrom = SelectObject(from, source), oldTo = SelectObject(to, copy);
  BitBlt(to, 0, 0, width, height, from, 0, 0, SRCCOPY);
  // The old objects go back before the contexts are deleted; a bitmap still selected into a
  // context cannot be deleted later.
  SelectObject(from, oldFrom);
  SelectObject(to, oldTo);
  DeleteDC(from);
  DeleteDC(to);
  // The bitmap now belongs to the pictures that share it, and the last of them to go deletes it.
  // The source stays the caller's.
  std::shared_ptr<void> owned(copy, [](void* bitmap) { DeleteObject(static_cast<HBITMAP>(bitmap)); });
  // With the list full, the copy works the same but is not found by a later insertion of equal
  // pixels.
  if (read && copies_.size() < kMaxSharedCopies)
    copies_.push_back(
        SharedCopy{width, height, sample, std::vector<std::uint32_t>(pixels_.begin(), pixels_.begin() + count), owned});
  return owned;
}

bool RichEditControl::PictureOf(HBITMAP source, Element* out) {
  BITMAP bm{};
  if (!source || !GetObjectA(source, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return false;
  // A picture counts as one element, and the selected ones about to be replaced do not count: with
  // a limit of 10 and 10 elements, one of them selected, it fits. The test comes before a slot is
  // taken, since Splice would cut the element off and leave the slot occupied with nothing in the
  // text to free it.
  if (limit_ && text_.size() - static_cast<size_t>(SelMax() - SelMin()) >= limit_) return false;
  const std::shared_ptr<void> copy = CopyOf(source, bm.bmWidth, bm.bmHeight);
  if (!copy) return false;
  // A slot freed by removed text is used again, the first one.
  auto slot = std::find_if(pictures_.begin() + static_cast<std::ptrdiff_t>(std::min(firstFreePicture_, pictures_.size())),
                           pictures_.end(), [](const Picture& p) { return !p.bitmap; });
  if (slot == pictures_.end()) slot = pictures_.insert(pictures_.end(), Picture{});
  *slot = Picture{copy, bm.bmWidth, bm.bmHeight};
  // Elements refer to pictures by index because pictures_ may move its storage as it grows.
  const int index = static_cast<int>(slot - pictures_.begin());
  // No slot below firstFreePicture_ is free. The slots up to this one are now taken, so the next
  // search starts after it; Splice lowers the mark when it frees an earlier slot.
  firstFreePicture_ = static_cast<size_t>(index) + 1;
  *out = Element{0, InsertionFormat(), index};
  return true;
}

// ---- text ----

std::vector<RichEditControl::Element> RichEditControl::Parse(const char* text, std::uint16_t format) const {
  return Parse(text, text ? std::strlen(text) : 0, format);
}

std::vector<RichEditControl::Element> RichEditControl::Parse(const char* text, size_t n, std::uint16_t format) const {
  std::vector<Element> out;
  Parse(text, n, format, &out);
  return out;
}

// The caller's vector is cleared but keeps its storage, so a series of pieces can be parsed
// without allocating for each. A null text leaves it empty.
void RichEditControl::Parse(const char* text, size_t n, std::uint16_t format, std::vector<Element>* elements) const {
  std::vector<Element>& out = *elements;
  out.clear();
  if (!text) return;
  // Text ends at the first zero byte even when the given length is greater.
  n = strnlen(text, n);
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    // All three line endings become one paragraph element: "a\r\nb\nc" gives five elements, a,
    // end, b, end, c.
    if (b == '\r') {
      if (i + 1 < n && text[i + 1] == '\n') ++i;
      out.push_back(Element{kParagraph, format, -1});
    } else if (b == '\n') {
      out.push_back(Element{kParagraph, format, -1});
    } else if (IsDBCSLeadByte(b) && i + 1 < n) {
      // A lead byte and its trail byte become a single element, so the caret, deletion and
      // wrapping cannot split the character. B0 A1 is stored as 0xB0A1. A lead byte with nothing
      // after it falls through and is kept as one byte.
      out.push_back(Element{static_cast<std::uint16_t>((b << 8) | static_cast<unsigned char>(text[i + 1])), format, -1});
      ++i;
    } else {
      out.push_back(Element{b, format, -1});
    }
  }
}

// The result can be longer than to - from, as double-byte characters take two bytes and a
// paragraph end takes two with crlf. Pictures become a space, tested first because their code of 0
// would otherwise put a zero byte into the string.
std::string RichEditControl::TextOf(LONG from, LONG to, bool crlf) const {
  std::string out;
  for (LONG i = from; i < to; ++i) {
    const Element& e = text_[static_cast<size_t>(i)];
    if (e.picture >= 0) {
      out += ' ';
    } else if (e.code == kParagraph) {
      out += crlf ? "\r\n" : "\r";
    } else if (e.code > 0xFF) {
      out += static_cast<char>(e.code >> 8);
      out += static_cast<char>(e.code & 0xFF);
    } else {
      out += static_cast<char>(e.code);
    }
  }
  return out;
}

void RichEditControl::Notify(WORD code, DWORD mask) {
  if (eventMask_ & mask) Command(code);
}

bool RichEditControl::Replace(std::vector<Element> elements, bool notify) {
  // The start is read first because Splice collapses the selection to the end of the new elements,
  // while the layout has to begin at the first changed one.
  const LONG from = SelMin();
  if (!Splice(elements)) return false;
  Changed(from, notify);
  return true;
}

// Puts the elements in place of the selection and leaves the caret behind them. An empty vector
// deletes the selection. lines_ still describes the old text on return, so the caller must lay out
// from the old selection start.
bool RichEditControl::Splice(std::vector<Element>& elements) {
  const LONG a = SelMin(), b = SelMax();
  if (limit_) {
    // The selection goes, so its room can be used again: with a limit of 10, 8 elements and 3
    // selected, 5 remain and 5 more fit. If the limit was lowered below the present length, the
    // room is 0 rather than a wrapped unsigned value.
    const size_t remaining = text_.size() - static_cast<size_t>(b - a);
    const size_t room = limit_ > remaining ? limit_ - remaining : 0;
    if (elements.size() > room) elements.resize(room);
  }
  // Tested after the cut to the limit, so inserting into a full text without a selection also ends
  // here, with no layout and no notification.
  if (a == b && elements.empty()) return false;
  // A picture is in the text once: the ones that go are freed (a long-running chat box
  // replaces its whole content again and again).
  for (LONG i = a; i < b; ++i) {
    const int picture = text_[static_cast<size_t>(i)].picture;
    if (picture < 0) continue;
    pictures_[static_cast<size_t>(picture)] = Picture{};
    firstFreePicture_ = std::min(firstFreePicture_, static_cast<size_t>(picture));
  }
  text_.erase(text_.begin() + a, text_.begin() + b);
  text_.insert(text_.begin() + a, elements.begin(), elements.end());
  anchor_ = active_ = a + static_cast<LONG>(elements.size());
  pendingFormat_ = -1;
  return true;
}

void RichEditControl::Changed(LONG from, bool notify) {
  // Scrolling and the caret read lines_, so the layout comes first. Notifications come last
  // because the parent handles them at once and may read the control or send it new messages,
  // which must find it consistent.
  Layout(static_cast<size_t>(from));
  if (Focused()) ScrollToCaret();
  UpdateCaret();
  InvalidateView();
  if (notify) {
    Notify(EN_UPDATE, ENM_UPDATE);
    Notify(EN_CHANGE, ENM_CHANGE);
  }
}

LRESULT RichEditControl::InsertPieces(const RICHEDITPIECES& batch) {
  if (!batch.pieces) return 0;
  // Between two pieces only the lines are needed (the line count decides whether the text
  // starts again), unless a notification or the caret would show each step: the bar, the
  // caret and the view wait for the last piece.
  const bool stepwise = (eventMask_ & (ENM_UPDATE | ENM_CHANGE)) != 0 || Focused();
  const bool limited = batch.lineLimit > 0;
  // The client and the bar change only when the bar is set, or a format lays out.
  RECT client = Client();
  bool bar = wantsBar_ && HasStyle(WS_VSCROLL);
  bool unfinished = false;
  UINT done = 0;
  while (done < batch.count) {
    // Selecting everything makes the next piece replace the whole text. This stands before
    // InsertionFormat because Select drops a pending format and the format is then taken from the
    // first selected character.
    if (limited && lines_.size() >= static_cast<size_t>(batch.lineLimit)) Select(0, -1);
    const RICHEDITPIECE& piece = batch.pieces[done];
    std::uint16_t format = InsertionFormat();
    if (piece.format && piece.format->cbSize >= sizeof(CHARFORMATA)) {
      CHARFORMAT2A change{};
      const bool extended = piece.format->cbSize >= sizeof(CHARFORMAT2A);
      std::memcpy(&change, piece.format, extended ? sizeof(CHARFORMAT2A) : sizeof(CHARFORMATA));
      // The shortcut is for text only: if a picture cannot be inserted, the selection stays in the
      // text and must show its new colour. Any attribute but colour could change widths, and a
      // pending format would take precedence over the selection's.
      if (piece.text && anchor_ != active_ && pendingFormat_ < 0 && !stepwise && (change.dwMask & ~CFM_COLOR) == 0) {
        // The text replaces the characters so coloured (a colour moves no line), unseen in
        // between: only the format of the first, which the text takes, is needed.
        format = Intern(Merged(formats_[format], change, extended));
      } else {
        // Without a selection ApplyFormat only stores a pending format. With one it lays out,
        // which can show or hide the bar, so the client rectangle and bar state held here have to
        // be read again.
        const bool laysOut = anchor_ != active_;
        ApplyFormat(SCF_SELECTION, change, extended);
        format = InsertionFormat();
        if (laysOut) {
          client = Client();
          bar = wantsBar_ && HasStyle(WS_VSCROLL);
        }
      }
    }
    // A member serves as the buffer, so its storage is reused from piece to piece.
    std::vector<Element>& elements = incoming_;
    if (piece.text) {
      Parse(piece.text, piece.length, format, &elements);
    } else {
      Element picture;
      // A piece whose picture cannot be taken is not counted, so the caller can tell from the
      // result where the batch stopped.
      if (!PictureOf(piece.picture, &picture)) break;
      elements.assign(1, picture);
    }
    ++done;
    const LONG from = SelMin();
    if (!Splice(elements)) break;
    if (stepwise) {
      // The parent may react to a notification by changing the control, so the client rectangle
      // and the bar state are read again afterwards.
      Changed(from, true);
      if (!IsWindow(Hwnd())) break;  // a notification may close the window
      client = Client();
      bar = wantsBar_ && HasStyle(WS_VSCROLL);
      continue;
    }
    LayoutLines(static_cast<size_t>(from), client);
    unfinished = true;
    // A bar that comes or goes changes the width, and with it the lines that the next
    // piece counts: that is settled at once, as after every piece. (After the last piece
    // the bar is set anyway.)
    if (limited && done < batch.count && wantsBar_ && (contentHeight_ > client.bottom) != bar) {
      UpdateScrollBar();
      client = Client();
      bar = HasStyle(WS_VSCROLL);
    }
  }
  // Stepwise batches do not set unfinished, so nothing here touches the window after a
  // notification has closed it.
  if (unfinished) {
    UpdateScrollBar();
    UpdateCaret();
    InvalidateView();
  }
  return static_cast<LRESULT>(done);
}

// A start of -1 puts the caret at the end, and a negative or too large end means the end of the
// text: with 10 elements, (3, 50) selects 3 to 10 and (0, -1) selects all. The start may lie after
// the end, as SelMin and SelMax put the two in order.
void RichEditControl::Select(LONG start, LONG end) {
  const LONG length = Length();
  if (start == -1) {
    start = end = length;  // the caret at the end
  } else {
    if (end < 0 || end > length) end = length;
    start = std::clamp<LONG>(start, 0, length);
  }
  const bool shown = Focused() || HasStyle(ES_NOHIDESEL);
  const bool wasShown = shown && anchor_ != active_;
  anchor_ = start;
  active_ = end;
  // A format chosen for typing belongs to the caret position where it was chosen.
  pendingFormat_ = -1;
  if (Focused()) ScrollToCaret();
  UpdateCaret();
  // Moving an unseen caret from one unseen selection to another changes no pixel (a chat
  // box puts its caret at the end before every piece it appends).
  if (wasShown || (shown && anchor_ != active_) || Focused()) InvalidateView();
}

bool RichEditControl::Copy() const {
  if (anchor_ == active_ || !OpenClipboard(Hwnd())) return false;
  const std::string part = TextOf(SelMin(), SelMax(), true);
  EmptyClipboard();
  // CF_TEXT data must end in a zero byte, hence the extra one. The block is movable as the
  // clipboard requires, and once SetClipboardData has accepted it, it belongs to the system and is
  // not freed here.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, part.size() + 1);
  if (void* p = GlobalLock(block)) {
    std::memcpy(p, part.c_str(), part.size() + 1);
    GlobalUnlock(block);
    SetClipboardData(CF_TEXT, block);
  } else {
    GlobalFree(block);
  }
  CloseClipboard();
  return true;
}

// ---- layout and view ----

void RichEditControl::Layout(size_t from) {
  LayoutLines(from);
  UpdateScrollBar();
}

// Rebuilds lines_ from the first line that a change at from can affect. A from of 0 rebuilds
// everything, which is needed when widths or formats changed rather than text. The client
// rectangle is passed in so that a batch need not query it for each piece.
void RichEditControl::LayoutLines(size_t from, const RECT& client) {
  // At least one pixel is assumed, so a window narrower than its margins still lays out, one
  // element to a line.
  const int avail = std::max(1, static_cast<int>(client.right) - 2 * kMargin);
  // Where a line wraps depends on its characters up to the one that did not fit: text
  // appended at the end leaves every line but the last as it is, and the last goes on
  // from where the previous layout stopped. Otherwise, as wrapping never reaches across a
  // paragraph end, the lines of the paragraphs before the first changed character stay.
  size_t i = 0;
  const Tail before = tail_;
  // Resuming needs the change to lie at or after the old end of the text, the same width, and a
  // last line that is still the one tail_ describes. If any of these fails, the saved x and break
  // position mean nothing.
  const bool resume = from > 0 && before.valid && from >= before.end && before.avail == avail && !lines_.empty() &&
                      lines_.back().start == before.start;
  if (resume) {
    lines_.pop_back();
    i = before.start;
  } else if (from > 0 && !lines_.empty()) {
    // The text may have become shorter than from. Going back to the paragraph start and dropping
    // the lines from there on leaves the last kept line ending just before the point where the
    // layout continues.
    size_t paragraph = std::min(from, text_.size());
    while (paragraph > 0 && text_[paragraph - 1].code != kParagraph) --paragraph;
    while (!lines_.empty() && lines_.back().start >= paragraph) lines_.pop_back();
    if (!lines_.empty()) i = paragraph;
  } else {
    lines_.clear();
  }
  // Until the new last line is finished there is no state to resume from.
  tail_.valid = false;
  const size_t n = text_.size();
  int y = lines_.empty() ? 0 : lines_.back().top + lines_.back().height;
  Metrics m{};
  int pictureHeight = 0;  // m and pictureHeight: of the last line finished, before the fallback below
  // Closes a line over the elements from start to end; next is where the following line begins,
  // one further when a paragraph end lies between. It measures the height and advances y.
  auto finish = [&](size_t start, size_t end, size_t next) {
    m = Metrics{};
    pictureHeight = 0;
    size_t k = start;
    // The saved metrics cover all the characters up to before.end. If the resumed line is now cut
    // earlier, some of those belong to the next line, so they are measured again from the start.
    if (resume && start == before.start && end >= before.end) {  // the characters measured before
      m = before.metrics;
      pictureHeight = before.pictureHeight;
      k = before.end;
    }
    for (; k < end; ++k) {
      if (text_[k].picture >= 0) {
        pictureHeight = std::max(pictureHeight, pictures_[static_cast<size_t>(text_[k].picture)].height);
      } else {
        const Metrics& f = MetricsOf(text_[k].format);
        m.ascent = std::max(m.ascent, f.ascent);
        m.descent = std::max(m.descent, f.descent);
      }
    }
    // The fallback goes into a copy. m keeps what was really measured, so that tail_ does not pass
    // borrowed metrics on to text appended later in a smaller font.
    Metrics line = m;
    if (line.ascent == 0 && line.descent == 0) {
      // A line of pictures or an empty line takes the metrics of the text that would go
      // there: its paragraph end's, else the character's before it.
      line = MetricsOf(end < n ? text_[end].format : (start > 0 ? text_[start - 1].format : 0));
    }
    // Pictures stand on the baseline. With a text ascent of 12, a descent of 3 and a picture 24
    // high, the baseline lies 24 below the top and the line is 27 high.
    const int ascent = std::max(line.ascent, pictureHeight);
    lines_.push_back(Line{start, end, next, y, ascent + line.descent, ascent});
    y += ascent + line.descent;
  };
  bool resuming = resume;
  // One line is made per round. Every round but the last moves i past at least one element, since
  // a cut lies after start and a paragraph end is stepped over.
  for (;;) {
    const size_t start = i;
    int x = 0;
    size_t lastBreak = std::string::npos;
    if (resuming) {
      x = before.x;
      lastBreak = before.lastBreak;
      i = before.end;
      resuming = false;
    }
    bool wrapped = false;
    while (i < n && text_[i].code != kParagraph) {
      const Element& e = text_[i];
      const bool breaksAround = e.picture >= 0 || e.code > 0xFF;
      // A line may break before a picture or double-byte character, but not at the line's first
      // element, which would leave an empty line.
      if (breaksAround && i > start) lastBreak = i;
      const int w = Width(i);
      // Blanks may hang over the right edge instead of starting a new line. The first element
      // stays even if it is wider than the view; moving it down would repeat forever.
      if (x + w > avail && i > start && !(e.picture < 0 && Blank(e.code))) {
        // The cut goes to the last possible break, or in the middle of a word that fills the line
        // by itself. In "foo bar", if the r does not fit, the break after the space puts all of
        // "bar" on the next line.
        const size_t cut = lastBreak != std::string::npos && lastBreak > start ? lastBreak : i;
        finish(start, cut, cut);
        i = cut;
        wrapped = true;
        break;
      }
      x += w;
      // A break is allowed after a blank, picture or double-byte character, so the blank stays at
      // the end of its line.
      if (breaksAround || (e.picture < 0 && Blank(e.code))) lastBreak = i + 1;
      ++i;
    }
    if (wrapped) continue;
    if (i < n) {  // a paragraph end
      finish(start, i, i + 1);
      ++i;
      continue;
    }
    // The last line is added even when it is empty. An empty text therefore has one line and "a\r"
    // has two, and code that indexes lines_ can rely on at least one.
    finish(start, n, n);
    // Saves where this line stopped: its width so far, its last break and its own metrics, for
    // text appended next.
    tail_ = Tail{true, n, start, x, lastBreak, avail, m, pictureHeight};
    break;
  }
  contentHeight_ = y;
  // The content may have become shorter than the scroll position allows. scrollY_ is set directly,
  // as the callers update the bar and the view.
  scrollY_ = std::clamp(scrollY_, 0, std::max(0, contentHeight_ - static_cast<int>(client.bottom)));
}

// A position where a wrapped line ends and the next starts belongs to the later one: with lines
// starting at 0, 5 and 9, position 5 is on the second and 4 on the first.
size_t RichEditControl::LineOf(LONG pos) const {
  // Lines start in order: the last that starts at or before pos.
  const auto after = std::partition_point(lines_.begin(), lines_.end(),
                                          [&](const Line& line) { return line.start <= static_cast<size_t>(pos); });
  return after == lines_.begin() ? 0 : static_cast<size_t>(after - lines_.begin()) - 1;
}

// Adds up the widths from the line start to pos, margin included. The sum stops at the line's end.
int RichEditControl::XOf(LONG pos) {
  const Line& line = lines_[LineOf(pos)];
  int x = kMargin;
  for (size_t k = line.start; k < std::min(static_cast<size_t>(pos), line.end); ++k) x += Width(k);
  return x;
}

// The inverse of XOf, with the scroll position added. A point below the text falls on the last
// line. Past the middle of an element the position after it is taken: at margin 1 and width 8, x
// of 4 gives the position before, 5 the one after.
LONG RichEditControl::HitTest(POINT client) {
  const int y = client.y + scrollY_;
  size_t index = lines_.size() - 1;
  for (size_t i = 0; i < lines_.size(); ++i)
    if (y < lines_[i].top + lines_[i].height) {
      index = i;
      break;
    }
  const Line& line = lines_[index];
  int x = kMargin;
  for (size_t k = line.start; k < line.end; ++k) {
    const int w = Width(k);
    if (client.x < x + w / 2) return static_cast<LONG>(k);
    x += w;
  }
  return static_cast<LONG>(line.end);
}

int RichEditControl::ClientHeight() const { return static_cast<int>(Client().bottom); }

int RichEditControl::MaxScroll() const { return std::max(0, contentHeight_ - ClientHeight()); }

void RichEditControl::ScrollTo(int y) {
  const int target = std::clamp(y, 0, MaxScroll());
  // Stopping here when nothing moves saves a repaint, for instance when the wheel turns at the end
  // of the text.
  if (target == scrollY_) return;
  scrollY_ = target;
  UpdateScrollBar();
  UpdateCaret();
  InvalidateView();
}

// Scrolls no further than needed: a line above the view goes to its top, one below it to its
// bottom. It reads lines_, so the layout must be current.
void RichEditControl::ScrollToCaret() {
  const Line& line = lines_[LineOf(active_)];
  if (line.top < scrollY_) ScrollTo(line.top);
  else if (line.top + line.height > scrollY_ + ClientHeight()) ScrollTo(line.top + line.height - ClientHeight());
}

void RichEditControl::InvalidateView() {
  // A chat box changes several times between two paints; once the whole view waits for
  // its paint, adding it again changes nothing.
  RECT pending{};
  const RECT client = Client();
  // The flag alone is not enough, as the window may have been validated without a paint. The
  // update rectangle is checked too, and only one that covers the whole client area lets the call
  // be skipped.
  if (viewInvalid_ && GetUpdateRect(Hwnd(), &pending, FALSE) && pending.left <= client.left &&
      pending.top <= client.top && pending.right >= client.right && pending.bottom >= client.bottom)
    return;
  Invalidate();
  viewInvalid_ = true;
}

int RichEditControl::FirstVisibleLine() const {
  // Lines lie in order: the first whose bottom is below the top of the view.
  const auto first = std::partition_point(lines_.begin(), lines_.end(),
                                          [&](const Line& line) { return line.top + line.height <= scrollY_; });
  return first == lines_.end() ? static_cast<int>(lines_.size()) - 1 : static_cast<int>(first - lines_.begin());
}

void RichEditControl::UpdateScrollBar() {
  if (!wantsBar_) return;
  // Showing or hiding the bar changes the width, and with it the wrapping; the size
  // change that comes back here while the bar is set only marks the lines stale.
  if (updatingBar_) {
    barDirty_ = true;
    return;
  }
  updatingBar_ = true;
  // The passes are limited because the state may not settle: text can fit without the bar yet,
  // once the bar narrows it, wrap into more lines than fit.
  for (int pass = 0; pass < 3; ++pass) {
    barDirty_ = false;
    const bool needed = contentHeight_ > ClientHeight();
    // The largest position a bar reaches is nMax - nPage + 1. Content of 300 in a view of 100
    // gives 299 and 100, so 200, the same as MaxScroll. An empty range with no page hides the bar.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, needed ? contentHeight_ - 1 : 0,
                  needed ? static_cast<UINT>(ClientHeight()) : 0u, scrollY_, 0};
    SCROLLINFO now{sizeof now, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    // The style is compared as well as the numbers, since only it tells whether the bar is really
    // shown as needed. A match ends the loop without any redraw.
    if (GetScrollInfo(Hwnd(), SB_VERT, &now) && now.nMin == si.nMin && now.nMax == si.nMax && now.nPage == si.nPage &&
        now.nPos == si.nPos && HasStyle(WS_VSCROLL) == needed)
      break;
    // A chat box changes its range with every piece it appends, several times between two
    // paints: the bar is drawn once, with the frame, at the next paint.
    SetScrollInfo(Hwnd(), SB_VERT, &si, FALSE);
    RECT none{0, 0, 0, 0};
    // The empty rectangle leaves the client area out, so only the frame is marked for drawing.
    RedrawWindow(Hwnd(), &none, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
    // Without a size change during SetScrollInfo the lines still fit the width. Otherwise they are
    // wrapped again and the next pass checks whether the bar is still right.
    if (!barDirty_) break;
    LayoutLines();
  }
  updatingBar_ = false;
}

void RichEditControl::UpdateCaret() {
  if (!Focused() || lines_.empty()) return;
  const Line& line = lines_[LineOf(active_)];
  // The caret is made anew because its height follows the line, which may hold larger text or a
  // picture. A new caret starts hidden, hence ShowCaret.
  CreateCaret(Hwnd(), nullptr, 1, line.height);
  SetCaretPos(XOf(active_), line.top - scrollY_);
  ShowCaret(Hwnd());
}

// ---- messages ----

LRESULT RichEditControl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: {
      background_ = GetSysColor(COLOR_WINDOW);
      formats_[0].face = "宋体";
      const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      // The bar comes and goes with the content (and the style bit with it); whether the
      // control has one at all is decided here.
      wantsBar_ = cs && (cs->style & WS_VSCROLL);
      // A window name may be a resource ordinal instead of a pointer and must not be read as text
      // then.
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) text_ = Parse(cs->lpszName, 0);
      LayoutLines();  // there is always at least one line
      return Default(message, wParam, lParam);
    }
    case WM_CREATE: Layout(); return 0;
    case WM_SIZE:
      Layout();
      UpdateCaret();
      InvalidateView();
      return 0;
    case WM_SETFONT: {
      // The base gets 0 for the redraw flag, since the repaint must wait until the new layout is
      // done below.
      Control::Handle(message, wParam, 0);
      LOGFONTA lf{};
      if (wParam && GetObjectA(reinterpret_cast<HGDIOBJ>(wParam), sizeof lf, &lf)) {
        Format& f = formats_[0];
        f.face = lf.lfFaceName;
        // Pixels become twips at 15 to 1, the reverse of PixelsOfTwips: a height of 16 or -16
        // gives 240. Zero leaves the height as it was.
        if (lf.lfHeight) f.height = std::abs(lf.lfHeight) * 15;
        f.weight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
        f.italic = lf.lfItalic != 0;
        f.underline = lf.lfUnderline != 0;
        f.charset = lf.lfCharSet;
        if (!fonts_.empty() && fonts_[0]) DeleteObject(fonts_[0]), fonts_[0] = nullptr;
        if (!measured_.empty()) measured_[0] = false;
        widths_.clear();
      }
      Layout();
      if (LOWORD(lParam)) InvalidateView();
      return 0;
    }
    case WM_SETTEXT: {
      // Everything is selected first, so that Replace swaps the whole text, frees its pictures and
      // applies the limit in the same way as an edit. Afterwards the caret and the view go back to
      // the start.
      anchor_ = 0;
      active_ = Length();
      pendingFormat_ = 0;
      Replace(Parse(reinterpret_cast<const char*>(lParam), 0), true);
      anchor_ = active_ = 0;
      scrollY_ = 0;
      Layout();
      UpdateCaret();
      return TRUE;
    }
    case WM_GETTEXT: {
      char* buffer = reinterpret_cast<char*>(lParam);
      if (!buffer || wParam == 0) return 0;
      const std::string all = TextOf(0, Length(), true);
      // One byte of the caller's buffer is kept for the terminator, which the returned count
      // leaves out.
      const size_t n = GbkText::Fit(all, static_cast<size_t>(wParam) - 1);  // never half a character
      std::memcpy(buffer, all.data(), n);
      buffer[n] = 0;
      return static_cast<LRESULT>(n);
    }
    // Converted exactly as for WM_GETTEXT, so a buffer of this size plus one holds the whole text.
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(TextOf(0, Length(), true).size());
    case EM_GETTEXTLENGTHEX: {
      const auto* how = reinterpret_cast<const GETTEXTLENGTHEX*>(wParam);
      const DWORD flags = how ? how->flags : GTL_DEFAULT;
      // Bytes and characters are counted differently: a letter, a paragraph end and a double-byte
      // character are 3 characters, or 4 with GTL_USECRLF, but 5 bytes with it.
      if (flags & GTL_NUMBYTES) return static_cast<LRESULT>(TextOf(0, Length(), (flags & GTL_USECRLF) != 0).size());
      LRESULT count = Length();
      if (flags & GTL_USECRLF)
        count += std::count_if(text_.begin(), text_.end(), [](const Element& e) { return e.code == kParagraph && e.picture < 0; });
      return count;
    }
    case EM_SETSEL: Select(static_cast<LONG>(static_cast<int>(wParam)), static_cast<LONG>(lParam)); return 0;
    case EM_EXSETSEL: {
      const auto* range = reinterpret_cast<const CHARRANGE*>(lParam);
      if (range) Select(range->cpMin, range->cpMax);
      return SelMax();
    }
    case EM_GETSEL: {
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(SelMin());
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(SelMax());
      // The packed result has 16 bits for each end, so a selection reaching past 65535 is reported
      // as -1; the pointers still receive the full values.
      return (SelMax() > 0xFFFF) ? -1 : MAKELONG(SelMin(), SelMax());
    }
    case EM_EXGETSEL: {
      if (auto* range = reinterpret_cast<CHARRANGE*>(lParam)) *range = CHARRANGE{SelMin(), SelMax()};
      return 0;
    }
    case EM_REPLACESEL: {
      Replace(Parse(reinterpret_cast<const char*>(lParam), InsertionFormat()), true);
      return 0;
    }
    case EM_INSERTIMAGE: {
      Element picture;
      if (!PictureOf(reinterpret_cast<HBITMAP>(lParam), &picture)) return FALSE;
      Replace({picture}, true);
      return TRUE;
    }
    case EM_INSERTPIECES: {
      const auto* batch = reinterpret_cast<const RICHEDITPIECES*>(lParam);
      return batch ? InsertPieces(*batch) : 0;
    }
    case EM_SETCHARFORMAT: {
      const auto* cf = reinterpret_cast<const CHARFORMAT2A*>(lParam);
      if (!cf || cf->cbSize < sizeof(CHARFORMATA)) return FALSE;
      // A caller with the smaller structure has no more bytes to read. The rest of change stays
      // zero, and extended tells Merged to ignore it.
      CHARFORMAT2A change{};
      const bool extended = cf->cbSize >= sizeof(CHARFORMAT2A);
      std::memcpy(&change, cf, extended ? sizeof(CHARFORMAT2A) : sizeof(CHARFORMATA));
      ApplyFormat(wParam, change, extended);
      return TRUE;
    }
    case EM_GETCHARFORMAT: {
      auto* cf = reinterpret_cast<CHARFORMAT2A*>(lParam);
      if (!cf || cf->cbSize < sizeof(CHARFORMATA)) return 0;
      const std::uint16_t f = (wParam & SCF_SELECTION) ? InsertionFormat() : 0;
      FillFormat(formats_[f], cf, cf->cbSize >= sizeof(CHARFORMAT2A));
      return static_cast<LRESULT>(cf->dwMask);
    }
    case EM_SETBKGNDCOLOR: {
      const COLORREF old = background_;
      systemBackground_ = wParam != 0;
      background_ = systemBackground_ ? GetSysColor(COLOR_WINDOW) : static_cast<COLORREF>(lParam);
      InvalidateView();
      return static_cast<LRESULT>(old);
    }
    case EM_SETEVENTMASK: {
      const DWORD old = eventMask_;
      eventMask_ = static_cast<DWORD>(lParam);
      return static_cast<LRESULT>(old);
    }
    case EM_GETEVENTMASK: return static_cast<LRESULT>(eventMask_);
    // A limit of 0 means none. Text already longer than a new limit stays; only later insertions
    // are cut.
    case EM_EXLIMITTEXT: limit_ = static_cast<size_t>(lParam); return 0;
    case EM_LIMITTEXT: limit_ = static_cast<size_t>(wParam); return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(limit_);
    case EM_SETREADONLY:
      SetWindowLongA(Hwnd(), GWL_STYLE, static_cast<LONG>(wParam ? (Style() | ES_READONLY) : (Style() & ~ES_READONLY)));
      return TRUE;
    case EM_GETLINECOUNT: return static_cast<LRESULT>(lines_.size());
    case EM_GETFIRSTVISIBLELINE: return FirstVisibleLine();
    case EM_LINESCROLL: {
      const int target = std::clamp(FirstVisibleLine() + static_cast<int>(lParam), 0, static_cast<int>(lines_.size()) - 1);
      ScrollTo(lines_[static_cast<size_t>(target)].top);
      return TRUE;
    }
    case EM_SCROLLCARET: ScrollToCaret(); return 0;
    case WM_VSCROLL: {
      const int first = FirstVisibleLine();
      switch (LOWORD(wParam)) {
        case SB_LINEUP: ScrollTo(first > 0 ? lines_[static_cast<size_t>(first - 1)].top : 0); break;
        case SB_LINEDOWN:
          if (first + 1 < static_cast<int>(lines_.size())) ScrollTo(lines_[static_cast<size_t>(first + 1)].top);
          break;
        case SB_PAGEUP: ScrollTo(scrollY_ - ClientHeight()); break;
        case SB_PAGEDOWN: ScrollTo(scrollY_ + ClientHeight()); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: ScrollTo(HIWORD(wParam)); break;
        case SB_TOP: ScrollTo(0); break;
        case SB_BOTTOM: ScrollTo(MaxScroll()); break;
        default: break;
      }
      return 0;
    }
    case WM_MOUSEWHEEL: {
      // Turning the wheel forward gives a positive delta and moves towards the start: 120 becomes
      // -3 lines.
      const int lines = -GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3;
      const int target = std::clamp(FirstVisibleLine() + lines, 0, static_cast<int>(lines_.size()) - 1);
      ScrollTo(lines_[static_cast<size_t>(target)].top);
      return 0;
    }
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL | DLGC_WANTALLKEYS;
    case WM_SETFOCUS:
      UpdateCaret();
      InvalidateView();
      Command(EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // Half a double-byte character typed before the focus left must not join with a byte typed
      // after it returns.
      pendingLead_ = 0;
      DestroyCaret();
      InvalidateView();
      Command(EN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN: {
      // SetFocus sends its messages before it returns, and the parent is notified among them, so
      // the position is looked up only afterwards.
      if (!Focused()) SetFocus(Hwnd());
      const LONG pos = HitTest(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      active_ = pos;
      if (!(wParam & MK_SHIFT)) anchor_ = pos;
      pendingFormat_ = -1;
      tracking_ = true;
      // With the mouse captured, a drag that leaves the window still reports its moves and the
      // release of the button.
      SetCapture(Hwnd());
      UpdateCaret();
      InvalidateView();
      return 0;
    }
    case WM_MOUSEMOVE:
      if (tracking_ && (wParam & MK_LBUTTON)) {
        const LONG pos = HitTest(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (pos != active_) {
          active_ = pos;
          ScrollToCaret();
          UpdateCaret();
          InvalidateView();
        }
      }
      return 0;
    case WM_LBUTTONUP:
      if (tracking_) {
        tracking_ = false;
        if (GetCapture() == Hwnd()) ReleaseCapture();
      }
      return 0;
    // Another window may take the capture in the middle of a drag, and no button release arrives
    // then.
    case WM_CAPTURECHANGED: tracking_ = false; return 0;
    case WM_KEYDOWN: OnKeyDown(static_cast<int>(wParam)); return 0;
    case WM_CHAR: OnChar(static_cast<unsigned char>(wParam)); return 0;
    case WM_COPY: Copy(); return 0;
    case WM_CUT:
      // Copy returns false without a selection or when the clipboard cannot be opened, and the
      // text is then left alone.
      if (!ReadOnly() && Copy()) Replace({}, true);
      return 0;
    case WM_CLEAR:
      if (!ReadOnly()) Replace({}, true);
      return 0;
    case WM_PASTE: {
      if (ReadOnly() || !OpenClipboard(Hwnd())) return 0;
      std::string text;
      if (HANDLE block = GetClipboardData(CF_TEXT)) {
        if (const char* p = static_cast<const char*>(GlobalLock(block))) {
          // The block need not end in a zero byte, so its size bounds the search. The text is
          // copied out because the block belongs to the clipboard.
          text.assign(p, strnlen(p, GlobalSize(block)));
          GlobalUnlock(block);
        }
      }
      // Closed before Replace, whose notifications run the parent's code, which might want the
      // clipboard itself.
      CloseClipboard();
      Replace(Parse(text.c_str(), InsertionFormat()), true);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: OnPaint(); return 0;
    default: return Control::Handle(message, wParam, lParam);
  }
}

void RichEditControl::OnKeyDown(int vk) {
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  const Line& line = lines_[LineOf(active_)];
  LONG pos = active_;
  switch (vk) {
    case VK_LEFT: pos = std::max<LONG>(0, pos - 1); break;
    case VK_RIGHT: pos = std::min(Length(), pos + 1); break;
    case VK_HOME: pos = ctrl ? 0 : static_cast<LONG>(line.start); break;
    case VK_END: pos = ctrl ? Length() : static_cast<LONG>(line.end); break;
    case VK_UP:
    case VK_DOWN: {
      const size_t index = LineOf(active_);
      if ((vk == VK_UP && index == 0) || (vk == VK_DOWN && index + 1 >= lines_.size())) break;
      const Line& target = lines_[vk == VK_UP ? index - 1 : index + 1];
      // The column is kept by looking up the caret's present x on the other line. HitTest expects
      // client coordinates and adds scrollY_ back itself.
      pos = HitTest(POINT{XOf(active_), target.top - scrollY_});
      break;
    }
    case VK_DELETE:
      if (ReadOnly()) return;
      // Without a selection the next element is selected and then deleted, so a double-byte
      // character or a picture goes whole. At the end of the text both stay empty and Replace does
      // nothing.
      if (anchor_ == active_ && active_ < Length()) active_ += 1;
      Replace({}, true);
      return;
    // Other keys return here, so they neither collapse the selection nor drop a pending format.
    default: return;
  }
  active_ = pos;
  // With Shift held the anchor stays behind and the selection grows or shrinks at the active end.
  if (!shift) anchor_ = pos;
  pendingFormat_ = -1;
  ScrollToCaret();
  UpdateCaret();
  InvalidateView();
}

void RichEditControl::OnChar(unsigned char c) {
  switch (c) {
    case 0x01:  // Ctrl+A
      anchor_ = 0;
      active_ = Length();
      UpdateCaret();
      InvalidateView();
      return;
    // The clipboard keys go through the messages, so the read-only checks there apply to them.
    // They come before the check below, which lets a read-only text still be copied.
    case 0x03: SendMessageA(Hwnd(), WM_COPY, 0, 0); return;
    case 0x16: SendMessageA(Hwnd(), WM_PASTE, 0, 0); return;
    case 0x18: SendMessageA(Hwnd(), WM_CUT, 0, 0); return;
    default: break;
  }
  if (ReadOnly()) return;
  char text[3] = {0, 0, 0};
  // Double-byte characters arrive as two WM_CHAR messages. The first, B0 say, is kept without
  // changing the text; A1 then completes it. This is tested first because a trail byte may look
  // like a lead byte or an ordinary letter.
  if (pendingLead_) {
    text[0] = static_cast<char>(pendingLead_);
    text[1] = static_cast<char>(c);
    pendingLead_ = 0;
  } else if (IsDBCSLeadByte(c)) {
    pendingLead_ = c;
    return;
  } else if (c == '\b') {
    // The element before the caret is selected and then deleted. At the start of the text nothing
    // is selected and nothing happens.
    if (anchor_ == active_ && active_ > 0) anchor_ = active_ - 1;
    Replace({}, true);
    return;
  } else if (c == '\r' || c == '\n' || c == '\t' || c >= 0x20) {
    text[0] = static_cast<char>(c);
  } else {
    return;
  }
  Replace(Parse(text, InsertionFormat()), true);
}

void RichEditControl::OnPaint() {
  PaintDC paint(Hwnd());
  // Cleared now that painting has begun, so the next change invalidates the view again.
  viewInvalid_ = false;
  HDC dc = paint.dc();
  const RECT client = Client();
  FillSolid(dc, client, background_);
  SetBkMode(dc, TRANSPARENT);
  const bool showSelection = anchor_ != active_ && (Focused() || HasStyle(ES_NOHIDESEL));
  const LONG selA = SelMin(), selB = SelMax();
  HGDIOBJ oldFont = SelectObject(dc, FontOf(0));
  HDC pictures = CreateCompatibleDC(dc);
  for (size_t li = static_cast<size_t>(FirstVisibleLine()); li < lines_.size(); ++li) {
    const Line& line = lines_[li];
    const int top = line.top - scrollY_;
    // Lines lie in order, so the first one below the view ends the work; a long text costs only
    // its visible lines.
    if (top >= client.bottom) break;
    int x = kMargin;
    size_t k = line.start;
    while (k < line.end) {
      const Element& e = text_[k];
      const bool selected = showSelection && static_cast<LONG>(k) >= selA && static_cast<LONG>(k) < selB;
      if (e.picture >= 0) {
        const Picture& p = pictures_[static_cast<size_t>(e.picture)];
        // The picture's lower edge is put on the baseline, as LayoutLines assumed when it made the
        // line's ascent at least the picture's height.
        const int y = top + line.ascent - p.height;
        HGDIOBJ old = SelectObject(pictures, static_cast<HBITMAP>(p.bitmap.get()));
        BitBlt(dc, x, y, p.width, p.height, pictures, 0, 0, SRCCOPY);
        // The bitmap is taken out of the context again, as it could not be deleted while still
        // selected there.
        SelectObject(pictures, old);
        if (selected) {
          RECT frame{x, y, x + p.width, y + p.height};
          FrameRect(dc, &frame, GetSysColorBrush(COLOR_HIGHLIGHT));
        }
        x += p.width;
        ++k;
        continue;
      }
      // A run of one format and one selection state.
      size_t end = k;
      std::string run;
      int width = 0;
      while (end < line.end && text_[end].picture < 0 && text_[end].format == e.format &&
             (showSelection && static_cast<LONG>(end) >= selA && static_cast<LONG>(end) < selB) == selected) {
        const std::uint16_t code = text_[end].code;
        if (code > 0xFF) run += static_cast<char>(code >> 8);
        run += static_cast<char>(code & 0xFF);
        // The same widths as in the layout are added up, so the highlight and the next run begin
        // where XOf and HitTest place them.
        width += Width(end);
        ++end;
      }
      const Format& f = formats_[e.format];
      SelectObject(dc, FontOf(e.format));
      const Metrics& m = MetricsOf(e.format);
      if (selected) {
        FillSolid(dc, RECT{x, top, x + width, top + line.height}, GetSysColor(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      } else {
        SetTextColor(dc, f.autoColor ? GetSysColor(COLOR_WINDOWTEXT) : f.color);
      }
      // Text is placed by its top, so a smaller font is moved down to share the baseline: with a
      // line ascent of 16 and a font ascent of 12, by 4 pixels.
      TextOutA(dc, x, top + line.ascent - m.ascent, run.c_str(), static_cast<int>(run.size()));
      x += width;
      k = end;
    }
  }
  DeleteDC(pictures);
  // The font belongs to fonts_ and may be deleted later, so it must not stay selected in the
  // context.
  SelectObject(dc, oldFont);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  platform::user::PaintCaret(Hwnd(), dc);
}

}  // namespace platform::controls
