/*
 * Rewrites source lines as indented output lines while checking them against the registered types.
 * One cursor runs through the lines: the entry loop calls Entry, which either copies a value
 * standing on the entry's line or passes the following block to Value and Block. Block calls
 * itself for parent blocks, Entry for list elements and Value for members. Each step that succeeds
 * leaves the cursor on the first line it has not consumed. A failure returns false up the whole
 * chain, with the lines written so far still in the output.
 */
#include "ScriptExpander.h"

#include <cstdlib>

#include "base/String.h"
#include "framework/VFListT.h"
#include "framework/VFTypeBase.h"
#include "framework/VFTypeManager.h"
#include "framework/VFVarBase.h"

namespace assemble {

namespace {

using VField::VFTypeBase;

std::string Indent(int depth) { return std::string(static_cast<std::size_t>(depth), '\t'); }

// Type names and member names of the UI types are ASCII: the same bytes in UTF-8 and GBK.
VFTypeBase* TypeNamed(const std::string& name) {
  // Only the part before "<" is looked up, so "A<B>" is searched as "A"; Entry still writes the
  // full name.
  std::string plain = name;
  const std::size_t angle = plain.find('<');
  if (angle != std::string::npos) plain = Trim(plain.substr(0, angle));
  return VField::FindTypeByName(MTS::_String(plain.c_str()));
}

bool IsVector(const VFTypeBase* type) {
  if (!type) return false;
  static const char* const kVectors[] = {"VFVector2iType", "VFVector2Type", "VFVector3iType",
                                         "VFVector3Type",  "VFVector4iType", "VFVector4Type"};
  for (const char* name : kVectors)
    if (type->GetName() == name) return true;
  return false;
}

// Null means an unknown owner or an unknown member; Block tells them apart by testing the owner
// itself.
VFTypeBase* MemberType(VFTypeBase* type, const std::string& name) {
  if (!type) return nullptr;
  std::uint32_t offset = 0;
  VField::VFVarBase* member = type->FindMemberInParts(MTS::_String(name.c_str()), &offset);
  return member ? member->GetType() : nullptr;
}

// Empty pieces are kept: "10," gives "10" and "", so the caller's count and number checks see the
// gap.
std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    pieces.push_back(Trim(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return pieces;
}

bool IsNumber(const std::string& text) {
  // strtod leaves end at the terminator for an empty text too, so the last test alone would accept
  // it.
  if (text.empty()) return false;
  char* end = nullptr;
  std::strtod(text.c_str(), &end);
  return end && *end == '\0';
}

}  // namespace

std::string Trim(const std::string& text) {
  const std::size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return std::string();
  const std::size_t end = text.find_last_not_of(" \t");
  return text.substr(begin, end - begin + 1);
}

std::vector<SourceLine> SplitLines(const std::string& text, const std::string& file) {
  std::vector<SourceLine> lines;
  std::size_t start = 0;
  int number = 1;
  // Start equals the size after a final line break; that pass finds nothing, adds nothing and ends
  // the loop, so "a\n" is one line.
  while (start <= text.size()) {
    const std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (end != std::string::npos || !line.empty()) lines.push_back(SourceLine{line, file, number});
    if (end == std::string::npos) break;
    start = end + 1;
    ++number;
  }
  return lines;
}

// The position shared by reference through the whole recursion. Text needs a line at the position,
// so call it after Next returned true; Line falls back to the last line, which gives errors at the
// end of the input a place to name.
struct ScriptExpander::Cursor {
  const std::vector<SourceLine>& lines;
  std::size_t at;

  // Skips empty lines and notes; false at the end.
  bool Next() {
    while (at < lines.size()) {
      const std::string t = Trim(lines[at].text);
      if (!t.empty() && t.rfind("//", 0) != 0) return true;
      ++at;
    }
    return false;
  }
  std::string Text() const { return Trim(lines[at].text); }
  const SourceLine& Line() const { return lines[at < lines.size() ? at : lines.size() - 1]; }
};

bool ScriptExpander::Fail(const SourceLine& at, const std::string& message) {
  if (error_) *error_ = at.file + ":" + std::to_string(at.number) + ": " + message;
  return false;
}

bool ScriptExpander::ExpandEntries(const std::vector<SourceLine>& lines, std::size_t from, int depth,
                                   std::vector<std::string>* out, int* entries, std::string* error) {
  error_ = error;
  Cursor c{lines, from};
  *entries = 0;
  while (c.Next()) {
    if (!Entry(c, depth, out)) return false;
    ++*entries;
  }
  return true;
}

// Name = [Type] followed by its value on the same line or as a block.
bool ScriptExpander::Entry(Cursor& c, int depth, std::vector<std::string>* out) {
  const SourceLine& line = c.Line();
  const std::string text = c.Text();
  const std::size_t equals = text.find('=');
  // The search starts at "=", so a bracket in the name is not taken for the type; the test below
  // also refuses text between "=" and "[", as in "A = b [C]".
  const std::size_t open = equals == std::string::npos ? std::string::npos : text.find('[', equals);
  const std::size_t close = open == std::string::npos ? std::string::npos : text.find(']', open);
  if (equals == std::string::npos || open == std::string::npos || close == std::string::npos ||
      !Trim(text.substr(equals + 1, open - equals - 1)).empty())
    return Fail(line, "expected an entry \"Name = [Type]\", found \"" + text + "\"");
  const std::string name = Trim(text.substr(0, equals));
  const std::string typeName = Trim(text.substr(open + 1, close - open - 1));
  if (name.empty()) return Fail(line, "an entry without name");
  VFTypeBase* type = TypeNamed(typeName);
  if (!type) return Fail(line, "the type " + typeName + " of " + name + " is not defined in the included type files");
  const std::string rest = Trim(text.substr(close + 1));
  out->push_back(Indent(depth) + name + " = [" + typeName + "]" + (rest.empty() ? "" : " " + rest));
  ++c.at;
  if (!rest.empty()) return true;
  return Value(c, type, depth, out);
}

// The block of a value that begins on the next line.
bool ScriptExpander::Value(Cursor& c, void* type, int depth, std::vector<std::string>* out) {
  // Next comes first because it skips blank lines and proves that there is a line for Text to
  // read.
  if (!c.Next() || c.Text() != "{") return Fail(c.Line(), "expected \"{\" to begin a block");
  return Block(c, type, depth, out);
}

// Expects the cursor on "{" and leaves it behind the matching "}". A null type, as for a block
// beyond the known parents, switches off the member checks inside, nested blocks included.
bool ScriptExpander::Block(Cursor& c, void* typeHandle, int depth, std::vector<std::string>* out) {
  auto* type = static_cast<VFTypeBase*>(typeHandle);
  const bool list = type && VField::VFListT::IsList(type);
  const SourceLine& opening = c.Line();
  out->push_back(Indent(depth) + "{");
  // An index, since pushing lines may move the vector's storage: the place right after "{" where a
  // counted "Count" goes, above lines written later.
  const std::size_t countAt = out->size();
  ++c.at;
  int elements = 0, declared = -1;
  unsigned parent = 0;
  while (c.Next()) {
    const SourceLine& line = c.Line();
    const std::string text = c.Text();
    if (text == "}") {
      ++c.at;
      if (list) {
        // Without a Count line, three elements insert "Count = 3" at the remembered place.
        if (declared < 0)
          out->insert(out->begin() + static_cast<std::ptrdiff_t>(countAt), Indent(depth + 1) + "Count = " + std::to_string(elements));
        else if (declared != elements)
          return Fail(opening, "the list says Count = " + std::to_string(declared) + " but holds " +
                                   std::to_string(elements) + " elements (leave Count out to have it counted)");
      }
      out->push_back(Indent(depth) + "}");
      return true;
    }
    if (text == "{") {
      // A parent's block, in the order of the parents.
      VFTypeBase* parentType = nullptr;
      // The first nested "{" takes parent 0, the second parent 1; past the last parent the type
      // stays null.
      if (type && parent < type->GetParents().GetCount()) parentType = type->GetParents().GetAt(parent).type;
      ++parent;
      if (!Block(c, parentType, depth + 1, out)) return false;
      continue;
    }
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) {
      out->push_back(Indent(depth + 1) + text);
      ++c.at;
      continue;
    }
    const std::string key = Trim(text.substr(0, equals));
    const std::string value = Trim(text.substr(equals + 1));
    // A bracket after "=" marks an element of the list; Entry reads the header again from the same
    // line, so the cursor must not have moved.
    if (list && !value.empty() && value[0] == '[') {
      if (!Entry(c, depth + 1, out)) return false;
      ++elements;
      continue;
    }
    if (list && key == "Count") {
      if (!IsNumber(value)) return Fail(line, "Count must be a number");
      declared = std::atoi(value.c_str());
      out->push_back(Indent(depth + 1) + text);
      ++c.at;
      continue;
    }
    VFTypeBase* member = list ? nullptr : MemberType(type, key);
    if (type && !list && !member) return Fail(line, "the type " + std::string(type->GetName().GetString()) + " has no member " + key);
    if (!value.empty()) {
      // For a type with two members, "Pos = 10, 20" becomes a block of two lines, named after
      // those members in index order; a value without a comma is copied as it is.
      if (IsVector(member) && value.find(',') != std::string::npos) {
        const std::vector<std::string> parts = SplitCommas(value);
        if (parts.size() != member->GetMemberCount())
          return Fail(line, key + " needs " + std::to_string(member->GetMemberCount()) + " numbers");
        out->push_back(Indent(depth + 1) + key + " = ");
        out->push_back(Indent(depth + 1) + "{");
        for (unsigned i = 0; i < parts.size(); ++i) {
          if (!IsNumber(parts[i])) return Fail(line, key + ": \"" + parts[i] + "\" is not a number");
          out->push_back(Indent(depth + 2) + member->GetMemberByIndex(i)->GetName().GetString() + " = " + parts[i]);
        }
        out->push_back(Indent(depth + 1) + "}");
      } else {
        out->push_back(Indent(depth + 1) + key + " = " + value);
      }
      ++c.at;
      continue;
    }
    out->push_back(Indent(depth + 1) + key + " = ");
    ++c.at;
    if (!Value(c, member, depth + 1, out)) return false;
  }
  // The input ran out; the opening line is named because the end would not tell which block is
  // open.
  return Fail(opening, "the block is not closed");
}

}  // namespace assemble
