/*
 * Reads quoted texts, and file names with a filter number, out of a VFTextReader and builds the
 * quoted form. The piece readers go by the reader's own separator, the line readers by the next
 * "\n"; they leave the cursor behind what they consumed, so the next value can be read from there.
 * A missing closing quote is accepted: the value then runs to the end of what is being read.
 */
#include "framework/VFTextRules.h"

#include <cstring>

#include "framework/VFTextReader.h"

namespace VField::textrules {

namespace {

const MTS::_String& Quote() {
  static const MTS::_String quote("\"");
  return quote;
}

// The text between the first two double quotes of text; the rest after a lone quote,
// empty without one.
MTS::_String BetweenQuotes(const MTS::_String& text) {
  const int open = text.Find(Quote());
  if (open == 0) return MTS::_String();
  const int close = text.FindFrom(open + 1, Quote());
  return close ? text.SubString(open + 1, close - open - 1) : text.SubString(open + 1, text.GetLength());
}

}  // namespace

MTS::_String Quoted(const MTS::_String& text) { return Quote() + text + Quote(); }

MTS::_String ReadQuotedPiece(VFTextReader& splitter) {
  if (splitter.AtEnd()) return splitter.GetNext();
  const int cursor = splitter.GetCursor() < 1 ? 1 : splitter.GetCursor();
  const MTS::_String& text = splitter.GetText();
  const MTS::_String rest = text.SubString(cursor, text.GetLength()).Trim(1);
  if (rest.GetString()[0] != '"') return splitter.GetNext();
  const int open = text.FindFrom(cursor, Quote());
  const int close = text.FindFrom(open + 1, Quote());
  if (close == 0) {
    // Without a closing quote the rest of the text is the value, and the reader is driven to its
    // end so that IsEnd turns true.
    splitter.SetCursor(text.GetLength() + 1);
    splitter.GetNext();
    return text.SubString(open + 1, text.GetLength());
  }
  MTS::_String value = text.SubString(open + 1, close - open - 1);
  // Starting GetNext at the closing quote drops what is left of the piece and steps past its
  // separator. In "a,b", 5 split at "," the quotes stand at 1 and 5: the value is a,b and the
  // cursor ends at 7.
  splitter.SetCursor(close);
  splitter.GetNext();
  return value;
}

MTS::_String ReadQuotedLine(VFTextReader& splitter) {
  MTS::_String value;
  // Quotes are never trail bytes: the bytes of the line are searched as they are.
  const char* begin = nullptr;
  const char* end = nullptr;
  splitter.RestOfLineBytes(&begin, &end);
  if (const void* open = std::memchr(begin, '"', static_cast<std::size_t>(end - begin))) {
    const char* from = static_cast<const char*>(open) + 1;
    const void* close = std::memchr(from, '"', static_cast<std::size_t>(end - from));
    const char* stop = close ? static_cast<const char*>(close) : end;
    // An empty value ("") shares the empty text instead of taking a block.
    if (stop > from) value = MTS::_String(from, static_cast<int>(stop - from));
  }
  splitter.NextLineAt(end);
  return value;
}

void ReadFileNamePieces(VFTextReader& splitter, MTS::_String* path, short* filter) {
  const MTS::_String piece = splitter.GetNext();
  *path = piece.Trim(1).GetString()[0] == '"' ? BetweenQuotes(piece) : piece;
  const MTS::_String number = splitter.GetNext().Trim(1);
  if (!number.IsEmpty()) *filter = static_cast<short>(number.ToInt());
}

void ReadFileNameLine(VFTextReader& splitter, MTS::_String* path, short* filter) {
  const MTS::_String line = splitter.RestOfLine();
  *path = BetweenQuotes(line).Trim(1);
  if (const int comma = line.Find(MTS::_String(","))) {
    const MTS::_String number = line.SubString(comma + 1, line.GetLength()).Trim(1);
    if (!number.IsEmpty()) *filter = static_cast<short>(number.ToInt());
  }
  // RestOfLine left the cursor in place, so the line is consumed only here, comma or not.
  splitter.NextLine();
}

}  // namespace VField::textrules
