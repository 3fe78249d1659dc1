#include "framework/VFTextRules.h"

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
    splitter.SetCursor(text.GetLength() + 1);
    splitter.GetNext();
    return text.SubString(open + 1, text.GetLength());
  }
  MTS::_String value = text.SubString(open + 1, close - open - 1);
  splitter.SetCursor(close);
  splitter.GetNext();
  return value;
}

MTS::_String ReadQuotedLine(VFTextReader& splitter) {
  MTS::_String value;
  if (!splitter.AtEnd()) {
    // Quotes are never trail bytes: the bytes of the line are scanned as they are.
    const char* chars = splitter.GetChars();
    const char* end = chars + splitter.GetLength();
    const char* p = chars + (splitter.GetCursor() < 1 ? 0 : splitter.GetCursor() - 1);
    while (p < end && *p != '"' && *p != '\n') ++p;
    if (p < end && *p == '"') {
      const char* open = ++p;
      while (p < end && *p != '"' && *p != '\n') ++p;
      value = MTS::_String(open, static_cast<int>(p - open));
    }
  }
  splitter.NextLine();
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
  splitter.NextLine();
}

}  // namespace VField::textrules
