/*
 * Walks a text by a 1-based cursor, either piece by piece at a chosen separator or line by line,
 * the latter also as raw bytes without copying. The cursor is the state these ways of reading
 * share, so they can be mixed: TakeLine may take a line, SetCursor move back into it and
 * RestOfLineBytes hand out the rest. A cursor of 0 means not started and reads as 1; -1 means the
 * last attempt found nothing. Line reading expects PrepareLines first, as a CR left in the text
 * would stay part of its line.
 */
#include "framework/VFTextReader.h"

#include <cstring>

#include "framework/GbkText.h"

namespace VField {

namespace {

// Separators are searched character by character, so one never matches the trail byte of
// a double-byte character.
int FindFrom(const MTS::_String& text, int start, const MTS::_String& needle) {
  // The search is reached only with a start inside the text. An empty needle counts as not found,
  // which the callers take to mean that the rest is one piece.
  if (needle.IsEmpty() || start < 1 || start > text.GetLength()) return 0;
  return gbk::Find(text, needle, start);
}

}  // namespace

VFTextReader::VFTextReader(const MTS::_String& text, const char* separator)
    : text_(text), separator_(separator) {}

VFTextReader::VFTextReader(const MTS::_StringMulCode& splitter, const char* separator)
    : text_(static_cast<const MTS::_String&>(splitter)), separator_(separator) {}

// An empty separator is never searched for, so the walk always ends: the whole text is
// then one piece.
MTS::_String VFTextReader::GetFirst() {
  cursor_ = 1;
  pieceStart_ = 1;
  const int length = text_.GetLength();
  const int at = FindFrom(text_, 1, separator_);
  if (at == 0) {
    if (length == 0) {
      cursor_ = -1;
      return MTS::_String();
    }
    cursor_ = length + 1 + separator_.GetLength();
    return text_;
  }
  // With "a;;b" and ";" the separator is found at 2, so "a" is returned and the cursor becomes 3;
  // GetNext then finds the next one at 3 and returns an empty piece before "b".
  cursor_ = at + separator_.GetLength();
  return text_.SubString(1, at - 1);
}

MTS::_String VFTextReader::GetNext() {
  if (cursor_ < 0) return MTS::_String();
  if (cursor_ == 0) cursor_ = 1;
  pieceStart_ = cursor_;
  const int length = text_.GetLength();
  if (cursor_ > length) {
    cursor_ = -1;
    return MTS::_String();
  }
  const int start = cursor_;
  const int at = FindFrom(text_, start, separator_);
  if (at == 0) {
    // The cursor must end beyond the text, or the next call would hand out this piece's tail
    // again; an empty separator has length 0, so 1 is added instead.
    cursor_ = length + (separator_.IsEmpty() ? 1 : separator_.GetLength());
    return text_.SubString(start, length - start + 1);
  }
  cursor_ = at + separator_.GetLength();
  return text_.SubString(start, at - start);
}

void VFTextReader::RemoveChars(const char* set) {
  gbk::RemoveChars(text_, set);
  // The removed bytes shift the positions behind them, so the line end remembered by TakeLine no
  // longer holds.
  takenFrom_ = 0;
}

void VFTextReader::PrepareLines() {
  // CR lies below the trail bytes of GBK, so its bytes go as they are; the runs between
  // them are copied whole (a hall's tree text has one per line).
  const char* chars = text_.GetString();
  const char* const end = chars + text_.GetLength();
  const char* cr = static_cast<const char*>(std::memchr(chars, '\r', static_cast<std::size_t>(end - chars)));
  if (cr) {
    MTS::_String kept;
    kept.Reserve(text_.GetLength() + 1);
    char* out = kept.GetString();
    const char* from = chars;
    for (; cr; cr = static_cast<const char*>(std::memchr(from, '\r', static_cast<std::size_t>(end - from)))) {
      std::memcpy(out, from, static_cast<std::size_t>(cr - from));
      out += cr - from;
      from = cr + 1;
    }
    std::memcpy(out, from, static_cast<std::size_t>(end - from));
    out += end - from;
    *out = '\0';
    // The bytes were written straight into the block, so the length has to be set by hand from the
    // place reached.
    kept.GetData()->length = static_cast<int>(out - kept.GetString());
    text_ = kept;
  }
  separator_ = "\n";
  cursor_ = 1;
  takenFrom_ = 0;
}

int VFTextReader::FindFromCursor(char ch) const {
  const int length = text_.GetLength();
  const int start = cursor_ < 1 ? 1 : cursor_;
  if (cursor_ < 0 || start > length) return 0;
  // Line ends, "=" and quotes are never trail bytes: a plain byte search finds them.
  if (static_cast<unsigned char>(ch) < 0x40) {
    const char* chars = text_.GetString();
    const void* hit = std::memchr(chars + start - 1, ch, static_cast<std::size_t>(length - start + 1));
    return hit ? static_cast<int>(static_cast<const char*>(hit) - chars) + 1 : 0;
  }
  return gbk::FindChar(text_, ch, start);
}

MTS::_String VFTextReader::RestOfLine() const {
  if (AtEnd()) return MTS::_String();
  const int start = cursor_ < 1 ? 1 : cursor_;
  const int eol = FindFromCursor('\n');
  const int end = eol ? eol : text_.GetLength() + 1;
  return text_.SubString(start, end - start);
}

void VFTextReader::NextLine() {
  if (cursor_ < 0) return;
  // The line end, or the text's end: NextLineAt moves past it.
  const int eol = FindFromCursor('\n');
  NextLineAt(text_.GetString() + (eol ? eol - 1 : text_.GetLength()));
}

void VFTextReader::NextLineAt(const char* lineEnd) {
  if (cursor_ < 0) return;
  const int length = text_.GetLength();
  if (cursor_ > length) {
    cursor_ = -1;
    return;
  }
  if (cursor_ == 0) cursor_ = 1;
  pieceStart_ = cursor_;
  const char* chars = text_.GetString();
  // The difference is the 0-based place of the "\n": one is added for the 1-based count and one to
  // step past it. In "ab\ncd" it is 2, so the cursor becomes 4, the "c".
  cursor_ = lineEnd < chars + length ? static_cast<int>(lineEnd - chars) + 2 : length + 1;
}

void VFTextReader::RestOfLineBytes(const char** begin, const char** end) const {
  const char* chars = text_.GetString();
  if (AtEnd()) {
    *begin = *end = chars + text_.GetLength();
    return;
  }
  const char* from = chars + (cursor_ < 1 ? 0 : cursor_ - 1);
  const int at = static_cast<int>(from - chars);
  // Both bounds are inclusive: a cursor on the "\n" itself lies at takenEnd_ and gives an empty
  // rest. Outside the remembered line the end is searched again.
  if (takenFrom_ > 0 && at >= takenFrom_ - 1 && at <= takenEnd_) {
    *begin = from;
    *end = chars + takenEnd_;
    return;
  }
  const char* textEnd = chars + text_.GetLength();
  const void* hit = std::memchr(from, '\n', static_cast<std::size_t>(textEnd - from));
  *begin = from;
  *end = hit ? static_cast<const char*>(hit) : textEnd;
}

const MTS::_String& VFTextReader::Scratch(const char* begin, const char* end) {
  const int length = static_cast<int>(end - begin);
  // Reserve keeps a block this reader alone holds when it is large enough.
  scratch_.Reserve(length + 1);
  char* chars = scratch_.GetString();
  std::memcpy(chars, begin, static_cast<std::size_t>(length));
  chars[length] = '\0';
  scratch_.GetData()->length = length;
  return scratch_;
}

bool VFTextReader::TakeLine(Line& line) {
  if (cursor_ < 0) return false;
  if (cursor_ == 0) cursor_ = 1;
  pieceStart_ = cursor_;
  const int length = text_.GetLength();
  if (cursor_ > length) {
    cursor_ = -1;
    return false;
  }
  const char* chars = text_.GetString();
  const char* begin = chars + cursor_ - 1;
  const char* textEnd = chars + length;
  const void* hit = std::memchr(begin, '\n', static_cast<std::size_t>(textEnd - begin));
  const char* end = hit ? static_cast<const char*>(hit) : textEnd;
  line.start = cursor_;
  // The end is remembered before the blanks are trimmed, so a later RestOfLineBytes includes the
  // trailing blanks that line.end leaves out.
  takenFrom_ = cursor_;
  takenEnd_ = static_cast<int>(end - chars);
  cursor_ = hit ? static_cast<int>(end - chars) + 2 : length + 1;
  while (begin < end && (*begin == ' ' || *begin == '\t')) ++begin;
  while (end > begin && (end[-1] == ' ' || end[-1] == '\t')) --end;
  line.begin = begin;
  line.end = end;
  return true;
}

}  // namespace VField
