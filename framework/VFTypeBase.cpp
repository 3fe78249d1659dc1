/*
 * Describes script types at run time: which parents and members a type has, where they lie in a
 * raw value, and how such values are built, copied, destroyed and turned into text and back. A
 * class value holds its parents' parts followed by its own members. A member's offset counts from
 * the part it belongs to, so lookups also report the offset of that part. Parsing a definition
 * fills the members or enumeration entries first; values made afterwards rely on the resulting
 * layout. Classes and enumerations are handled here, while built-in types override the value
 * methods.
 */
#include "framework/VFTypeBase.h"

#include <cstring>
#include <new>

#include "framework/DataFile.h"
#include "framework/GbkText.h"
#include "framework/VFListT.h"
#include "framework/VFPropertyVar.h"
#include "framework/VFReadScope.h"
#include "framework/VFTextReader.h"
#include "framework/VFTypeManager.h"
#include "framework/VFVarDefineBase.h"
#include "framework/VFVarRef.h"

namespace VField {

namespace {

constexpr std::size_t kValueHeader = sizeof(void*);  // the owner pointer before a value
static_assert(alignof(std::max_align_t) >= 2 * sizeof(void*), "the plain allocator aligns every value");

// Zero-filled storage for a value (or a value buffer). The plain allocator's alignment
// (that of std::max_align_t) suits every value, also behind the owner pointer.
void* AllocStorage(std::size_t bytes) {
  void* storage = ::operator new(bytes == 0 ? 1 : bytes);
  std::memset(storage, 0, bytes);
  return storage;
}

void FreeStorage(void* storage) { ::operator delete(storage); }

char* At(void* base, std::uintptr_t offset) { return static_cast<char*>(base) + offset; }
const char* At(const void* base, std::uintptr_t offset) {
  return static_cast<const char*>(base) + offset;
}

// The members that hold a place in the value (a property without storage lives wherever
// its getter points and is not built, copied or destroyed with the value).
bool HasPlace(VFVarBase* member) {
  // A slot of members_ is null once DeleteMemberDefinitions has run; this test lets the loops over
  // the members pass over it.
  if (!member || !member->GetType()) return false;
  if (member->IsProperty()) return static_cast<VFPropertyVar*>(member)->HasStorage();
  return true;
}

// Head and rest of a dotted path: head := the trimmed text before the first "." (the whole
// path when it has none or when that text is empty), rest := the trimmed text after it.
void SplitHead(const MTS::_String& path, MTS::_String& head, MTS::_String& rest) {
  // "a.b.c" gives the head "a" and the rest "b.c", which the lookups split again one level deeper.
  // ".x" has no text before its dot, so the head stays ".x" and the rest empty.
  const int dot = path.Find(MTS::_String("."));
  if (dot == 0) {
    head = path.Trim(1);
    rest = MTS::_String();
    return;
  }
  head = path.SubString(1, dot - 1).Trim(1);
  rest = path.SubString(dot + 1, path.GetLength()).Trim(1);
  if (head.IsEmpty()) {
    head = path.Trim(1);
    rest = MTS::_String();
  }
}

bool StartsWith(const MTS::_String& text, const char* prefix) {
  return std::strncmp(text.GetString(), prefix, std::strlen(prefix)) == 0;
}

// Strips the leading "//" comments of a statement of the joined definition text: while it
// begins with "//", the comment is the text up to the next "//" and the statement goes
// on, trimmed, after that. Returns the last comment stripped (empty when none).
MTS::_String StripLeadingComments(MTS::_String& statement) {
  MTS::_String comment;
  const MTS::_String marker("//");
  while (StartsWith(statement, "//")) {
    // The search starts at 3 to pass over the opening marker. For "//speed//int a" the closing one
    // is at 8: the comment is the 5 characters from 3, "speed", and the statement goes on from 10
    // as "int a".
    const int close = statement.FindFrom(3, marker);
    if (close == 0) {
      comment = statement.SubString(3, statement.GetLength()).Trim(1);
      statement = MTS::_String();
      break;
    }
    comment = statement.SubString(3, close - 3);
    statement = statement.SubString(close + 2, statement.GetLength()).Trim(1);
  }
  return comment;
}

// The unsigned number of an enumeration entry: decimal, or hexadecimal after "0x".
std::uint32_t EntryNumber(const MTS::_String& text) { return text.ToUInt(); }

MTS::_String Tabs(int count) {
  MTS::_String tabs;
  if (count > 0) tabs.Fill('\t', count);
  return tabs;
}

// Skips the empty lines that follow and leaves the cursor at the start of the first
// other line (or at the end).
void SkipEmptyLines(VFTextReader& reader) {
  VFTextReader::Line line;
  while (reader.TakeLine(line)) {
    if (!line.IsEmpty()) {
      reader.SetCursor(line.start);
      return;
    }
  }
}

// Skips the lines that belong to a member the type does not have: "{" opens a level,
// "}" closes one; the skipping stops before the first other line at level 0 and before a
// "}" at level 0 (it closes the enclosing block).
void SkipUnknownMember(VFTextReader& reader) {
  // For the lines "{", "x=1", "}", "y=2" the level goes 1, 1, 0, and "y=2" is then put back for
  // the caller. Lines inside a block are dropped whatever member they name.
  int level = 0;
  VFTextReader::Line line;
  while (reader.TakeLine(line)) {
    if (line.StartsWith('{')) {
      ++level;
    } else if (line.StartsWith('}')) {
      if (level == 0) {
        reader.SetCursor(line.start);
        return;
      }
      --level;
    } else if (level == 0) {
      reader.SetCursor(line.start);
      return;
    }
  }
}

// The Member of a block line: the trimmed bytes before its first "=" (the whole line
// when it has none). *equals receives the "=" (null: none).
void MemberOfLine(const VFTextReader::Line& line, const char** name, int* length, const char** equals) {
  const char* at = static_cast<const char*>(std::memchr(line.begin, '=', static_cast<std::size_t>(line.Length())));
  const char* end = at ? at : line.end;
  while (end > line.begin && (end[-1] == ' ' || end[-1] == '\t')) --end;
  *name = line.begin;
  *length = static_cast<int>(end - line.begin);
  *equals = at;
}

}  // namespace

// ---- construction ---------------------------------------------------------------------

VFTypeBase::VFTypeBase(const MTS::_String& name, VFTypeBase* parent, int noRegister)
    : name_(name.Trim(1)) {
  if (parent) AddParent(parent);
  // A nonzero noRegister keeps the type out of the registry: Clone passes 1 for its copies, and
  // VFTextT raises the number it hands down so that it can register itself once its size and
  // comment are set.
  if (noRegister == 0) RegisterType(this);
}

VFTypeBase::~VFTypeBase() {
  // While this destructor runs, virtual calls end at VFTypeBase. A derived type that overrides
  // DestroyValue therefore has to release its image in its own destructor, as VFTextT does; this
  // call then finds none.
  ReleaseDefaultImage();
  // A type that dies while registered (one its creator owns) leaves the registry, so no
  // lookup hands it out afterwards.
  VFTypeManager& manager = VFTypeManager::GetInstance();
  // Parent copies carry the name of the type they were cloned from. Comparing the pointer keeps a
  // dying copy from removing the entry of the registered type.
  if (manager.LookUpType(name_) == this) manager.RemoveTypeEntry(name_);
  manager.ForgetType(this);
}

void VFTypeBase::ReleaseDefaultImage() {
  if (!defaultImage_) return;
  void* image = defaultImage_;
  defaultImage_ = nullptr;
  DestroyValue(image);
  FreeStorage(image);
}

// Appends a field at the running end and returns its offset; end is both input and result. With
// end 5, size 4 and align 4 the field goes to 8 and end becomes 12. No padding follows the field:
// the next one aligns itself.
std::uint32_t VFTypeBase::PlaceField(std::uint32_t& end, std::uint32_t size, std::uint32_t align) {
  SetAlign(align);
  end = AlignUp(end, align);
  const std::uint32_t offset = end;
  end += size;
  return offset;
}

void VFTypeBase::ReserveOwnRoom(std::uint32_t size, std::uint32_t align) { PlaceField(size_, size, align); }

// Builds an independent, unregistered copy. Parents are added before members because their parts
// come first in the layout and AddMemberCopy rejects a name that a parent already has. An
// enumeration is rebuilt around one "Data" member for its storage and takes over the entries.
// Other kinds give null here, which makes AddParent give up.
std::unique_ptr<VFTypeBase> VFTypeBase::Clone() {
  if (kind_ == kClass) {
    auto copy = std::make_unique<VFTypeBase>(name_, nullptr, 1);
    for (unsigned i = 0; i < parents_.GetCount(); ++i) copy->AddParent(parents_.GetAt(i).type);
    for (unsigned i = 0; i < members_.GetCount(); ++i) copy->AddMemberCopy(members_.GetAt(i));
    return copy;
  }
  if (kind_ == kEnum || kind_ == kFlagEnum) {
    auto copy = std::make_unique<VFTypeBase>(name_, nullptr, 1);
    copy->AddMemberByTypeName(MTS::_String("Data"), MTS::_String("VFDWORDType"), false);
    copy->kind_ = kind_;
    copy->enumValues_ = enumValues_;
    copy->valueComments_ = valueComments_;
    return copy;
  }
  return nullptr;
}

MTS::_String& VFTypeBase::GetKindName(MTS::_String& text) {
  text = "VFTypeBaseype";
  return text;
}

// Builds the default image: one value constructed without a source, so it carries the members'
// defaults. AllocValue copies its bytes into new values. A type of size 0 gets no image, and an
// earlier one is gone by then.
void* VFTypeBase::FinishLayout() {
  if (kind_ != kClass && kind_ != kEnum && kind_ != kFlagEnum) return nullptr;
  ReleaseDefaultImage();
  if (size_ == 0) return nullptr;
  void* image = AllocStorage(size_);
  ConstructValue(image, nullptr);
  defaultImage_ = image;
  imageSize_ = size_;
  return defaultImage_;
}

// The class gets its own copy of the parent, because partOffset_ is stored in the type object and
// differs from class to class. parents_ points to the copy and parentCopies_ owns it; moving the
// unique_ptr leaves the object where it is. Members added to the original later do not appear in
// the copy.
void VFTypeBase::AddParent(VFTypeBase* type) {
  if (kind_ != kClass || !type) return;
  std::unique_ptr<VFTypeBase> copy = type->Clone();
  if (!copy) return;
  RParentType entry;
  entry.type = copy.get();
  parents_.Add(type->GetName(), entry);
  parentCopies_.push_back(std::move(copy));
  Relayout();
}

// Assigns the offsets anew: parents in the order they are listed, then own members. A parent part
// of 6 bytes followed by a 4-byte member aligned to 4 gives offsets 0 and 8 and a size of 12.
// Existing values are not moved, so the layout has to be settled before values are made.
std::uint32_t VFTypeBase::Relayout() {
  if (kind_ == kClass) {
    size_ = 0;
    for (unsigned i = 0; i < parents_.GetCount(); ++i) {
      RParentType& entry = parents_.GetAt(i);
      entry.offset = PlaceField(size_, entry.type->GetSize(), entry.type->GetAlign());
      entry.type->partOffset_ = entry.offset;
    }
    size_ = LayoutMembers(size_);
    if (defaultImage_) FinishLayout();
  } else if (kind_ == kEnum || kind_ == kFlagEnum) {
    size_ = 4;
  }
  return size_;
}

std::uint32_t VFTypeBase::LayoutMembers(std::uint32_t start) {
  std::uint32_t size = start;
  for (unsigned i = 0; i < members_.GetCount(); ++i) {
    VFVarBase* member = members_.GetAt(i);
    if (!HasPlace(member)) continue;
    member->SetData(PlaceField(size, member->GetType()->GetSize(), member->GetType()->GetAlign()));
  }
  return size;
}

bool VFTypeBase::IsDuplicateMember(const MTS::_String& name) {
  // FindMember also looks through the parents, so a class cannot redeclare a name it inherits; the
  // script author sees an error and the caller adds nothing.
  if (!FindMember(name)) return false;
  if (kind_ == kClass) {
    ShowScriptError("自定义类型编译错误", "类型 %s 的成员变量 %s 已经存在!", name_.GetString(),
                    name.GetString());
  } else {
    ShowScriptError("自定义类型编译错误", "枚举类型 %s 的成员变量 %s 已经存在!", name_.GetString(),
                    name.GetString());
  }
  return true;
}

VFVarDefineBase* VFTypeBase::AddMember(const MTS::_String& name, VFTypeBase* type, bool global) {
  if (!type || kind_ > kFlagEnum) return nullptr;
  // A member of the type being defined would make its values contain themselves.
  if (type == this) return nullptr;
  if (IsDuplicateMember(name)) return nullptr;
  auto* member = new VFVarDefineBase(name, type, reinterpret_cast<std::uintptr_t>(this), global);
  members_.Add(member->GetName(), member);
  // Marks the own-name bits as outdated. The count alone would not show a change when one member
  // is removed and another added, so this forces MayBeOwnMember to rebuild them.
  ownNameCount_ = ~0u;
  member->SetData(PlaceField(size_, type->GetSize(), type->GetAlign()));
  return member;
}

VFVarDefineBase* VFTypeBase::AddMemberByTypeName(const MTS::_String& name,
                                                 const MTS::_String& typeName, bool global) {
  VFTypeBase* type = FindTypeByName(typeName);
  if (!type) return nullptr;
  return AddMember(name, type, global);
}

VFPropertyVar* VFTypeBase::AddProperty(const MTS::_String& name, VFTypeBase* type,
                                       VFPropertyGetter getter, VFPropertySetter setter,
                                       bool hasStorage) {
  if (!type || kind_ > kFlagEnum) return nullptr;
  if (IsDuplicateMember(name)) return nullptr;
  auto* property = new VFPropertyVar(name, type, reinterpret_cast<std::uintptr_t>(this), getter, setter);
  property->SetHasStorage(hasStorage);
  members_.Add(property->GetName(), property);
  ownNameCount_ = ~0u;
  // Without storage the offset stays 0 and has no meaning: HasPlace reports false, so layout,
  // construction and copying pass the property by.
  property->SetData(0);
  if (hasStorage) property->SetData(PlaceField(size_, type->GetSize(), type->GetAlign()));
  return property;
}

VFVarBase* VFTypeBase::AddMemberCopy(VFVarBase* definition) {
  if (!definition || kind_ > kFlagEnum) return nullptr;
  if (IsDuplicateMember(definition->GetName())) return nullptr;
  VFVarBase* copy = definition->NewInstance();
  copy->CopyFrom(definition);
  // The copy is tied to this type after CopyFrom, and a member with a place gets a new offset
  // below, since the one it had belongs to the other type's layout.
  copy->SetRelative(reinterpret_cast<std::uintptr_t>(this));
  members_.Add(copy->GetName(), copy);
  ownNameCount_ = ~0u;
  if (HasPlace(copy)) {
    VFTypeBase* type = copy->GetType();
    copy->SetData(PlaceField(size_, type->GetSize(), type->GetAlign()));
  }
  return copy;
}

void VFTypeBase::RemoveMember(const MTS::_String& name) {
  if (kind_ > kFlagEnum) return;
  const int index = members_.IndexOf(name);
  if (index < 0) return;
  VFVarBase* member = members_.GetAt(static_cast<unsigned>(index));
  if (HasPlace(member)) {
    const std::uint32_t bytes = member->GetType()->GetSize();
    size_ = bytes > size_ ? 0 : size_ - bytes;
  }
  members_.RemoveAt(static_cast<unsigned>(index));
  ownNameCount_ = ~0u;
}

void VFTypeBase::FreeMemberDefaults() {
  if (kind_ == kClass) {
    for (unsigned i = 0; i < parents_.GetCount(); ++i) parents_.GetAt(i).type->FreeMemberDefaults();
  }
  // Without a default, ClassConstructValue hands the member's type a null source, and new values
  // start from that type's own initial state.
  for (unsigned i = 0; i < members_.GetCount(); ++i)
    if (VFVarBase* member = members_.GetAt(i)) member->SetDefault(nullptr);
}

void VFTypeBase::DeleteMemberDefinitions() {
  if (kind_ == kClass) {
    for (unsigned i = 0; i < parents_.GetCount(); ++i) parents_.GetAt(i).type->DeleteMemberDefinitions();
  }
  for (unsigned i = 0; i < members_.GetCount(); ++i) {
    // The entries stay in the keyed array with a null pointer, so counts and indexes do not
    // change. Values have to be destroyed before this, because ClassDestroyValue skips null
    // members.
    VFVarBase*& member = members_.GetAt(i);
    delete member;
    member = nullptr;
  }
}

// ---- lookups --------------------------------------------------------------------------

VFVarBase* VFTypeBase::FindMember(const MTS::_String& name) {
  std::uint32_t offset = 0;
  return FindMemberInParts(name, &offset);
}

// Own members come first, then the parents, depth first in their order. The offset adds up on the
// way back: a part at 8 inside a parent part at 16 gives 24, to which the member's GetData is then
// added. When nothing is found partOffset is not written, so callers set it to 0 before.
VFVarBase* VFTypeBase::FindMemberInParts(const MTS::_String& name, std::uint32_t* partOffset) {
  if (VFVarBase* member = members_.GetByKey(name)) {
    *partOffset = 0;
    return member;
  }
  if (kind_ != kClass) return nullptr;
  for (unsigned i = 0; i < parents_.GetCount(); ++i) {
    const RParentType& entry = parents_.GetAt(i);
    std::uint32_t inner = 0;
    if (VFVarBase* member = entry.type->FindMemberInParts(name, &inner)) {
      *partOffset = entry.offset + inner;
      return member;
    }
  }
  return nullptr;
}

VFVarBase* VFTypeBase::FindMemberInParts(const char* name, int length, std::uint32_t* partOffset) {
  MemberHint hint;
  return FindMemberInOrder(name, length, &hint, partOffset);
}

namespace {

// The bit of a name in a type's own-name bits: equal names (by gbk::EqualNames) have the
// same length and the same first byte up to the letter case.
std::uint64_t NameBit(const char* name, int length) {
  // For "Ab" the length is 2 and the first byte folds to 97: 2 * 31 + 97 = 159, and 159 & 63 gives
  // bit 31. "ab" has to give the same bit, as the two names count as equal.
  unsigned char first = length > 0 ? static_cast<unsigned char>(name[0]) : 0;
  if (first >= 'A' && first <= 'Z') first = static_cast<unsigned char>(first - 'A' + 'a');
  return std::uint64_t{1} << ((static_cast<unsigned>(length) * 31u + first) & 63u);
}

}  // namespace

// A clear bit proves that no own member has the name; a set bit only says that one may, as
// different names can share it. The bits are gathered again when the count differs from the one
// they were built for.
bool VFTypeBase::MayBeOwnMember(const char* name, int length) {
  const unsigned count = members_.GetCount();
  if (ownNameCount_ != count) {
    ownNameBits_ = 0;
    for (unsigned i = 0; i < count; ++i) {
      const MTS::_String& key = members_.GetKeyAt(i);
      ownNameBits_ |= NameBit(key.GetString(), key.GetLength());
    }
    ownNameCount_ = count;
  }
  return (ownNameBits_ & NameBit(name, length)) != 0;
}

VFVarBase* VFTypeBase::FindMemberInOrder(const char* name, int length, MemberHint* hint, std::uint32_t* partOffset) {
  // Own members have unique names (IsDuplicateMember), and the lookup looks at them
  // before the parents': the own member at the hint, when its name fits, is the one the
  // whole lookup finds. Otherwise all own members are looked at, then the parents in
  // their order.
  const unsigned count = members_.GetCount();
  int own = -1;
  // WriteClassBlock lists the members in their order, so a hint set one past the last hit fits the
  // next line at once: after member 0 it points at 1. Past the last member it is out of range, and
  // the full lookup runs.
  if (hint->own < count) {
    const MTS::_String& key = members_.GetKeyAt(hint->own);
    if (gbk::EqualNames(key.GetString(), key.GetLength(), name, length)) own = static_cast<int>(hint->own);
  }
  if (own < 0) {
    if (count > 16) {
      // Many members: the keyed array's tree is quicker than a scan.
      own = members_.IndexOf(MTS::_String(name, length));
    } else if (MayBeOwnMember(name, length)) {
      for (unsigned i = 0; i < count; ++i) {
        const MTS::_String& key = members_.GetKeyAt(i);
        if (gbk::EqualNames(key.GetString(), key.GetLength(), name, length)) {
          own = static_cast<int>(i);
          break;
        }
      }
    }
  }
  // The keyed lookup of a large class passes over an entry whose member is gone.
  if (own >= 0 && count > 16 && !members_.GetAt(static_cast<unsigned>(own))) own = -1;
  if (own >= 0) {
    hint->own = static_cast<unsigned>(own) + 1;
    *partOffset = 0;
    return members_.GetAt(static_cast<unsigned>(own));
  }
  if (kind_ != kClass) return nullptr;
  for (unsigned i = 0; i < parents_.GetCount(); ++i) {
    const RParentType& entry = parents_.GetAt(i);
    std::uint32_t inner = 0;
    // The first parent keeps a hint of its own; the others are looked through.
    MemberHint parentHint{i == 0 ? hint->parent : 0, 0};
    VFVarBase* member = entry.type->FindMemberInOrder(name, length, &parentHint, &inner);
    if (i == 0) hint->parent = parentHint.own;
    if (member) {
      *partOffset = entry.offset + inner;
      return member;
    }
  }
  return nullptr;
}

VFVarBase* VFTypeBase::FindMemberByPath(const MTS::_String& path) {
  if (path.IsEmpty()) return nullptr;
  return FindMemberByPathInParts(path);
}

// An own member that matches the head settles the search, even when its type lacks the rest; the
// parents get the whole path only when no own member has that name. The result is the definition
// without its part's offset, which ConvertValue looks up separately.
VFVarBase* VFTypeBase::FindMemberByPathInParts(const MTS::_String& path) {
  MTS::_String head;
  MTS::_String rest;
  SplitHead(path, head, rest);
  if (VFVarBase* member = members_.GetByKey(head)) {
    if (rest.IsEmpty()) return member;
    return member->GetType() ? member->GetType()->FindMemberByPath(rest) : nullptr;
  }
  if (kind_ != kClass) return nullptr;
  for (unsigned i = 0; i < parents_.GetCount(); ++i) {
    if (VFVarBase* member = parents_.GetAt(i).type->FindMemberByPath(path)) return member;
  }
  return nullptr;
}

unsigned VFTypeBase::GetMemberCount() {
  unsigned count = members_.GetCount();
  if (kind_ == kClass) {
    for (unsigned i = 0; i < parents_.GetCount(); ++i) count += parents_.GetAt(i).type->GetMemberCount();
  }
  return count;
}

VFVarBase* VFTypeBase::GetMemberByIndex(unsigned index) {
  std::uint32_t offset = 0;
  return GetMemberByIndexInParts(index, &offset);
}

// Inherited members are numbered before own ones. With parents of 3 and 2 members, index 4 becomes
// 1 after the first parent and names member 1 of the second; index 5 becomes 0 and names the first
// own member. An index past the end gives null with offset 0.
VFVarBase* VFTypeBase::GetMemberByIndexInParts(unsigned index, std::uint32_t* partOffset) {
  if (kind_ == kClass) {
    for (unsigned i = 0; i < parents_.GetCount(); ++i) {
      const RParentType& entry = parents_.GetAt(i);
      const unsigned count = entry.type->GetMemberCount();
      if (index < count) {
        std::uint32_t inner = 0;
        VFVarBase* member = entry.type->GetMemberByIndexInParts(index, &inner);
        *partOffset = entry.offset + inner;
        return member;
      }
      index -= count;
    }
  }
  *partOffset = 0;
  return index < members_.GetCount() ? members_.GetAt(index) : nullptr;
}

void* VFTypeBase::GetMemberValue(void* base, const MTS::_String& path) {
  if (kind_ == kEnum || kind_ == kFlagEnum) return base;
  if (kind_ != kClass) return nullptr;
  const MTS::_String trimmed = path.Trim(1);
  if (trimmed.IsEmpty()) return nullptr;
  MTS::_String head;
  MTS::_String rest;
  SplitHead(trimmed, head, rest);
  if (VFVarBase* member = members_.GetByKey(head)) {
    void* address = member->GetValueAt(base);
    if (rest.IsEmpty()) return address;
    return member->GetType() ? member->GetType()->GetMemberValue(address, rest) : nullptr;
  }
  for (unsigned i = 0; i < parents_.GetCount(); ++i) {
    const RParentType& entry = parents_.GetAt(i);
    // The base is moved to the parent's part before the path is tried there, since offsets inside
    // the parent count from its start.
    if (void* address = entry.type->GetMemberValue(At(base, entry.offset), trimmed)) return address;
  }
  return nullptr;
}

bool VFTypeBase::SetMemberValue(void* base, const MTS::_String& path, const void* source) {
  if (kind_ == kEnum || kind_ == kFlagEnum) {
    WriteNumber(base, ReadNumber(source));
    return true;
  }
  if (kind_ != kClass) return false;
  const MTS::_String trimmed = path.Trim(1);
  if (trimmed.IsEmpty()) return false;
  MTS::_String head;
  MTS::_String rest;
  SplitHead(trimmed, head, rest);
  if (VFVarBase* member = members_.GetByKey(head)) {
    if (rest.IsEmpty()) {
      member->SetValue(source, base);
      return true;
    }
    return member->GetType() && member->GetType()->SetMemberValue(member->GetValueAt(base), rest, source);
  }
  for (unsigned i = 0; i < parents_.GetCount(); ++i) {
    const RParentType& entry = parents_.GetAt(i);
    if (entry.type->SetMemberValue(At(base, entry.offset), trimmed, source)) return true;
  }
  return false;
}

bool VFTypeBase::IsA(const VFTypeBase* type) const {
  if (!type) return false;
  if (kind_ == kEnum || kind_ == kFlagEnum) return type == this;
  // Parents are copies with addresses of their own, so the pointer alone would miss them: the name
  // makes a copy count as the type it came from. Enumerations are matched by pointer only.
  if (type == this || name_ == type->GetName()) return true;
  for (unsigned i = 0; i < parents_.GetCount(); ++i) {
    if (parents_.GetAt(i).type->IsA(type)) return true;
  }
  return false;
}

// ---- values ---------------------------------------------------------------------------

void* VFTypeBase::NewValue(const void* source) {
  // This value has no owner pointer in front of it, so it must go back through DeleteValue.
  // FreeValue would step back kValueHeader bytes and release a wrong address.
  void* value = AllocStorage(size_);
  ConstructValue(value, source);
  return value;
}

void VFTypeBase::DeleteValue(void* value) {
  if (!value) return;
  DestroyValue(value);
  FreeStorage(value);
}

void* VFTypeBase::AllocValue(VFVarDataBase* owner) {
  // The owner pointer is stored right before the value, where OwnerOfValue reads it back. The
  // returned address is therefore not the start of the block; FreeValue steps back to that start.
  char* buffer = static_cast<char*>(AllocStorage(kValueHeader + size_));
  std::memcpy(buffer, &owner, sizeof(owner));
  char* value = buffer + kValueHeader;
  // An image built before the layout last changed covers only its own size.
  if (defaultImage_) std::memcpy(value, defaultImage_, imageSize_ < size_ ? imageSize_ : size_);
  // Construction runs on top of the copied bytes, because a bytewise copy of an object, such as
  // the MTS::_String of a VFTextT, does not make a proper object of the new value's own.
  ConstructValue(value, nullptr);
  return value;
}

void VFTypeBase::FreeValue(void* value) {
  if (!value) return;
  DestroyValue(value);
  FreeStorage(static_cast<char*>(value) - kValueHeader);
}

VFVarDataBase* VFTypeBase::OwnerOfValue(const void* value) {
  VFVarDataBase* owner = nullptr;
  std::memcpy(&owner, static_cast<const char*>(value) - kValueHeader, sizeof(owner));
  return owner;
}

std::uint32_t VFTypeBase::ReadNumber(const void* value) const {
  // The width of the number is the type's size: 1, 2, or else 4. memcpy needs no alignment, and
  // narrow values are extended with zeros, so a byte 0xFF reads as 255.
  if (size_ == 1) {
    std::uint8_t v;
    std::memcpy(&v, value, 1);
    return v;
  }
  if (size_ == 2) {
    std::uint16_t v;
    std::memcpy(&v, value, 2);
    return v;
  }
  std::uint32_t v;
  std::memcpy(&v, value, 4);
  return v;
}

void VFTypeBase::WriteNumber(void* value, std::uint32_t number) const {
  // A number too large for the width loses its upper bits: 300 written to a 1-byte type is kept as
  // 44.
  if (size_ == 1) {
    const auto v = static_cast<std::uint8_t>(number);
    std::memcpy(value, &v, 1);
  } else if (size_ == 2) {
    const auto v = static_cast<std::uint16_t>(number);
    std::memcpy(value, &v, 2);
  } else {
    std::memcpy(value, &number, 4);
  }
}

void VFTypeBase::SetIntValue(std::uint32_t number, VFVarBase* variable, void* base) {
  if (!variable) return;
  if (void* value = variable->GetValueAt(base)) WriteNumber(value, number);
}

void VFTypeBase::ConstructValue(void* value, const void* source) {
  if (kind_ == kEnum || kind_ == kFlagEnum) {
    // The storage of an enumeration is its first member, so building the value is left to that
    // member's type.
    VFVarBase* data = members_.GetAt(0);
    if (HasPlace(data)) {
      data->GetType()->ConstructValue(At(value, data->GetData()),
                                      source ? At(source, data->GetData()) : nullptr);
    }
    return;
  }
  ClassConstructValue(value, source);
}

// Parents are built first, then members. With a source, each is built from the same offset in it;
// without one, a member starts from its default, which may be null and then leaves the start value
// to the member's type.
void VFTypeBase::ClassConstructValue(void* value, const void* source) {
  for (unsigned i = 0; i < parents_.GetCount(); ++i) {
    const RParentType& entry = parents_.GetAt(i);
    entry.type->ConstructValue(At(value, entry.offset), source ? At(source, entry.offset) : nullptr);
  }
  for (unsigned i = 0; i < members_.GetCount(); ++i) {
    VFVarBase* member = members_.GetAt(i);
    if (!HasPlace(member)) continue;
    const std::uintptr_t offset = member->GetData();
    member->GetType()->ConstructValue(At(value, offset),
                                      source ? At(source, offset) : member->GetDefault());
  }
}

void VFTypeBase::DestroyValue(void* value) {
  if (kind_ == kEnum || kind_ == kFlagEnum) {
    VFVarBase* data = members_.GetAt(0);
    if (HasPlace(data)) data->GetType()->DestroyValue(At(value, data->GetData()));
    return;
  }
  ClassDestroyValue(value);
}

// Members go before the parents, the reverse of ClassConstructValue. The memory itself stays:
// DeleteValue and FreeValue release it.
void VFTypeBase::ClassDestroyValue(void* value) {
  for (unsigned i = 0; i < members_.GetCount(); ++i) {
    VFVarBase* member = members_.GetAt(i);
    if (HasPlace(member)) member->GetType()->DestroyValue(At(value, member->GetData()));
  }
  for (unsigned i = 0; i < parents_.GetCount(); ++i) {
    const RParentType& entry = parents_.GetAt(i);
    entry.type->DestroyValue(At(value, entry.offset));
  }
}

void VFTypeBase::CopyValue(void* destination, const void* source) {
  if (kind_ == kEnum || kind_ == kFlagEnum) {
    VFVarBase* data = members_.GetAt(0);
    if (HasPlace(data)) {
      data->GetType()->CopyValue(At(destination, data->GetData()), At(source, data->GetData()));
    }
    return;
  }
  ClassCopyValue(destination, source);
}

// Both values must already be constructed, since a member type may assign to an existing object,
// as VFTextT does. The same offsets are used on both sides, so both have to be laid out by this
// type.
void VFTypeBase::ClassCopyValue(void* destination, const void* source) {
  if (destination == source) return;
  for (unsigned i = 0; i < parents_.GetCount(); ++i) {
    const RParentType& entry = parents_.GetAt(i);
    entry.type->CopyValue(At(destination, entry.offset), At(source, entry.offset));
  }
  for (unsigned i = 0; i < members_.GetCount(); ++i) {
    VFVarBase* member = members_.GetAt(i);
    if (!HasPlace(member)) continue;
    const std::uintptr_t offset = member->GetData();
    member->GetType()->CopyValue(At(destination, offset), At(source, offset));
  }
}

// Resolves a path such as "a.b" to a variable and the base its value lies in. The result is
// emptied first and filled only on success, so a null Var means that nothing was found.
VFVarRef& VFTypeBase::GetMember(VFVarRef& out, void* base, const MTS::_String& path) {
  out = VFVarRef();
  if (kind_ == kEnum || kind_ == kFlagEnum) {
    out.Var = members_.GetAt(0);
    out.Base = base;
    return out;
  }
  if (kind_ != kClass) return out;
  const MTS::_String trimmed = path.Trim(1);
  if (trimmed.IsEmpty()) return out;
  const int dot = trimmed.Find(MTS::_String("."));
  const MTS::_String head = dot ? trimmed.SubString(1, dot - 1).Trim(1) : trimmed;
  const MTS::_String rest = dot ? trimmed.SubString(dot + 1, trimmed.GetLength()).Trim(1) : MTS::_String();
  const NameKeyParts parts = SplitNameKey(head);
  VFVarBase* member = members_.GetByKey(parts.name);
  if (!member) {
    for (unsigned i = 0; i < parents_.GetCount(); ++i) {
      const RParentType& entry = parents_.GetAt(i);
      VFVarRef found;
      entry.type->GetMember(found, At(base, entry.offset), trimmed);
      if (found.Var) {
        out = found;
        return out;
      }
    }
    return out;
  }
  VFVarBase* variable = member;
  void* variableBase = base;
  if (parts.kind != NameKeyParts::kNoKey) {
    // Keys step into list values only; a key on any other member finds nothing.
    if (!VFListT::IsList(member->GetType())) return out;
    VFListT::VarList* list = VFListT::ListOf(member->GetValueAt(base));
    VFListT::VarList::Node* node = nullptr;
    if (parts.kind == NameKeyParts::kNameKey) {
      node = list->GetByKey(parts.key);
    } else {
      node = list->GetAt(parts.key.ToUInt());
    }
    if (!node || !node->payload) return out;
    variable = node->payload;
    // A list element is reached through its own variable and not through an offset in the
    // enclosing value, so it gets no base.
    variableBase = nullptr;
  }
  if (rest.IsEmpty()) {
    out.Var = variable;
    out.Base = variableBase;
    return out;
  }
  if (!variable->GetType()) return out;
  return variable->GetType()->GetMember(out, variable->GetValueAt(variableBase), rest);
}

// ---- one-line text --------------------------------------------------------------------

MTS::_String& VFTypeBase::EnumValueToText(void* value, MTS::_String& text) {
  if (kind_ == kEnum) {
    const std::uint32_t number = ReadNumber(value);
    for (unsigned i = 0; i < enumValues_.GetCount(); ++i) {
      if (enumValues_.GetAt(i) == number) return text += enumValues_.GetKeyAt(i);
    }
    if (enumValues_.GetCount() == 0) {
      WriteNumber(value, 0);
      return text;
    }
    // A number that no entry has is replaced in the value too, so that the value and the returned
    // name agree. WriteValueBlock, by contrast, adds no text for it and leaves the value alone.
    WriteNumber(value, enumValues_.GetAt(0));
    return text += enumValues_.GetKeyAt(0);
  }
  const std::uint32_t number = ReadNumber(value);
  bool listed = false;
  for (unsigned i = 0; i < enumValues_.GetCount(); ++i) {
    const std::uint32_t e = enumValues_.GetAt(i);
    // An entry is listed when all its bits are set: with A=1, B=2 and C=3 the number 3 gives "A |
    // B | C", and combining these by OR on reading gives 3 again. An entry of 0 is always listed.
    if ((number & e) != e) continue;
    if (listed) text += MTS::_String(" | ");
    text += enumValues_.GetKeyAt(i);
    listed = true;
  }
  return text;
}

MTS::_String& VFTypeBase::ValueToText(void* value, MTS::_String& text, int flags) {
  if (kind_ == kEnum || kind_ == kFlagEnum) return EnumValueToText(value, text);
  if (kind_ != kClass) return text;
  return ClassValueToText(value, text, flags);
}

// The order has to match ClassTextToValue, which reads the parents and then the own members from
// the same run of pieces without looking up a name. A parent text "1, 2" and an own member 3
// become "1, 2, 3".
MTS::_String& VFTypeBase::ClassValueToText(void* value, MTS::_String& text, int flags) {
  const MTS::_String separator(", ");
  const unsigned parentCount = parents_.GetCount();
  for (unsigned i = 0; i < parentCount; ++i) {
    const RParentType& entry = parents_.GetAt(i);
    entry.type->ValueToText(At(value, entry.offset), text, flags);
    if (i + 1 < parentCount) text += separator;
  }
  if (parentCount > 0 && members_.GetCount() > 0) text += separator;
  for (unsigned i = 0; i < members_.GetCount(); ++i) {
    if (i > 0) text += separator;
    members_.GetAt(i)->ToText(text, value, flags);
  }
  return text;
}

bool VFTypeBase::TextToValue(void* value, VFTextReader& splitter, bool first) {
  // A false first marks the outermost call: braces and line breaks are taken out of the whole text
  // and reading starts at 1. Nested calls pass true and go on from the cursor, as another removal
  // would shift the text under it.
  if (!first) {
    splitter.RemoveChars("{}\r\n");
    splitter.SetCursor(1);
  }
  if (kind_ == kClass) return ClassTextToValue(value, splitter, true);
  if (kind_ == kEnum) {
    const MTS::_String piece = splitter.GetNext().Trim(1);
    const int index = enumValues_.IndexOf(piece);
    // An unknown name uses up its piece but leaves the value as it was. A flag enumeration
    // differs: unknown parts are ignored, and the value is overwritten even when no part was
    // known, then with 0.
    if (index >= 0) WriteNumber(value, enumValues_.GetAt(static_cast<unsigned>(index)));
    return true;
  }
  if (kind_ == kFlagEnum) {
    VFTextReader parts(splitter.GetNext().Trim(1), "|");
    std::uint32_t accumulated = 0;
    for (MTS::_String part = parts.GetFirst(); !parts.IsEnd(); part = parts.GetNext()) {
      const int index = enumValues_.IndexOf(part.Trim(1));
      if (index >= 0) accumulated |= enumValues_.GetAt(static_cast<unsigned>(index));
    }
    WriteNumber(value, accumulated);
    return true;
  }
  return true;
}

bool VFTypeBase::ClassTextToValue(void* value, VFTextReader& splitter, bool first) {
  if (!first) {
    splitter.RemoveChars("{}\r\n");
    splitter.SetCursor(1);
  }
  for (unsigned i = 0; i < parents_.GetCount(); ++i) {
    const RParentType& entry = parents_.GetAt(i);
    entry.type->TextToValue(At(value, entry.offset), splitter, true);
  }
  for (unsigned i = 0; i < members_.GetCount(); ++i) members_.GetAt(i)->FromText(splitter, value, true);
  return true;
}

// ---- definitions ----------------------------------------------------------------------

MTS::_String& VFTypeBase::WriteDefinition(int flags, MTS::_String& text, int* indent) {
  return WriteDefinitionText(flags, text, indent);
}

MTS::_String& VFTypeBase::WriteDefinition2(int flags, MTS::_String& text, int* indent) {
  return WriteDefinitionText(flags, text, indent);
}

MTS::_String& VFTypeBase::WriteDefinitionText(int flags, MTS::_String& text, int* indent) {
  text += MTS::_String("\n");
  MTS::_String outer;
  MTS::_String inner;
  if (indent) {
    outer = Tabs(*indent);
    ++*indent;
    inner = Tabs(*indent);
  }
  if (!comment_.IsEmpty()) text += outer + "//" + comment_ + "\n";
  if (kind_ == kClass) {
    text += outer + "class " + name_;
    if (parents_.GetCount() > 0) {
      text += MTS::_String(": ");
      for (unsigned i = 0; i < parents_.GetCount(); ++i) {
        if (i > 0) text += MTS::_String(", ");
        text += MTS::_String("public ") + parents_.GetKeyAt(i);
      }
    }
    text += MTS::_String("\n");
    text += outer + "{\n";
    text += outer + "public:\n";
    for (unsigned i = 0; i < members_.GetCount(); ++i) members_.GetAt(i)->WriteMemberLine(text, flags, indent);
    text += MTS::_String("\n") + outer + "};";
  } else if (kind_ == kEnum || kind_ == kFlagEnum) {
    text += outer + "enum ";
    text += size_ == 4 ? name_ : MTS::_String::Format("%s<%d> ", name_.GetString(), static_cast<int>(size_));
    text += MTS::_String("\n");
    text += outer + "{\n";
    std::uint32_t running = 0;
    const unsigned count = enumValues_.GetCount();
    for (unsigned i = 0; i < count; ++i) {
      const std::uint32_t number = enumValues_.GetAt(i);
      text += inner + enumValues_.GetKeyAt(i);
      // running is the number ParseEnumBody would give the entry by itself, so a plain enumeration
      // writes only a different one: 0, 1, 5, 6 needs just "= 5" on the third entry. A flag
      // enumeration writes each number, because an entry without one would keep it from being read
      // back as flags.
      if (kind_ == kFlagEnum || number != running) {
        text += MTS::_String(" \t= ") + MTS::_String(static_cast<unsigned int>(number));
        running = number;
      }
      ++running;
      if (i + 1 < count) text += MTS::_String(",\n");
    }
    text += outer + "};";
  } else {
    return text;
  }
  if (indent) --*indent;
  return text;
}

bool VFTypeBase::ParseDefinitionBody(void*, VFTextReader& body, bool) {
  if (kind_ == kClass) return ParseClassBody(body);
  if (kind_ == kEnum || kind_ == kFlagEnum) return ParseEnumBody(body, false, false);
  return true;
}

bool VFTypeBase::ParseDefinitionBody2(void*, VFTextReader& body, bool) {
  // The same reading, except that an enumeration takes only the first statement and its
  // constants are plain variables.
  if (kind_ == kClass) return ParseClassBody(body);
  if (kind_ == kEnum || kind_ == kFlagEnum) return ParseEnumBody(body, true, true);
  return true;
}

// Splits the body at ";" and works one statement ahead, because a comment after a member's ";"
// stands at the start of the next piece. From "int a;//speed//int b;" the first statement is "int
// a"; the next piece gives "speed" as the comment of a and leaves "int b", which is carried over
// already stripped.
bool VFTypeBase::ParseClassBody(VFTextReader& body) {
  body.SetSeparator(";");
  MTS::_String statement = body.GetFirst().Trim(1);
  bool ended = body.IsEnd();
  bool carried = false;  // statement is the next one, already stripped of its comments
  while (!ended) {
    MTS::_String comment;
    if (!carried) {
      if (statement.GetLength() >= 7 && statement.SubString(1, 7) == "public:") {
        statement = statement.SubString(8, statement.GetLength()).Trim(1);
      }
      comment = StripLeadingComments(statement);
    }
    carried = false;
    VFVarDefineBase* member = nullptr;
    MTS::_String defaultText;
    if (!statement.IsEmpty()) {
      // For "int a = 5" the blank is at 4 and the "=" at 7: the type is "int", the 2 characters
      // from 5 trim to "a" and the default text is "5".
      const int blank = statement.Find(MTS::_String(" "));
      const int equals = statement.Find(MTS::_String("="));
      const MTS::_String typeName = (blank ? statement.SubString(1, blank - 1) : statement).Trim(1);
      MTS::_String memberName;
      if (equals) {
        if (blank && blank < equals) memberName = statement.SubString(blank + 1, equals - blank - 1).Trim(1);
        defaultText = statement.SubString(equals + 1, statement.GetLength()).Trim(1);
      } else if (blank) {
        memberName = statement.SubString(blank + 1, statement.GetLength()).Trim(1);
      }
      member = AddMemberByTypeName(memberName, typeName, false);
    }
    // The next statement's leading comments belong to this member (its trailing comment).
    MTS::_String next = body.GetNext().Trim(1);
    ended = body.IsEnd();
    if (!ended) {
      if (next.GetLength() >= 7 && next.SubString(1, 7) == "public:") {
        next = next.SubString(8, next.GetLength()).Trim(1);
      }
      const MTS::_String trailing = StripLeadingComments(next);
      if (!trailing.IsEmpty()) comment = trailing;
      carried = true;
    }
    if (member) {
      if (!defaultText.IsEmpty()) {
        VFTypeBase* type = member->GetType();
        void* value = type->NewValue(nullptr);
        member->SetDefault(value);
        // The default is a value of the member's own type, read at its start.
        VFTextReader reader(defaultText, ",");
        type->TextToValue(value, reader, false);
      }
      member->SetComment(comment);
    }
    statement = next;
  }
  return true;
}

void VFTypeBase::MakeEnumConstant(const MTS::_String& valueName, std::uint32_t number,
                                  bool plainVariable) {
  VFTypeManager& manager = VFTypeManager::GetInstance();
  if (manager.HasGlobalName(valueName)) return;
  VFVarBase* constant = plainVariable ? new VFVarBase(valueName, this, 0, true)
                                      : new VFVarDefineBase(valueName, this, 0, true);
  // AllocValue and WriteNumber both go by size_, so the enumeration's storage must be laid out
  // before its entries are parsed.
  constant->AdoptValue(AllocValue(constant));
  WriteNumber(constant->GetValueAt(nullptr), number);
  manager.GetEnumConstants().Add(constant);
}

// An entry without a number takes the one after its predecessor's, starting from 0: "A, B = 5, C"
// gives 0, 5 and 6. If no entry lacks a number, as in "A = 1, B = 2" or an empty list, the type
// becomes a flag enumeration; a single unnumbered entry leaves the kind as it is.
bool VFTypeBase::ParseEnumBody(VFTextReader& body, bool firstStatementOnly, bool plainConstants) {
  MTS::_String entriesText = body.GetText();
  if (firstStatementOnly) {
    const int semicolon = entriesText.Find(MTS::_String(";"));
    if (semicolon) entriesText = entriesText.SubString(1, semicolon - 1);
    entriesText = entriesText.Trim(1);
  }
  VFTextReader entries(entriesText, ",");
  std::uint32_t counter = 0;
  bool allNumbered = true;
  MTS::_String entry = entries.GetFirst().Trim(1);
  bool ended = entries.IsEnd();
  bool carried = false;
  while (!ended) {
    if (!carried) StripLeadingComments(entry);
    carried = false;
    bool added = false;
    if (!entry.IsEmpty()) {
      const int equals = entry.Find(MTS::_String("="));
      const MTS::_String valueName = (equals ? entry.SubString(1, equals - 1) : entry).Trim(1);
      const MTS::_String numberText = equals ? entry.SubString(equals + 1, entry.GetLength()).Trim(1) : MTS::_String();
      if (!numberText.IsEmpty()) {
        counter = EntryNumber(numberText);
      } else {
        allNumbered = false;
      }
      enumValues_.Add(valueName, counter);
      MakeEnumConstant(valueName, counter, plainConstants);
      added = true;
    }
    // As in ParseClassBody, the comment of an entry stands at the start of the piece after it: in
    // "A,//first//B" it belongs to A. A comment before the first entry is dropped.
    MTS::_String next = entries.GetNext().Trim(1);
    ended = entries.IsEnd();
    MTS::_String comment;
    if (!ended) {
      comment = StripLeadingComments(next);
      carried = true;
    }
    if (added) {
      // One comment is stored for each added entry, empty ones included, so that comments and
      // entries stay in step.
      valueComments_.Add(comment);
      ++counter;
    }
    entry = next;
  }
  if (allNumbered) kind_ = kFlagEnum;
  return true;
}

// ---- value blocks ---------------------------------------------------------------------

MTS::_String& VFTypeBase::WriteValueBlock(void* value, VFVarBase* variable, MTS::_String& text, int* tabs) {
  if (kind_ == kEnum) {
    const std::uint32_t number = ReadNumber(value);
    for (unsigned i = 0; i < enumValues_.GetCount(); ++i) {
      if (enumValues_.GetAt(i) == number) return text += enumValues_.GetKeyAt(i);
    }
    return text;
  }
  if (kind_ == kFlagEnum) return EnumValueToText(value, text);
  if (kind_ != kClass) return text;
  return WriteClassBlock(value, variable, text, tabs);
}

// Writes "{", the parents' blocks, the member lines and "}". The parents' blocks carry no names:
// ReadClassBlock assigns them by their order, which must stay that of parents_. *tabs is raised
// for the content and set back to n at the end.
MTS::_String& VFTypeBase::WriteClassBlock(void* value, VFVarBase*, MTS::_String& text, int* tabs) {
  const int n = tabs ? *tabs : 0;
  text += MTS::_String("\r\n") + Tabs(n) + "{";
  if (tabs) *tabs = n + 1;
  for (unsigned i = 0; i < parents_.GetCount(); ++i) {
    const RParentType& entry = parents_.GetAt(i);
    entry.type->WriteValueBlock(At(value, entry.offset), nullptr, text, tabs);
  }
  text += MTS::_String("\r\n");
  for (unsigned i = 0; i < members_.GetCount(); ++i) members_.GetAt(i)->WriteVarLine(text, value, tabs);
  text += Tabs(n) + "}";
  if (tabs) *tabs = n;
  return text;
}

bool VFTypeBase::ReadEnumBlock(void* value, VFTextReader& splitter) {
  // The line is used up before its content is judged, so an unknown name does not leave the cursor
  // on it. A flag text "A | C" is split at "|" and the entries found are combined by OR.
  const MTS::_String rest = splitter.RestOfLine();
  splitter.NextLine();
  if (kind_ == kEnum) {
    const int index = enumValues_.IndexOf(rest.Trim(1));
    if (index >= 0) WriteNumber(value, enumValues_.GetAt(static_cast<unsigned>(index)));
    return true;
  }
  VFTextReader parts(rest, "|");
  std::uint32_t accumulated = 0;
  for (MTS::_String part = parts.GetFirst(); !parts.IsEnd(); part = parts.GetNext()) {
    const int index = enumValues_.IndexOf(part.Trim(1));
    if (index >= 0) accumulated |= enumValues_.GetAt(static_cast<unsigned>(index));
  }
  WriteNumber(value, accumulated);
  return true;
}

bool VFTypeBase::ReadValueBlock(void* value, VFVarBase* variable, VFTextReader& splitter, bool first) {
  // A true first means that the caller has prepared the text already; preparing it again would
  // send the cursor back to 1.
  if (!first) splitter.PrepareLines();
  if (kind_ == kEnum || kind_ == kFlagEnum) return ReadEnumBlock(value, splitter);
  if (kind_ != kClass) return true;
  return ReadClassBlock(value, variable, splitter, true);
}

// Reads lines up to the "}" of this class. Each member reads its value through the same reader, so
// the loop goes on from wherever the member left the cursor. Names decide where a value goes, and
// a name the type lacks is skipped together with its block. A text that ends without "}" still
// counts as read.
bool VFTypeBase::ReadClassBlock(void* value, VFVarBase* variable, VFTextReader& splitter, bool first,
                                MemberReadHook afterMember) {
  if (!first) splitter.PrepareLines();
  if (splitter.AtEnd()) return true;
  VFReadScope scope;
  if (!scope.Ok()) return false;
  unsigned blocksSeen = 0;
  MemberHint nextMember;
  VFTextReader::Line line;
  while (splitter.TakeLine(line)) {
    if (line.IsEmpty()) continue;
    if (line.Is('{')) {
      // The first "{" opens this class; later ones belong to the parents by position. With 2
      // parents the second "{" finds blocksSeen at 1 and goes to parent 0, the third to parent 1,
      // and a fourth is only counted. The cursor goes back so that the parent meets its own "{".
      if (blocksSeen >= 1 && parents_.GetCount() >= blocksSeen) {
        splitter.SetCursor(line.start);
        const RParentType& entry = parents_.GetAt(blocksSeen - 1);
        if (!entry.type->ReadValueBlock(At(value, entry.offset), variable, splitter, true)) return false;
      }
      ++blocksSeen;
      continue;
    }
    if (line.Is('}')) {
      // A "}" without an opening one closes the enclosing block and is left for its reader.
      if (blocksSeen == 0) splitter.SetCursor(line.start);
      SkipEmptyLines(splitter);
      return true;
    }
    const char* name = nullptr;
    int length = 0;
    const char* equals = nullptr;
    MemberOfLine(line, &name, &length, &equals);
    if (length == 0) continue;
    std::uint32_t partOffset = 0;
    VFVarBase* member = FindMemberInOrder(name, length, &nextMember, &partOffset);
    if (!member) {
      SkipUnknownMember(splitter);
      continue;
    }
    // The value starts right after the "=" (a line without one reads an empty value).
    const char* chars = splitter.GetChars();
    // The pointer difference counts from 0 and the cursor from 1. For "a=7" at the start of the
    // text the byte after "=" is at 2, so the cursor becomes 3, the "7".
    splitter.SetCursor(static_cast<int>((equals ? equals + 1 : line.end) - chars) + 1);
    if (!member->ReadText(splitter, At(value, partOffset), true)) return false;
    if (afterMember) afterMember(this, member, value);
  }
  return true;
}

bool VFTypeBase::ReadValueBlock2(void* value, VFVarBase* variable, VFTextReader& splitter, bool first) {
  if (kind_ == kEnum || kind_ == kFlagEnum) return ReadValueBlock(value, variable, splitter, first);
  if (kind_ != kClass) return true;
  return ReadClassBlock2(value, variable, splitter, first);
}

// Reads a flat form: braces are only counted and parents get no blocks of their own, so a member
// is found by its name over all parts. The "}" that brings the level back to 0 ends the read; one
// met at level 0 is left for the caller.
bool VFTypeBase::ReadClassBlock2(void* value, VFVarBase*, VFTextReader& splitter, bool first) {
  if (!first) splitter.PrepareLines();
  VFReadScope scope;
  if (!scope.Ok()) return false;
  int level = 0;
  VFTextReader::Line line;
  while (splitter.TakeLine(line)) {
    if (line.IsEmpty()) continue;
    if (line.Is('{')) {
      ++level;
      continue;
    }
    if (line.Is('}')) {
      if (level <= 0) {
        splitter.SetCursor(line.start);
        return true;
      }
      if (--level == 0) return true;
      continue;
    }
    const char* name = nullptr;
    int length = 0;
    const char* equals = nullptr;
    MemberOfLine(line, &name, &length, &equals);
    if (length == 0) continue;
    std::uint32_t partOffset = 0;
    VFVarBase* member = FindMemberInParts(name, length, &partOffset);
    if (!member) {
      bool emptyRest = true;
      for (const char* p = equals ? equals + 1 : line.end; p < line.end; ++p) emptyRest = emptyRest && (*p == ' ' || *p == '\t');
      // With a value on the line only that line is dropped. With nothing after the "=", or no "="
      // at all, a block may follow and is skipped too.
      if (emptyRest) SkipUnknownMember(splitter);
      continue;
    }
    const char* chars = splitter.GetChars();
    splitter.SetCursor(static_cast<int>((equals ? equals + 1 : line.end) - chars) + 1);
    if (!member->ReadSelf(splitter, At(value, partOffset), true)) return false;
  }
  return true;
}

bool VFTypeBase::VisitMembers(void* first, void* second) {
  if (kind_ == kClass) {
    for (unsigned i = 0; i < parents_.GetCount(); ++i) parents_.GetAt(i).type->VisitMembers(first, second);
  }
  return true;
}

void VFTypeBase::ConvertValue(VFVarBase* destination, void* sourceValue, void* destinationValue) {
  if (!destination || !destination->GetType() || !sourceValue || !destinationValue) return;
  // A built-in value travels as text: it is written in block form and read by the destination's
  // type, so the two types may differ. The cursor is set to 1 by hand, because passing true tells
  // ReadValueBlock2 that the text is ready.
  if (IsBuiltIn()) {
    MTS::_String text;
    text.Reserve(1024);
    WriteValueBlock(sourceValue, nullptr, text, nullptr);
    VFTextReader reader(text, "\n");
    reader.SetCursor(1);
    destination->GetType()->ReadValueBlock2(destinationValue, destination, reader, true);
    return;
  }
  VFTypeBase* destinationType = destination->GetType();
  const unsigned count = GetMemberCount();
  // Members are paired by name, inherited ones included. A source member without a partner is
  // skipped, and a destination member without one keeps its value.
  for (unsigned i = 0; i < count; ++i) {
    std::uint32_t sourcePart = 0;
    VFVarBase* member = GetMemberByIndexInParts(i, &sourcePart);
    if (!HasPlace(member)) continue;
    VFVarBase* found = destinationType->FindMemberByPath(member->GetName());
    if (!HasPlace(found)) continue;
    std::uint32_t destinationPart = 0;
    // The offset in found counts from its own part only, so that part is looked up by name. Should
    // the lookup lead to another member, the part's offset falls back to 0.
    if (destinationType->FindMemberInParts(found->GetName(), &destinationPart) != found) destinationPart = 0;
    member->GetType()->ConvertValue(found, At(sourceValue, sourcePart + member->GetData()),
                                    At(destinationValue, destinationPart + found->GetData()));
  }
}

}  // namespace VField
