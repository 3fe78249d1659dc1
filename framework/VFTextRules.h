#pragma once
// The text forms shared by the built-in text and file types: how a quoted text is read
// from a piece of a splitter (T1) or from the rest of a line (R1), and the file-name
// forms with a filter number (T2, R2). No form escapes quotes: a text that holds a
// double quote or a line feed does not read back.
//
// Threads: the typed-variable system is used by one thread at a time.

#include "base/String.h"

namespace VField {

class VFTextReader;

namespace textrules {

// T1: when the rest of the splitter's text, trimmed, begins with a double quote, the
// text up to the next one (the rest of the piece is dropped); otherwise the next piece.
MTS::_String ReadQuotedPiece(VFTextReader& splitter);
// R1: the text between the first two double quotes of the rest of the line (the rest
// after a lone quote; empty without one); the cursor goes to the next line.
MTS::_String ReadQuotedLine(VFTextReader& splitter);
// T2: the next piece (unquoted when it is quoted) and, when the following piece is not
// empty, the filter number from it.
void ReadFileNamePieces(VFTextReader& splitter, MTS::_String* path, short* filter);
// R2: the quoted text of the line, trimmed, and the filter number after the line's first
// ","; the filter keeps its value when nothing follows the comma.
void ReadFileNameLine(VFTextReader& splitter, MTS::_String* path, short* filter);
// The text between double quotes.
MTS::_String Quoted(const MTS::_String& text);

}  // namespace textrules
}  // namespace VField
