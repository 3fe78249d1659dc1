#include "framework/VFRestrictedReader.h"

#include <algorithm>
#include <cstring>

#include "framework/GbkText.h"
#include "framework/VFReadScope.h"
#include "framework/VFTextReader.h"
#include "framework/VFTypeBase.h"
#include "framework/VFTypeManager.h"
#include "framework/VFVarBase.h"

namespace VField {

namespace {

constexpr int kMaxTypeNesting = 32;

}  // namespace

bool IsDangerousTypeName(const MTS::_String& name) {
  static const char* const kNames[] = {"VFLoadClassType", "VFIncludeIniType",    "VFFileType",
                                       "VFClassPointType", "VFFuncPointType", "VFClassTemplateType"};
  for (const char* dangerous : kNames) {
    if (name == dangerous) return true;
  }
  return false;
}

VFRestrictedReader::VFRestrictedReader(const MTS::_String& acceptedTypes, int maxDepth, int maxBytes)
    : maxDepth_(maxDepth), maxBytes_(maxBytes) {
  VFTextReader names(acceptedTypes, ";");
  for (MTS::_String name = names.GetFirst(); !names.IsEnd(); name = names.GetNext()) {
    const MTS::_String trimmed = name.Trim(1);
    if (!trimmed.IsEmpty()) accepted_.push_back(trimmed);
  }
}

bool VFRestrictedReader::IsNamed(const MTS::_String& name) const {
  for (const MTS::_String& accepted : accepted_) {
    if (accepted == name) return true;
  }
  return false;
}

bool VFRestrictedReader::AcceptsType(VFTypeBase* type, int depth) {
  if (!type || depth > kMaxTypeNesting) return false;
  const MTS::_String& name = type->GetName();
  if (IsDangerousTypeName(name) || !IsNamed(name)) return false;
  // A built-in type is accepted as a whole; a type built from definitions only when its
  // parts are.
  if (type->IsBuiltIn()) return true;
  MTLN::_ArrayOfKey<VFTypeBase::RParentType>& parents = type->GetParents();
  for (unsigned i = 0; i < parents.GetCount(); ++i) {
    if (!AcceptsType(parents.GetAt(i).type, depth + 1)) return false;
  }
  if (type->GetKind() != VFTypeBase::kClass) return true;
  MTLN::_ArrayOfKey<VFVarBase*>& members = type->GetMembers();
  for (unsigned i = 0; i < members.GetCount(); ++i) {
    VFVarBase* member = members.GetAt(i);
    if (member && !AcceptsType(member->GetType(), depth + 1)) return false;
  }
  return true;
}

bool VFRestrictedReader::Accepts(VFTypeBase* type) {
  if (type && std::find(known_.begin(), known_.end(), type) != known_.end()) return true;
  if (AcceptsType(type, 0)) {
    known_.push_back(type);
    return true;
  }
  Refuse(MTS::_String("type not accepted: ") + (type ? type->GetName() : MTS::_String()));
  return false;
}

void VFRestrictedReader::Refuse(const MTS::_String& reason) {
  if (error_.IsEmpty()) error_ = reason;
}

// Checks the whole text before anything is read, so a refused text changes nothing. The
// walk stays on the text's bytes: a tree of thousands of entries is prescanned without a
// string per line. "=", "{", "}" and "\r" are below the trail bytes of GBK, so they are
// found byte by byte; "]", "<" and quotes are looked for character by character.
bool VFRestrictedReader::Prescan(const MTS::_String& text) {
  if (text.GetLength() > maxBytes_) {
    Refuse(MTS::_String("text larger than the bound"));
    return false;
  }
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  const auto find = [](const char* p, const char* end, char c) {
    for (; p < end; p += gbk::CharLength(p))
      if (*p == c) return p;
    return end;
  };
  const char* p = text.GetString();
  const char* const textEnd = p + text.GetLength();
  int depth = 0;
  const char* lastType = nullptr;  // the type name of the last typed line, accepted
  int lastTypeLength = 0;
  while (p < textEnd) {
    const char* lineEnd = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(textEnd - p)));
    if (!lineEnd) lineEnd = textEnd;
    const char* begin = p;
    const char* end = lineEnd;
    p = lineEnd + 1;
    while (begin < end && blank(*begin)) ++begin;
    while (end > begin && blank(end[-1])) --end;
    const int length = static_cast<int>(end - begin);
    if ((length == 1 || (length == 2 && begin[1] == '\r')) && (*begin == '{' || *begin == '}')) {
      if (*begin == '}') {
        // A closed block gives its level back: siblings side by side are not nesting.
        if (depth > 0) --depth;
      } else if (++depth > maxDepth_) {
        Refuse(MTS::_String("nesting deeper than the bound"));
        return false;
      }
      continue;
    }
    const char* equals = static_cast<const char*>(std::memchr(begin, '=', static_cast<std::size_t>(length)));
    if (!equals) continue;
    const char* nameEnd = equals;
    while (nameEnd > begin && blank(nameEnd[-1])) --nameEnd;
    const char* rest = equals + 1;
    while (rest < end && blank(*rest)) ++rest;
    if (gbk::EqualNames(begin, static_cast<int>(nameEnd - begin), "EnumName", 8)) {
      const char* open = find(rest, end, '"');
      if (open < end) {
        const char* close = find(open + 1, end, '"');
        const char* inside = open + 1;
        const char* insideEnd = close;
        while (inside < insideEnd && blank(*inside)) ++inside;
        while (insideEnd > inside && blank(insideEnd[-1])) --insideEnd;
        if (inside < insideEnd) {
          Refuse(MTS::_String("a list enumeration (EnumName) changes the registry"));
          return false;
        }
      }
      continue;
    }
    if (rest >= end || *rest != '[') continue;
    const char* typeBegin = rest + 1;
    const char* typeEnd = find(typeBegin, end, ']');
    typeEnd = find(typeBegin, typeEnd, '<');
    while (typeBegin < typeEnd && blank(*typeBegin)) ++typeBegin;
    while (typeEnd > typeBegin && blank(typeEnd[-1])) --typeEnd;
    const int typeLength = static_cast<int>(typeEnd - typeBegin);
    if (lastType && typeLength == lastTypeLength && std::memcmp(typeBegin, lastType, static_cast<std::size_t>(typeLength)) == 0)
      continue;
    const MTS::_String typeText(typeBegin, typeLength);
    VFTypeBase* type = FindTypeByName(typeText);
    if (!type) {
      Refuse(MTS::_String("unknown type ") + typeText);
      return false;
    }
    if (!Accepts(type)) return false;
    lastType = typeBegin;
    lastTypeLength = typeLength;
  }
  return true;
}

bool VFRestrictedReader::Read(VFVarBase* variable, const MTS::_String& text) {
  error_ = MTS::_String();
  // Types may have changed since an earlier read.
  known_.clear();
  if (!variable) return false;
  VFTypeManager::GetInstance();
  if (!Prescan(text)) return false;
  VFRestrictedReader* previous = VFReadScope::Restricted();
  VFReadScope::SetRestricted(this, maxDepth_);
  VFTextReader reader(text, "\n");
  const bool ok = variable->ReadText(reader, nullptr, false);
  VFReadScope::SetRestricted(previous, previous ? previous->maxDepth_ : VFReadScope::kDefaultMaxDepth);
  if (ok && error_.IsEmpty()) return true;
  if (error_.IsEmpty()) error_ = MTS::_String("the text does not read");
  // No trace of a refused read: the value (its elements and their table entries) goes.
  variable->SetType(nullptr);
  return false;
}

}  // namespace VField
