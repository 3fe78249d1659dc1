#pragma once
// Expands the UI script sources of data/ into the data language the program reads. The
// sources are data-language text (UTF-8) with three conveniences, each checked against
// the types the text names:
//   - a list block without a Count line gets one (its number of elements); a Count that
//     does not match its elements is an error;
//   - a member of a vector type may be written on one line, "Pos = 10, 20", and becomes
//     the block the reader expects;
//   - lines that begin with "//" are notes for the reader of the source and are dropped.
// Everything else is copied as it stands, re-indented by depth.
//
// Threads: one (the build tool's).

#include <string>
#include <vector>

namespace assemble {

struct SourceLine {
  std::string text;  // UTF-8, without line end
  std::string file;
  int number = 0;
};

class ScriptExpander {
 public:
  // The type registry must hold the types the entries name (their type files loaded).
  // Expands entries (Name = [Type] and their values) from lines[from] to the end, each
  // at the given depth; the number of entries goes to *entries. False with a message
  // naming file and line in *error.
  bool ExpandEntries(const std::vector<SourceLine>& lines, std::size_t from, int depth, std::vector<std::string>* out,
                     int* entries, std::string* error);

 private:
  struct Cursor;
  bool Entry(Cursor& c, int depth, std::vector<std::string>* out);
  bool Value(Cursor& c, void* type, int depth, std::vector<std::string>* out);
  bool Block(Cursor& c, void* type, int depth, std::vector<std::string>* out);
  bool Fail(const SourceLine& at, const std::string& message);

  std::string* error_ = nullptr;
};

// Splits UTF-8 text into source lines (CR dropped).
std::vector<SourceLine> SplitLines(const std::string& text, const std::string& file);
std::string Trim(const std::string& text);

}  // namespace assemble
