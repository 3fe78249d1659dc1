#pragma once
// Line layout of GBK text for DrawTextA and friends: decoding into characters (double-byte
// characters, "&" prefixes, line ends), tab expansion, word wrapping and end ellipses.
// A line may break at blanks and before or after any GBK double-byte character; a word
// longer than the line is not split. Threads: any (pure functions over a face).

#include <vector>

#include "platform/gdi/FontFace.h"
#include "platform/gdi/Gdi.h"

namespace platform::gdi {

struct TextChar {
  unsigned code = 0;     // GBK code (see FontFace)
  bool doubleByte = false;
  bool prefixed = false;  // underlined: it followed a single "&"
  bool lineBreak = false;
  bool blank = false;     // space or tab
};

struct TextLine {
  std::vector<TextChar> chars;
  std::vector<int> x;  // pen position of each character from the line start
  int width = 0;
};

class TextLayout {
 public:
  // count < 0: NUL-terminated. With prefixes, "&&" is "&" and "&x" underlines x.
  // Without lineBreaks, CR and LF are ordinary (invisible) characters.
  static std::vector<TextChar> Decode(const char* text, int count, bool prefixes, bool lineBreaks);
  // Lines for a rectangle width under DrawText flags (DT_WORDBREAK, DT_SINGLELINE,
  // DT_EXPANDTABS, DT_END_ELLIPSIS).
  static std::vector<TextLine> Layout(FontFace& face, const std::vector<TextChar>& chars, UINT format, int width);
  // Positions and width of one run without wrapping.
  static TextLine Measure(FontFace& face, std::vector<TextChar> chars, bool expandTabs);
};

}  // namespace platform::gdi
