#include "framework/VFRestrictedReader.h"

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
  if (AcceptsType(type, 0)) return true;
  Refuse(MTS::_String("type not accepted: ") + (type ? type->GetName() : MTS::_String()));
  return false;
}

void VFRestrictedReader::Refuse(const MTS::_String& reason) {
  if (error_.IsEmpty()) error_ = reason;
}

// Checks the whole text before anything is read, so a refused text changes nothing.
bool VFRestrictedReader::Prescan(const MTS::_String& text) {
  if (text.GetLength() > maxBytes_) {
    Refuse(MTS::_String("text larger than the bound"));
    return false;
  }
  VFTextReader lines(text, "\n");
  int depth = 0;
  for (MTS::_String line = lines.GetFirst(); !lines.IsEnd(); line = lines.GetNext()) {
    const MTS::_String trimmed = line.Trim(1);
    if (trimmed == "{" || trimmed == "{\r") {
      if (++depth > maxDepth_) {
        Refuse(MTS::_String("nesting deeper than the bound"));
        return false;
      }
      continue;
    }
    const int equals = gbk::FindChar(trimmed, '=');
    if (equals == 0) continue;
    const MTS::_String name = trimmed.SubString(1, equals - 1).Trim(1);
    const MTS::_String rest = trimmed.SubString(equals + 1, trimmed.GetLength()).Trim(1);
    if (name == "EnumName") {
      const int open = gbk::FindChar(rest, '"');
      const int close = open ? gbk::FindChar(rest, '"', open + 1) : 0;
      if (open && !rest.SubString(open + 1, close ? close - open - 1 : rest.GetLength()).Trim(1).IsEmpty()) {
        Refuse(MTS::_String("a list enumeration (EnumName) changes the registry"));
        return false;
      }
      continue;
    }
    if (rest.GetString()[0] != '[') continue;
    const int close = gbk::FindChar(rest, ']');
    MTS::_String typeText = rest.SubString(2, close ? close - 2 : rest.GetLength()).Trim(1);
    if (const int angle = gbk::FindChar(typeText, '<')) typeText = typeText.SubString(1, angle - 1).Trim(1);
    VFTypeBase* type = FindTypeByName(typeText);
    if (!type) {
      Refuse(MTS::_String("unknown type ") + typeText);
      return false;
    }
    if (!Accepts(type)) return false;
  }
  return true;
}

bool VFRestrictedReader::Read(VFVarBase* variable, const MTS::_String& text) {
  error_ = MTS::_String();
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
