/*
 * Turns a textual path such as "bag.items[2]" into a reference to a variable and the base address
 * its value is found from. FindVarByPath cuts the path into segments and Resolve advances the
 * reference by one segment at a time: the first names a global variable, later ones a member or a
 * list entry. An empty reference means failure and ends the walk. SplitNameKey separately splits a
 * single "name[key]" text and classifies the key.
 */
#include "framework/VFVarRef.h"

#include <string_view>

#include "framework/GbkText.h"
#include "framework/VFListT.h"
#include "framework/VFTypeManager.h"

namespace VField {

namespace {

enum class Step { kMember, kNumber, kNameKey };

// One step of a path from the current reference; text is the segment's bytes.
void Resolve(VFVarRef& ref, const char* text, int length, Step step) {
  // An empty segment, as in "a..b" or "a[]", leaves the reference where it stands.
  if (length == 0) return;
  if (!ref.Var) {
    ref = VFVarRef();
    ref.Var = VFTypeManager::GetInstance().FindGlobalVar(std::string_view(text, static_cast<std::size_t>(length)));
    return;
  }
  VFTypeBase* type = ref.Var->GetType();
  if (step != Step::kMember && VFListT::IsList(type)) {
    void* value = ref.Var->GetValueAt(ref.Base);
    VFListT::VarList* list = value ? VFListT::ListOf(value) : nullptr;
    VFListT::VarList::Node* node = nullptr;
    if (list && step == Step::kNumber) {
      // Indexes count from 0, so a list of three entries accepts 0 to 2; anything beyond gives an
      // empty reference.
      const unsigned index = MTS::_String(text, length).ToUInt();
      if (index < list->GetCount()) node = list->GetAt(index);
    } else if (list) {
      MTS::_String key(text, length);
      // Quotes are cut off: for "ab" in quotes they stand at 1 and 4, leaving two characters from
      // position 2. Without a closing quote the rest is taken.
      if (const int open = gbk::FindChar(key, '"')) {
        const int close = gbk::FindChar(key, '"', open + 1);
        key = key.SubString(open + 1, close ? close - open - 1 : key.GetLength());
      }
      node = list->GetByKey(key);
    }
    ref = VFVarRef();
    if (node) ref.Var = node->payload;
    return;
  }
  if (type && type->HasPlainMemberLookup()) {
    // The class-kind member lookup of a single name, without building texts for it.
    void* value = ref.Var->GetValueAt(ref.Base);
    std::uint32_t partOffset = 0;
    VFVarBase* member = value ? type->FindMemberInParts(text, length, &partOffset) : nullptr;
    ref = VFVarRef();
    if (member) {
      ref.Var = member;
      // A member's offset counts from the part of the value that declares it, so the part's own
      // offset goes into the base.
      ref.Base = static_cast<char*>(value) + partOffset;
    }
    return;
  }
  VFVarRef next;
  ref.Var->GetMember(next, MTS::_String(text, length), ref.Base);
  ref = next;
}

}  // namespace

VFVarRef FindVarByPath(const MTS::_String& path) {
  VFTypeManager::GetInstance();
  VFVarRef ref;
  const char* p = path.GetString();
  const int length = path.GetLength();
  int i = 0;
  while (i < length) {
    const char c = p[i];
    if (c == ' ') {
      ++i;
      continue;
    }
    if (c == ']') return VFVarRef();
    if (c == '[') {
      if (!ref.Var) return VFVarRef();
      ++i;
      while (i < length && p[i] == ' ') ++i;
      const int start = i;
      while (i < length && p[i] != ']') {
        // Blanks are skipped only before the key: "[ 2]" is accepted, while "[2 ]" fails, as does
        // a "." inside the brackets.
        if (p[i] == '.' || (p[i] == ' ' && i > start)) return VFVarRef();
        i += gbk::CharLength(p + i);
      }
      if (i >= length) return VFVarRef();
      const int keyLength = i - start;
      ++i;  // the "]"
      // The first character alone decides, so "[2x]" is also taken as a number.
      const bool number = keyLength > 0 && p[start] >= '0' && p[start] <= '9';
      Resolve(ref, p + start, keyLength, number ? Step::kNumber : Step::kNameKey);
      if (!ref.Var) return VFVarRef();
      continue;
    }
    if (c == '.') {
      if (!ref.Var) return VFVarRef();
      ++i;
      while (i < length && p[i] == ' ') ++i;
    }
    // A name segment: up to the next ".", "[" or blank; a "]" inside it is malformed.
    const int start = i;
    // A blank ends a segment too, so "a b" resolves like "a.b".
    while (i < length && p[i] != '.' && p[i] != '[' && p[i] != ' ') {
      if (p[i] == ']') return VFVarRef();
      i += gbk::CharLength(p + i);
    }
    Resolve(ref, p + start, i - start, Step::kMember);
    if (!ref.Var) return VFVarRef();
  }
  return ref;
}

namespace {

// The first occurrence of ch at or after start that is not preceded by a backslash (the
// occurrence right at start is taken as it is); a backslash that is the trail byte of a
// double-byte character escapes nothing.
int FindUnescaped(const MTS::_String& text, char ch, int start) {
  const char* p = text.GetString();
  const int length = text.GetLength();
  bool escaped = false;
  for (int i = start - 1; i < length;) {
    const int size = gbk::CharLength(p + i);
    // Requiring size 1 keeps trail bytes from matching ch.
    if (size == 1 && p[i] == ch && (!escaped || i == start - 1)) return i + 1;
    escaped = size == 1 && p[i] == '\\';
    i += size;
  }
  return 0;
}

}  // namespace

NameKeyParts SplitNameKey(const MTS::_String& text) {
  NameKeyParts parts;
  parts.name = text;
  const int open = gbk::FindChar(text, '[');
  if (open == 0) return parts;
  parts.name = text.SubString(1, open - 1);
  // Quotes do not protect a "]": inside a key it needs a backslash before it, or the key ends
  // there.
  const int close = FindUnescaped(text, ']', open + 1);
  parts.key = (close ? text.SubString(open + 1, close - open - 1) : text.SubString(open + 1, text.GetLength())).Trim(1);
  if (parts.key.IsEmpty()) return parts;
  const unsigned char first = static_cast<unsigned char>(parts.key.GetString()[0]);
  if (first == '"') {
    parts.kind = NameKeyParts::kNameKey;
    const int begin = FindUnescaped(parts.key, '"', 1);
    // The search starts behind the opening quote, so two adjacent quotes give an empty key. An
    // escaped quote does not end the key.
    const int end = FindUnescaped(parts.key, '"', begin + 1);
    parts.key = parts.key.SubString(begin + 1, end ? end - begin - 1 : parts.key.GetLength());
  } else if (first < '0') {
    // Signs sort below "0", so "-1" is a name key and not a number.
    parts.kind = NameKeyParts::kNameKey;
  } else if (first <= '9') {
    parts.kind = NameKeyParts::kNumberKey;
  } else {
    parts.kind = NameKeyParts::kNameKey;
  }
  return parts;
}

}  // namespace VField
