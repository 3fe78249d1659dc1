/*
 * Gives a typed value a name and a lifetime, and carries it to and from text lines of the form
 * "name = [Type] value". The bound VFTypeBase does the work on the value; the methods here find
 * its address with GetValueAt and hand it on. An owning variable gets its value from CreateValue,
 * which also puts a global one in the VFTypeManager table. SetType and ReadVarLine run
 * LeaveGlobalTable, FreeValue, BindType and CreateValue in that order, because the old value has
 * to be freed by the type that made it. A relative variable neither allocates nor frees.
 */
#include "framework/VFVarBase.h"

#include <cstring>
#include <new>
#include <string_view>

#include "framework/DataFile.h"
#include "framework/GbkText.h"
#include "framework/VFReadScope.h"
#include "framework/VFRestrictedReader.h"
#include "framework/VFTextReader.h"
#include "framework/VFTypeBase.h"
#include "framework/VFTypeManager.h"
#include "framework/VFVarRef.h"

namespace VField {

void* VFVarBase::operator new(std::size_t size) {
  // A derived class without an operator new of its own would ask for more than a pool slot holds,
  // so a larger size is refused here.
  if (size > sizeof(VFVarBase)) throw std::bad_alloc();
  return GetPool().Alloc();
}

MTS::_String VFVarBase::CleanName(const MTS::_String& name) {
  MTS::_String cleaned = name.Trim(1);
  // FindVarByPath splits paths at ".", so a name that kept its dot could not be matched as one
  // segment: "a.b" becomes "a_b".
  if (cleaned.Contains(".")) cleaned.Replace(MTS::_String("."), MTS::_String("_"));
  return cleaned;
}

MTS::_String NameWithoutSuffix(const MTS::_String& name) {
  // Positions are 1-based and 0 means not found. For "hp~3~" the tilde is at 3, so two characters
  // remain: "hp".
  const int tilde = gbk::FindChar(name, '~');
  return tilde ? name.SubString(1, tilde - 1) : name;
}

VFVarBase::VFVarBase() = default;

VFVarBase::VFVarBase(const MTS::_String& name, VFTypeBase* type, std::uintptr_t relative, bool global)
    : name_(CleanName(name)), global_(global ? 1 : 0) {
  // No value is made here: data_ stays 0, and a global variable is not in the table until
  // CreateValue runs.
  relative_ = relative;
  BindType(type);
}

VFVarBase::~VFVarBase() {
  // Has to run while type_ is still bound. It clears ownsValue_, so the base destructor does not
  // free the value a second time.
  VFVarBase::FreeValue();
  LeaveGlobalTable();
}

void VFVarBase::LeaveGlobalTable() {
  if (inTable_) VFTypeManager::GetInstance().RemoveGlobalVar(this);
}

void VFVarBase::FreeValue() {
  // A value shared through CopyFrom is not owned and is merely forgotten. For a relative variable
  // data_ is an offset, which must survive this call.
  if (!relative_ && ownsValue_ && data_ && type_) type_->FreeValue(reinterpret_cast<void*>(data_));
  if (!relative_) {
    data_ = 0;
    ownsValue_ = false;
  }
}

void VFVarBase::SetType(VFTypeBase* type) {
  if (relative_) return;
  // Types are compared by name, so another type object of the same name keeps the present binding
  // and value. A null type passes on and leaves the variable without type or value.
  if (type && type_ && type->GetName() == type_->GetName()) return;
  // The variable's own table entry goes (not another variable's of the same name); a
  // global variable enters the table again with its new value.
  LeaveGlobalTable();
  FreeValue();
  BindType(type);
  if (type_) CreateValue(nullptr);
}

void* VFVarBase::CreateValue(void* place) {
  if (relative_ || !type_) return nullptr;
  // With a place, the value is constructed in the caller's buffer; data_, ownership and the global
  // table stay as they are, and the result is still data_.
  if (place) {
    type_->ConstructValue(place, nullptr);
    return reinterpret_cast<void*>(data_);
  }
  if (global_ == 1) VFTypeManager::GetInstance().AddGlobalVar(this);
  // A repeated call replaces an owned value instead of leaking it.
  FreeValue();
  data_ = reinterpret_cast<std::uintptr_t>(type_->AllocValue(this));
  ownsValue_ = true;
  return reinterpret_cast<void*>(data_);
}

bool VFVarBase::FromText(VFTextReader& splitter, void* base, bool first) {
  return VFVarDataBase::FromText(splitter, base, first);
}

VFVarBase* VFVarBase::CloneAt(const MTS::_String& name, void* base) {
  auto* clone = new VFVarBase();
  clone->name_ = CleanName(name);
  // The flag starts as 1, and CreateValue would enter the clone in the global table if it were not
  // cleared first.
  clone->global_ = 0;
  // The type itself, not its name: a type that is not registered (a parent's copy, a
  // type waiting for deletion) is cloned all the same.
  clone->BindType(type_);
  if (!type_) return clone;
  // The clone's relative_ is 0, so it owns its value even when this variable is a member whose
  // source lies at base plus offset.
  void* value = clone->CreateValue(nullptr);
  void* source = GetValueAt(base);
  if (value && source) type_->CopyValue(value, source);
  return clone;
}

VFVarBase* VFVarBase::NewInstance() { return new VFVarBase(); }

void VFVarBase::CopyFrom(VFVarBase* other) {
  if (!other || other == this) return;
  // Comes before relative_ is overwritten, since FreeValue goes by this object's own relative_,
  // type and ownership.
  FreeValue();
  relative_ = other->relative_;
  BindType(other->type_);
  name_ = other->name_;
  data_ = other->data_;
  // data_ now points at the other variable's value and is valid only as long as that value lives.
  ownsValue_ = false;
  global_ = other->global_;
  comment_ = other->comment_;
  tag_ = other->tag_;
}

void* VFVarBase::Init(const MTS::_String& name, const MTS::_String& typeName, bool global, void* place) {
  name_ = CleanName(name);
  global_ = global ? 1 : 0;
  VFTypeBase* type = FindTypeByName(typeName);
  // An unknown type keeps the old type and value, though name and global flag have already
  // changed.
  if (!type) return nullptr;
  if (type != type_) {
    FreeValue();
    BindType(type);
  }
  return CreateValue(place);
}

// Changes the field alone and tells the manager nothing; Rename is the way for a variable with a
// table entry.
void VFVarBase::SetName(const MTS::_String& name) { name_ = name.Trim(1); }

void VFVarBase::Rename(const MTS::_String& name) {
  const MTS::_String cleaned = CleanName(name);
  // Stopping at an equal name keeps the variable from meeting its own table entry below and
  // gaining a suffix. Relative and non-global variables keep their name.
  if (cleaned == name_ || relative_ || !IsGlobal()) return;
  VFTypeManager& manager = VFTypeManager::GetInstance();
  MTS::_String key = SplitNameKey(cleaned).name;
  // If "hp" is taken and the next number is 7, the key becomes "hp~7~"; NameWithoutSuffix cuts
  // this back to "hp" when the variable is written.
  if (manager.HasGlobalName(key)) key = key + "~" + MTS::_String(manager.NextDuplicateNumber()) + "~";
  // The variable's own entry changes its key, wherever another entry of the old name is.
  if (inTable_) manager.RenameGlobalVar(this, key);
  name_ = key.Trim(1);
}

MTS::_String& VFVarBase::WriteMemberLine(MTS::_String& text, int, int* tabs) {
  // The line break comes first, so the text ends without one. One tab, type int, name hp and
  // comment life give a tab, "int hp;", two tabs and "//life".
  text += MTS::_String("\n");
  if (tabs && *tabs > 0) {
    MTS::_String indent;
    indent.Fill('\t', *tabs);
    text += indent;
  }
  if (type_) text += type_->GetName();
  text += MTS::_String(" ") + name_ + ";";
  if (!comment_.IsEmpty()) text += MTS::_String("\t\t//") + comment_;
  return text;
}

MTS::_String& VFVarBase::WriteMemberLine2(MTS::_String& text, void*, int* tabs) {
  return WriteMemberLine(text, 0, tabs);
}

MTS::_String& VFVarBase::WriteVarLine(MTS::_String& text, void* base, int* tabs) {
  if (tabs && *tabs > 0) {
    MTS::_String indent;
    indent.Fill('\t', *tabs);
    text += indent;
  }
  text += NameWithoutSuffix(name_);
  text += MTS::_String(" = ");
  // Only an owning variable writes its type, which ReadVarLine needs to create the value; a
  // member's type is set by its definition.
  if (!relative_) text += MTS::_String("[") + (type_ ? type_->GetName() : MTS::_String()) + "] ";
  void* value = GetValueAt(base);
  if (type_ && value) type_->WriteValueBlock(value, this, text, tabs);
  text += MTS::_String("\r\n");
  return text;
}

bool VFVarBase::ReadText(VFTextReader& splitter, void* base, bool first) {
  if (relative_) {
    // A member reads its value in place: no name to hand out.
    if (!first) splitter.PrepareLines();
    VFReadScope scope;
    void* value = GetValueAt(base);
    return scope.Ok() && type_ && value && type_->ReadValueBlock(value, this, splitter, true);
  }
  MTS::_String name;
  // ReadVarLine also stores the name in name_, so the local copy can be dropped.
  return ReadVarLine(splitter, name, base, first);
}

bool VFVarBase::ReadText(MTS::_StringMulCode& splitter, void* base, bool first) {
  VFTextReader reader(splitter, "\n");
  // The reader is new, so its lines are prepared in any case, whatever first says.
  return ReadText(reader, base, false);
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The bytes [begin, end) without leading and trailing blanks and tabs.
MTS::_String TrimmedText(const char* begin, const char* end) {
  while (begin < end && IsBlank(*begin)) ++begin;
  while (end > begin && IsBlank(end[-1])) --end;
  return MTS::_String(begin, static_cast<int>(end - begin));
}

// The type name of a definition line: the bytes between the first "[" after the "=" and
// the next "]" on the same line, cut before a "<" and trimmed. *after receives the
// 1-based position after the "]" (or of the line end).
std::string_view TypeNameBytes(const VFTextReader& reader, int equals, int* after) {
  // In "hp = [int] 5" the "=" is at 4, the scan meets "[" at offset 5 and "]" at offset 9, and
  // *after becomes 9 + 1 + 1 = 11.
  const char* chars = reader.GetChars();
  const char* end = chars + reader.GetLength();
  const char* p = chars + equals;  // just after the "="
  while (p < end && *p != '[' && *p != '\n') p += gbk::CharLength(p);
  if (p >= end || *p != '[') {
    *after = static_cast<int>(p - chars) + 1;
    return std::string_view();
  }
  const char* open = p++;
  const char* cut = nullptr;
  while (p < end && *p != ']' && *p != '\n') {
    // Only the first "<" counts: "[list<int>]" yields "list".
    if (*p == '<' && !cut) cut = p;
    // Stepping by whole characters keeps the trail byte of a double-byte character from passing
    // for a bracket.
    p += gbk::CharLength(p);
  }
  *after = static_cast<int>(p - chars) + 1 + ((p < end && *p == ']') ? 1 : 0);
  const char* begin = open + 1;
  const char* stop = cut ? cut : p;
  while (begin < stop && IsBlank(*begin)) ++begin;
  while (stop > begin && IsBlank(stop[-1])) --stop;
  // The view points into the reader's text and is valid only while that text stays unchanged.
  return std::string_view(begin, static_cast<std::size_t>(stop - begin));
}

// True when nothing but blanks and tabs stands between position and the line end.
bool RestIsBlank(const VFTextReader& reader, int position) {
  const char* chars = reader.GetChars();
  const char* end = chars + reader.GetLength();
  for (const char* p = chars + position - 1; p < end && *p != '\n'; ++p) {
    if (!IsBlank(*p)) return false;
  }
  return true;
}

}  // namespace

bool VFVarBase::ReadVarLine(VFTextReader& splitter, MTS::_String& nameOut, void* base, bool first) {
  if (!first) splitter.PrepareLines();
  VFReadScope scope;
  if (!scope.Ok()) return false;
  if (relative_) {
    void* value = GetValueAt(base);
    return type_ && value && type_->ReadValueBlock(value, this, splitter, true);
  }
  if (splitter.GetCursor() == 0) splitter.SetCursor(1);
  const int equals = splitter.FindFromCursor('=');
  if (equals == 0) {
    // Without a further "=" there is no entry to read, and the cursor is moved off the text.
    splitter.SetCursor(-1);
    return false;
  }
  const char* chars = splitter.GetChars();
  MTS::_String name = TrimmedText(chars + splitter.GetCursor() - 1, chars + equals - 1);
  if (name.IsEmpty()) return false;
  if (name.Contains(".")) name.Replace(MTS::_String("."), MTS::_String("_"));
  // Handed out before the type is looked up, so the caller has the name even when the entry fails
  // later.
  nameOut = name;
  name_ = name;
  int after = 0;
  const std::string_view typeBytes = TypeNameBytes(splitter, equals, &after);
  splitter.SetCursor(after);
  // The value block may start on the line after the type; otherwise the cursor stays just behind
  // the "]".
  if (RestIsBlank(splitter, after)) splitter.NextLine();
  VFTypeBase* type = VFTypeManager::GetInstance().FindType(typeBytes);
  if (!type) {
    const MTS::_String typeName(typeBytes.data(), static_cast<int>(typeBytes.size()));
    if (VFRestrictedReader* restricted = VFReadScope::Restricted()) {
      restricted->Refuse(MTS::_String("unknown type ") + typeName);
      return false;
    }
    splitter.NextLine();
    ShowScriptError("严重错误", "变量: %s 的类型: %s 不存在", name.GetString(), typeName.GetString());
    return false;
  }
  // Checked before anything is released, so a refused type leaves the old type and value in place.
  if (!VFReadScope::Accepts(type)) return false;
  LeaveGlobalTable();
  FreeValue();
  BindType(type);
  CreateValue(nullptr);
  void* value = GetValueAt(base);
  return value && type_->ReadValueBlock(value, this, splitter, true);
}

bool VFVarBase::ReadSelf(VFTextReader& splitter, void* base, bool first) {
  if (!first) splitter.PrepareLines();
  VFReadScope scope;
  if (!scope.Ok()) return false;
  // Unlike ReadVarLine, an existing name and type are kept; the line supplies only what is
  // missing.
  if (!relative_) {
    if (splitter.GetCursor() == 0) splitter.SetCursor(1);
    const int equals = splitter.FindFromCursor('=');
    if (name_.IsEmpty()) {
      if (equals == 0) return false;
      const MTS::_String name =
          splitter.GetText().SubString(splitter.GetCursor(), equals - splitter.GetCursor()).Trim(1);
      if (name.IsEmpty()) return false;
      Rename(name);
      // Rename does nothing for a variable that is not global, so the name is then set directly.
      if (name_.IsEmpty()) name_ = CleanName(name);
    }
    if (!type_) {
      if (equals == 0) return false;
      int after = 0;
      VFTypeBase* type = VFTypeManager::GetInstance().FindType(TypeNameBytes(splitter, equals, &after));
      if (!type || !VFReadScope::Accepts(type)) return false;
      BindType(type);
      CreateValue(nullptr);
    }
    splitter.NextLine();
  }
  void* value = GetValueAt(base);
  if (!type_ || !value) return false;
  type_->ReadValueBlock2(value, this, splitter, true);
  return true;
}

bool VFVarBase::SetMember(const MTS::_String& path, const void* source, void* base) {
  void* value = GetValueAt(base);
  return type_ && value && type_->SetMemberValue(value, path, source);
}

void* VFVarBase::FindMember(const MTS::_String& path, void* base) {
  void* value = GetValueAt(base);
  return type_ && value ? type_->GetMemberValue(value, path) : nullptr;
}

VFVarRef& VFVarBase::GetMember(VFVarRef& out, const MTS::_String& name, void* base) {
  // Cleared first, so a failed lookup does not hand back the caller's previous reference.
  out = VFVarRef();
  void* value = GetValueAt(base);
  if (type_ && value) type_->GetMember(out, value, name);
  return out;
}

VFVarRef VFVarBase::GetMember(const MTS::_String& name, void* base) {
  VFVarRef out;
  GetMember(out, name, base);
  return out;
}

void VFVarBase::CopyValueTo(void* out, void* base) {
  void* value = GetValueAt(base);
  // Copies raw bytes: out needs room for GetSize() bytes, and pointers inside the value end up
  // shared with the original.
  if (type_ && value && out) std::memcpy(out, value, type_->GetSize());
}

void VFVarBase::CopyTo(VFVarBase* target, void* targetBase, void* base) {
  if (!target) return;
  MTS::_String text;
  text.Reserve(1024);
  int tabs = 0;
  // The copy travels as text, so an owning target also takes over this variable's type and its
  // name without suffix.
  WriteVarLine(text, base, &tabs);
  VFTextReader reader(text, "\n");
  target->ReadText(reader, targetBase, false);
}

void* VFVarBase::GetValueAddress(void*& out, void* base) {
  // An owning variable's data_ is already a full address, which a base would shift.
  out = GetValueAt(relative_ ? base : nullptr);
  return out;
}

bool AssignFromSameName(VFVarBase* source, VFVarBase* destination, void* sourceBase,
                        void* destinationBase) {
  if (!source || !destination) return false;
  // "hp~2~" and "hp" match. With different names or a missing value the destination is left
  // untouched.
  if (NameWithoutSuffix(source->GetName()).Trim(1) == NameWithoutSuffix(destination->GetName()).Trim(1)) {
    void* from = source->GetValueAt(sourceBase);
    void* to = destination->GetValueAt(destinationBase);
    if (source->GetType() && from && to) source->GetType()->ConvertValue(destination, from, to);
  }
  return true;
}

}  // namespace VField
