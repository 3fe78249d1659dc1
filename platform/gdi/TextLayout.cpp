/*
 * Turns GBK bytes into positioned lines in two stages. Decode resolves double-byte pairs, "&"
 * prefixes and line ends into character records, so the later stages never look at raw bytes.
 * Layout splits those records into paragraphs, wraps them to a width and can shorten lines with
 * dots. The final positions come from Measure, and wrapping uses the same advance rule, so both
 * agree on widths. Nothing is kept between calls.
 */
#include "platform/gdi/TextLayout.h"

#include <cstring>

#include "platform/kernel/Dbcs.h"

namespace platform::gdi {

namespace {

// Trail bytes overlap ASCII from 0x40 up, letters included, so Decode must consume both bytes of a
// pair together.
bool IsTrail(unsigned char b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }

// The minimum of 1 keeps AdvanceAt from dividing by zero.
int TabWidth(FontFace& face) { return 8 * std::max(face.Metrics().aveCharWidth, 1); }

int AdvanceAt(FontFace& face, const TextChar& c, int x, bool expandTabs) {
  if (c.code == '\t' && expandTabs) {
    const int tab = TabWidth(face);
    // Moves to the next multiple of the tab width: with stops every 56, x 60 advances 52, and x
    // 56, already on a stop, advances a full 56.
    return (x / tab + 1) * tab - x;
  }
  if (c.lineBreak) return 0;
  return face.Advance(c.code);
}

// Needs j of at least 1, because it looks at the character before.
bool CanBreakBefore(const std::vector<TextChar>& chars, std::size_t j) {
  const TextChar& c = chars[j];
  const TextChar& p = chars[j - 1];
  return c.blank || p.blank || c.doubleByte || p.doubleByte;
}

TextLine MakeLine(FontFace& face, std::vector<TextChar> chars, bool expandTabs, bool trimBlanks) {
  if (trimBlanks) {
    while (!chars.empty() && chars.back().blank) chars.pop_back();
  }
  return TextLayout::Measure(face, std::move(chars), expandTabs);
}

// Drops characters from the end until the rest and three dots fit. With characters 10 wide, dots 5
// wide and width 50, a line of 60 keeps three and ends up 45 wide. If nothing fits, the dots alone
// remain, even when wider than the line.
void Ellipsize(FontFace& face, TextLine& line, int width, bool expandTabs) {
  if (line.width <= width) return;
  TextChar dot;
  dot.code = '.';
  const int dots = 3 * face.Advance('.');
  std::vector<TextChar> chars = line.chars;
  while (!chars.empty()) {
    const TextLine shorter = TextLayout::Measure(face, chars, expandTabs);
    if (shorter.width + dots <= width) break;
    chars.pop_back();
  }
  chars.insert(chars.end(), 3, dot);
  line = TextLayout::Measure(face, std::move(chars), expandTabs);
}

}  // namespace

std::vector<TextChar> TextLayout::Decode(const char* text, int count, bool prefixes, bool lineBreaks) {
  std::vector<TextChar> out;
  if (!text) return out;
  const std::size_t n = count < 0 ? std::strlen(text) : static_cast<std::size_t>(count);
  const auto* b = reinterpret_cast<const unsigned char*>(text);
  bool prefixNext = false;
  for (std::size_t i = 0; i < n; ++i) {
    TextChar c;
    // A lead byte without a valid trail falls through and becomes a single-byte character of its
    // own.
    if (IsDBCSLeadByte(b[i]) && i + 1 < n && IsTrail(b[i + 1])) {
      c.code = (b[i] << 8) | b[i + 1];
      c.doubleByte = true;
      ++i;
    } else if (lineBreaks && (b[i] == '\r' || b[i] == '\n')) {
      if (b[i] == '\r' && i + 1 < n && b[i + 1] == '\n') ++i;
      c.code = '\n';
      c.lineBreak = true;
    } else if (prefixes && b[i] == '&' && !prefixNext) {
      if (i + 1 < n && b[i + 1] == '&') {
        ++i;
        c.code = '&';
      } else {
        prefixNext = true;  // a lone "&" at the end shows nothing
        continue;
      }
    } else {
      c.code = b[i];
      c.blank = b[i] == ' ' || b[i] == '\t';
    }
    // A line end uses up a pending prefix without showing it, so in "&", newline, "A" the A is not
    // underlined.
    c.prefixed = prefixNext && !c.lineBreak;
    prefixNext = false;
    out.push_back(c);
  }
  return out;
}

TextLine TextLayout::Measure(FontFace& face, std::vector<TextChar> chars, bool expandTabs) {
  TextLine line;
  line.chars = std::move(chars);
  line.x.reserve(line.chars.size());
  int x = 0;
  for (const TextChar& c : line.chars) {
    line.x.push_back(x);
    // The running position is passed in because a tab's advance depends on where it starts.
    x += AdvanceAt(face, c, x, expandTabs);
  }
  line.width = x;
  return line;
}

std::vector<TextLine> TextLayout::Layout(FontFace& face, const std::vector<TextChar>& chars, UINT format, int width) {
  const bool expandTabs = (format & DT_EXPANDTABS) != 0;
  const bool wrap = (format & DT_WORDBREAK) && !(format & DT_SINGLELINE);
  std::vector<TextLine> lines;
  // Starting with one paragraph means n line ends give n + 1 paragraphs, so text ending in a
  // newline has an empty last line.
  std::vector<std::vector<TextChar>> paragraphs(1);
  for (const TextChar& c : chars) {
    if (c.lineBreak) {
      paragraphs.emplace_back();
    } else {
      paragraphs.back().push_back(c);
    }
  }
  for (const std::vector<TextChar>& para : paragraphs) {
    if (!wrap || para.empty()) {
      lines.push_back(Measure(face, para, expandTabs));
      continue;
    }
    std::size_t start = 0;
    while (start < para.size()) {
      int x = 0;
      std::size_t lastBreak = 0;
      std::size_t end = para.size();
      for (std::size_t i = start; i < para.size(); ++i) {
        if (i > start && CanBreakBefore(para, i)) lastBreak = i;
        const int adv = AdvanceAt(face, para[i], x, expandTabs);
        // Blanks may hang over the edge without forcing a break, and i > start puts at least one
        // character on each line, so the loop always advances.
        if (!para[i].blank && x + adv > width && i > start) {
          if (lastBreak > start) {
            end = lastBreak;
          } else {
            // The first word is longer than the line: it ends at the next break.
            std::size_t j = i + 1;
            while (j < para.size() && !CanBreakBefore(para, j)) ++j;
            end = j;
          }
          break;
        }
        x += adv;
      }
      lines.push_back(MakeLine(face, std::vector<TextChar>(para.begin() + start, para.begin() + end), expandTabs,
                               end < para.size()));
      // The blanks at a break belong to neither line. For "ab cd" at 10 per character and width
      // 35, the first line is trimmed to "ab", 20 wide, and the next starts at "c".
      start = end;
      while (start < para.size() && para[start].blank) ++start;
    }
  }
  if (format & DT_END_ELLIPSIS) {
    for (TextLine& line : lines) Ellipsize(face, line, width, expandTabs);
  }
  return lines;
}

}  // namespace platform::gdi
