#pragma once
// VField::VFTextReader: the reader state of the type-definition and data languages: a
// text, a separator and a 1-based cursor (-1 once no piece is left) plus the start of the
// piece handed out last. Pieces follow the rules of MTS::_StringMulCode: adjacent
// separators give an empty piece, a separator at the very end gives no final empty piece,
// an empty text gives none. The readers of both languages are built on moving the cursor
// (back to the start of a line, to just after an "=", to the next line), which the
// splitter keeps to itself, so they share this reader instead.
//
// Threads: one thread at a time per reader.

#include <cstdint>

#include "base/String.h"
#include "base/StringMulCode.h"

namespace VField {

class VFTextReader {
 public:
  VFTextReader() = default;
  explicit VFTextReader(const MTS::_String& text, const char* separator = "\n");
  // The splitter's text (shared, not copied); its separator cannot be read back, so the
  // caller names the one the splitter was made with.
  VFTextReader(const MTS::_StringMulCode& splitter, const char* separator);

  const MTS::_String& GetText() const { return text_; }
  // Shares the text; the cursor is left as it is.
  void SetText(const MTS::_String& text) {
    text_ = text;
    takenFrom_ = 0;
  }
  const MTS::_String& GetSeparator() const { return separator_; }
  void SetSeparator(const char* separator) { separator_ = separator; }

  int GetCursor() const { return cursor_; }
  void SetCursor(int cursor) { cursor_ = cursor; }
  int GetPieceStart() const { return pieceStart_; }
  int GetLength() const { return text_.GetLength(); }
  const char* GetChars() const { return text_.GetString(); }

  // True when the last call found no piece.
  bool IsEnd() const { return cursor_ < 0; }
  // True when nothing is left to read from the cursor on.
  bool AtEnd() const { return cursor_ < 0 || cursor_ > text_.GetLength(); }

  MTS::_String GetFirst();
  MTS::_String GetNext();

  // Removes every byte of set from the text (the text becomes this reader's own).
  void RemoveChars(const char* set);
  // Prepares a line reading from the start: every CR removed, separator "\n", cursor 1.
  void PrepareLines();

  // 1-based position of the next occurrence of ch at or after the cursor, 0 when none.
  int FindFromCursor(char ch) const;
  // The text from the cursor up to the end of its line (the "\n" not included); the
  // empty text at the end.
  MTS::_String RestOfLine() const;
  // Moves the cursor to the start of the next line, as taking the line as a piece would.
  void NextLine();
  // The rest of the line from the cursor as bytes [*begin, *end) (empty at the end).
  void RestOfLineBytes(const char** begin, const char** end) const;
  // NextLine for a caller that has found the end of the cursor's line already: lineEnd is
  // its "\n" or the end of the text (the *end of RestOfLineBytes).
  void NextLineAt(const char* lineEnd);
  // A text holding the bytes [begin, end), kept by the reader and reused by the next call
  // (the readers convert numbers from it without building a text per value).
  const MTS::_String& Scratch(const char* begin, const char* end);

  // One line taken without copying: start is its 1-based position in the text, [begin,
  // end) the line without its "\n" and without leading and trailing blanks and tabs.
  struct Line {
    int start = 0;
    const char* begin = nullptr;
    const char* end = nullptr;
    bool IsEmpty() const { return begin == end; }
    int Length() const { return static_cast<int>(end - begin); }
    bool Is(char ch) const { return end - begin == 1 && *begin == ch; }
    bool StartsWith(char ch) const { return begin != end && *begin == ch; }
  };
  // Takes the next line as GetNext does with the separator "\n"; false (the cursor then
  // at -1) when no line is left.
  bool TakeLine(Line& line);

 private:
  MTS::_String text_;
  MTS::_String separator_{"\n"};
  MTS::_String scratch_;
  std::int32_t cursor_ = 0;
  std::int32_t pieceStart_ = 0;
  // The line TakeLine took last: its 1-based start (0: none, or the text changed since)
  // and the 0-based place of its "\n" (the text's length for the last line). A value read
  // from inside it finds its end without searching again.
  std::int32_t takenFrom_ = 0;
  std::int32_t takenEnd_ = 0;
};

}  // namespace VField
