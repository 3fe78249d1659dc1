/*
 * Keeps a keyed, ordered list of variables inside one value and moves it between memory and text.
 * A value begins with a Head, whose first field is the element list; the ordinary members follow
 * it. The block writer puts the members before the elements, and the block reader depends on that
 * order, because the Count line tells it how many elements to read. A list with an EnumName also
 * feeds the type registry: reading a block adds one constant per element, and destroying the value
 * removes that enumeration again. The list owns its elements, so copying clones them.
 */
#include "framework/VFListT.h"

#include <cstring>
#include <new>

#include "framework/GbkText.h"
#include "framework/VFClassTypePointT.h"
#include "framework/VFNullT.h"
#include "framework/VFPropertyVar.h"
#include "framework/VFReadScope.h"
#include "framework/VFRestrictedReader.h"
#include "framework/VFTextReader.h"
#include "framework/VFTextRules.h"
#include "framework/VFTypeManager.h"
#include "framework/VFVarDefineBase.h"

namespace VField {

namespace {

// Set by the registering constructor, or looked up by name the first time IsList needs it.
VFTypeBase* g_listType = nullptr;  // the registered list type

MTS::_String Tabs(int count) {
  MTS::_String tabs;
  if (count > 0) tabs.Fill('\t', count);
  return tabs;
}

}  // namespace

// The base class is given a nonzero noRegister, and the type registers itself at the end, once its
// members exist.
VFListT::VFListT(const MTS::_String& name, VFTypeBase* parent, int noRegister)
    : VFBuiltInT(name, parent, noRegister + 1) {
  // Room for Head is reserved before any member is added, since ListOf casts the value's address
  // straight to the list. The members must stay in the order Count, ObjectType, EnumName:
  // ObjectTypeOf and EnumNameOf fetch them by the indexes 1 and 2.
  ReserveOwnRoom(sizeof(Head), alignof(Head));
  if (VFPropertyVar* count = AddProperty(MTS::_String("Count"), FindTypeByName(MTS::_String("VFIntType")),
                                         &ListCountGetter, nullptr, false)) {
    count->SetComment(MTS::_String("列表中的元素个数"));
  }
  if (VFVarDefineBase* objectType =
          AddMember(MTS::_String("ObjectType"), FindTypeByName(MTS::_String("VFClassTypePointType")), false)) {
    objectType->SetComment(MTS::_String("列表元素缺省的类型"));
  }
  if (VFVarDefineBase* enumName = AddMember(MTS::_String("EnumName"), FindTypeByName(MTS::_String("VFStringType")), false)) {
    enumName->SetComment(MTS::_String("自定义枚举类型名称,缺省为空表示不是.如果是,列表元素为枚举值"));
  }
  SetComment(MTS::_String(kDescription));
  if (noRegister == 0) {
    g_listType = this;
    RegisterType(this);
  }
}

VFListT::~VFListT() { ReleaseDefaultImage(); }

bool VFListT::IsList(const VFTypeBase* type) {
  if (!type) return false;
  if (!g_listType) g_listType = FindTypeByName(MTS::_String(kRegisteredName));
  return type == g_listType || type->IsA(g_listType);
}

// Refreshes the copy of the count from the list and returns the copy's address, so a write through
// that address never resizes the list. ReadValueBlock uses this to receive the number on the Count
// line.
void* VFListT::ListCountGetter(void* address, void* base) {
  if (!base) return address;
  Head* head = static_cast<Head*>(base);
  head->countText = static_cast<std::int32_t>(head->list.GetCount());
  return &head->countText;
}

MTS::_String& VFListT::EnumNameOf(void* value) {
  return *static_cast<MTS::_String*>(GetMembers().GetAt(2)->GetValueAt(value));
}

void* VFListT::ObjectTypeOf(void* value) { return GetMembers().GetAt(1)->GetValueAt(value); }

// Nodes without a payload are tolerated. The list is emptied here too, so no deleted element stays
// reachable.
void VFListT::DeleteElements(VarList& list) {
  const unsigned count = list.GetCount();
  for (unsigned i = 0; i < count; ++i) {
    if (VarList::Node* node = list.GetAt(i)) {
      delete node->payload;
      node->payload = nullptr;
    }
  }
  list.RemoveAll();
}

namespace {

// The part of an element's name before its duplicate suffix (the '~' at 1-based position
// tilde), without the blanks around it.
MTS::_String KeyBeforeSuffix(const MTS::_String& name, int tilde) {
  const char* begin = name.GetString();
  // The position counts from 1, so end lands on the '~' itself, which is left out. For "Sword ~2"
  // tilde is 7, end is begin + 6, and trimming the blank leaves "Sword".
  const char* end = begin + tilde - 1;
  while (begin < end && (*begin == ' ' || *begin == '\t')) ++begin;
  while (end > begin && (end[-1] == ' ' || end[-1] == '\t')) --end;
  return MTS::_String(begin, static_cast<int>(end - begin));
}

}  // namespace

MTS::_String VFListT::KeyFor(VarList& list, VFVarBase* element) {
  const MTS::_String& name = element->GetName();
  const int tilde = gbk::FindChar(name, '~');
  if (!tilde) {
    // No duplicate suffix: the key is the (trimmed) name itself, shared, not copied.
    return name;
  }
  const MTS::_String key = KeyBeforeSuffix(name, tilde);
  return list.GetByKey(key) ? name : key;
}

// In an empty list "Item~1" takes the key "Item"; a following "Item~2" finds that key taken and is
// entered under its whole name. The element keeps its own name in both cases, so key and name can
// differ.
MTS::_String VFListT::AddElement(VarList& list, VFVarBase* element) {
  const MTS::_String& name = element->GetName();
  const int tilde = gbk::FindChar(name, '~');
  if (!tilde) {
    list.Add(name, element);
    return name;
  }
  const MTS::_String key = KeyBeforeSuffix(name, tilde);
  if (list.AddNew(key, element)) return key;
  list.Add(name, element);
  return name;
}

void VFListT::ConstructValue(void* value, const void* source) {
  ::new (value) Head();
  // A value made from another starts without elements; only the members are taken.
  ClassConstructValue(value, source);
  // Without a source the members get explicit defaults: the null type and no enumeration.
  if (!source) {
    VFClassTypePointT::Assign(ObjectTypeOf(value), VFNullT::NullType());
    EnumNameOf(value) = MTS::_String();
  }
}

// The enumeration goes first, while the EnumName member can still be read; ClassDestroyValue then
// ends the members, and the Head is destroyed last because the list lives in it.
void VFListT::DestroyValue(void* value) {
  MTS::_String& enumName = EnumNameOf(value);
  if (!enumName.Trim(1).IsEmpty()) RemoveEnum(FindTypeByName(enumName));
  DeleteElements(ListOf(value)[0]);
  ClassDestroyValue(value);
  static_cast<Head*>(value)->~Head();
}

void VFListT::CopyValue(void* destination, const void* source) {
  // Copying a value onto itself must stop here, or DeleteElements would destroy the source.
  if (destination == source) return;
  VarList& to = *ListOf(destination);
  VarList& from = *ListOf(const_cast<void*>(source));
  // The copy owns copies of the elements: no element variable has two owners.
  DeleteElements(to);
  const unsigned count = from.GetCount();
  for (unsigned i = 0; i < count; ++i) {
    VarList::Node* node = from.GetAt(i);
    if (!node || !node->payload) continue;
    VFVarBase* element = node->payload;
    VFVarBase* copy = element->CloneAt(element->GetName(), nullptr);
    copy->SetComment(element->GetComment());
    copy->SetTag(element->GetTag());
    // Keys are worked out afresh from the names, so a copy's key can differ from the original's: a
    // lone element still keyed "Item~2" becomes "Item" in the copy.
    AddElement(to, copy);
  }
  ClassCopyValue(destination, source);
}

// Gives a one-line summary without the elements: count, default type, quoted enumeration name, as
// in 3, VFIntType, "Colors". TextToValue reads the same three pieces back.
MTS::_String& VFListT::ValueToText(void* value, MTS::_String& text, int) {
  VFTypeBase* objectType = VFClassTypePointT::Load(ObjectTypeOf(value));
  text += MTS::_String(ListOf(value)->GetCount());
  text += MTS::_String(", ");
  text += objectType ? objectType->GetName() : MTS::_String("VFNullType");
  text += MTS::_String(", ");
  text += textrules::Quoted(EnumNameOf(value).Trim(1));
  return text;
}

bool VFListT::TextToValue(void* value, VFTextReader& splitter, bool first) {
  if (!first) {
    splitter.RemoveChars("{}\r\n");
    splitter.SetCursor(1);
  }
  // The count is skipped: this form carries no elements, and the list is left as it is.
  splitter.GetNext();
  const MTS::_String typeName = splitter.GetNext().Trim(1);
  const MTS::_String enumPiece = splitter.GetNext();
  const int open = enumPiece.Find(MTS::_String("\""));
  const int close = open ? enumPiece.FindFrom(open + 1, MTS::_String("\"")) : 0;
  // Positions count from 1 and 0 means not found. A piece made of a blank and "Colors" in quotes
  // has open 2 and close 9, so 6 characters are taken from position 3. Without both quotes the
  // name becomes empty.
  const MTS::_String enumName = (open && close) ? enumPiece.SubString(open + 1, close - open - 1).Trim(1)
                                                : MTS::_String();
  VFClassTypePointT::Assign(ObjectTypeOf(value), FindTypeByName(typeName));
  EnumNameOf(value) = enumName;
  return true;
}

MTS::_String& VFListT::WriteValueBlock(void* value, VFVarBase*, MTS::_String& text, int* tabs) {
  const int n = tabs ? *tabs : 0;
  text += MTS::_String("\r\n") + Tabs(n) + "{\r\n";
  if (tabs) *tabs = n + 1;
  MTLN::_ArrayOfKey<VFVarBase*>& members = GetMembers();
  for (unsigned i = 0; i < members.GetCount(); ++i) members.GetAt(i)->WriteVarLine(text, value, tabs);
  VarList& list = *ListOf(value);
  const unsigned count = list.GetCount();
  for (unsigned i = 0; i < count; ++i) {
    VarList::Node* node = list.GetAt(i);
    // Elements are written with a null base because they hold their own values, whereas the
    // members above live inside this list's value.
    if (node && node->payload) node->payload->WriteVarLine(text, nullptr, tabs);
  }
  text += Tabs(n) + "}";
  if (tabs) *tabs = n;
  return text;
}

// Works in three steps: member lines up to the first line that names no member, then as many
// elements as Count announced, then whatever is left of the block. A block without a Count line
// yields no elements, since countText starts at 0. The old elements are gone even when reading
// fails.
bool VFListT::ReadValueBlock(void* value, VFVarBase*, VFTextReader& splitter, bool first) {
  VarList& list = *ListOf(value);
  DeleteElements(list);
  Head* head = static_cast<Head*>(value);
  head->countText = 0;
  if (!first) splitter.PrepareLines();
  VFReadScope scope;
  if (!scope.Ok()) return false;

  // Head: the member lines before the first element.
  int level = 0;
  VFTextReader::Line line;
  while (splitter.TakeLine(line)) {
    if (line.IsEmpty()) continue;
    if (line.Is('{')) {
      ++level;
      continue;
    }
    if (line.Is('}')) {
      // A closing brace met before any opening one belongs to the enclosing block, so the cursor
      // goes back for the outer reader to see it.
      if (level == 0) {
        splitter.SetCursor(line.start);
        break;
      }
      if (--level == 0) break;
      continue;
    }
    const char* equals = static_cast<const char*>(std::memchr(line.begin, '=', static_cast<std::size_t>(line.Length())));
    const char* nameEnd = equals ? equals : line.end;
    while (nameEnd > line.begin && (nameEnd[-1] == ' ' || nameEnd[-1] == '\t')) --nameEnd;
    const int nameLength = static_cast<int>(nameEnd - line.begin);
    if (nameLength == 0) continue;
    VFVarBase* member = nullptr;
    for (unsigned i = 0; i < GetMembers().GetCount() && !member; ++i) {
      const MTS::_String& key = GetMembers().GetKeyAt(i);
      if (gbk::EqualNames(key.GetString(), key.GetLength(), line.begin, nameLength)) member = GetMembers().GetAt(i);
    }
    if (!member) {
      // The elements start at this line (going back to before the block's "{" would
      // read the brace as part of the first element's name).
      splitter.SetCursor(line.start);
      break;
    }
    // The cursor counts from 1: with '=' at offset 20, the value starts at offset 21, which is
    // cursor 22. A line without '=' continues from its end.
    splitter.SetCursor(static_cast<int>((equals ? equals + 1 : line.end) - splitter.GetChars()) + 1);
    if (!member->ReadText(splitter, value, true)) return false;
  }

  // Elements: as many definitions as the Count line said.
  const unsigned n = static_cast<unsigned>(head->countText);
  head->countText = 0;
  const MTS::_String enumText = EnumNameOf(value).Trim(1);
  if (!enumText.IsEmpty()) {
    if (VFRestrictedReader* restricted = VFReadScope::Restricted()) {
      restricted->Refuse(MTS::_String("a list enumeration (EnumName) changes the registry"));
      return false;
    }
  }
  for (unsigned i = 0; i < n; ++i) {
    auto* element = new VFVarBase();
    element->SetGlobal(true);
    if (!element->ReadText(splitter, nullptr, true)) {
      // The failed element is not in the list yet, so it is deleted here; those added earlier stay
      // and belong to the value.
      delete element;
      return false;
    }
    const MTS::_String key = AddElement(list, element);
    // The constant is built from the key, not the name: an element entered as "Sword" gives
    // "E_Sword".
    if (!enumText.IsEmpty()) AddEnumConstant(enumText, MTS::_String("E_") + key);
  }

  // The rest of an open block, up to its closing brace (nested blocks are counted).
  if (level > 0) {
    while (splitter.TakeLine(line)) {
      if (line.Is('{')) {
        ++level;
      } else if (line.Is('}')) {
        if (--level == 0) break;
      }
    }
  }
  return true;
}

bool VFListT::ReadValueBlock2(void* value, VFVarBase* variable, VFTextReader& splitter, bool first) {
  return ReadValueBlock(value, variable, splitter, first);
}

// Assigns values between elements that exist on both sides; nothing is added to or removed from
// the destination. A source element "Sword~2" looks for "Sword~2" first and then for "Sword".
void VFListT::ConvertValue(VFVarBase* destination, void* sourceValue, void* destinationValue) {
  if (!destination || !IsList(destination->GetType()) || !sourceValue || !destinationValue) return;
  VarList& from = *ListOf(sourceValue);
  VarList& to = *ListOf(destinationValue);
  const unsigned count = from.GetCount();
  for (unsigned i = 0; i < count; ++i) {
    VarList::Node* node = from.GetAt(i);
    if (!node || !node->payload) continue;
    VFVarBase* element = node->payload;
    VarList::Node* target = to.GetByKey(element->GetName());
    if (!target) target = to.GetByKey(NameWithoutSuffix(element->GetName()).Trim(1));
    if (target && target->payload) AssignFromSameName(element, target->payload, nullptr, nullptr);
  }
}

// ---- enumerations of lists -------------------------------------------------------------

VFTypeBase* VFListT::FindOrCreateEnum(const MTS::_String& enumText) {
  MTS::_String text = enumText;
  if (text.IsEmpty()) return nullptr;
  std::uint32_t width = 4;
  // "Color<2>" has open 6 and close 8, giving width 2 and name "Color". A plain name means width
  // 4, so pass the same full text on each call: plain "Color" would widen an unused two-byte
  // enumeration.
  if (const int open = text.Find(MTS::_String("<"))) {
    const int close = text.FindFrom(open + 1, MTS::_String(">"));
    width = static_cast<std::uint32_t>(
        text.SubString(open + 1, close ? close - open - 1 : text.GetLength()).ToInt());
    text = text.SubString(1, open - 1);
  }
  const char* dataType = width == 1 ? "VFByteType" : width == 2 ? "VFWORDType" : "VFDWORDType";
  if (VFTypeBase* type = FindTypeByName(text)) {
    const bool isEnum = type->GetKind() == kEnum || type->GetKind() == kFlagEnum;
    // An enumeration grows only while no variable holds a value of it: existing values
    // were allocated with the old width (a narrower one still fits in them).
    const bool fits = width < type->GetSize() || type->GetRefs() == 0;
    if (isEnum && type->GetSize() != width && fits && !type->IsBuiltIn()) {
      type->RemoveMember(MTS::_String("Data"));
      type->AddMemberByTypeName(MTS::_String("Data"), MTS::_String(dataType), false);
      type->FinishLayout();
    }
    // List constants are numbered 0, 1, 2 and so on, so a flag enumeration taken over by a list
    // becomes a plain one.
    if (type->GetKind() == kFlagEnum) type->SetKind(kEnum);
    return type;
  }
  VFTypeManager& manager = VFTypeManager::GetInstance();
  VFTypeBase* type = manager.AdoptType(std::make_unique<VFTypeBase>(text, nullptr, 0));
  type->AddMemberByTypeName(MTS::_String("Data"), MTS::_String(dataType), false);
  type->SetKind(kEnum);
  RegisterType(type);
  return type;
}

bool VFListT::AddEnumConstant(const MTS::_String& enumText, const MTS::_String& constantName) {
  VFTypeBase* type = FindOrCreateEnum(enumText);
  // Constants exist for enumerations only (a class found under the name has no room for
  // an enumeration value).
  if (!type || (type->GetKind() != kEnum && type->GetKind() != kFlagEnum)) return true;
  if (type->GetEnumValues().IndexOf(constantName) >= 0) return true;
  // The 0 is provisional, as RenumberEnum sets the final number below. Values and comments grow
  // together to keep their indexes matched.
  type->GetEnumValues().Add(constantName, 0);
  type->GetValueComments().Add(MTS::_String());
  VFTypeManager& manager = VFTypeManager::GetInstance();
  // An existing global variable of this name is reused if its type is the enumeration; one of
  // another type is left untouched.
  if (VFVarBase* existing = manager.FindGlobalVar(constantName)) {
    if (existing->GetType() && existing->GetType()->IsA(type)) type->SetIntValue(0, existing, nullptr);
  } else {
    auto* constant = new VFVarDefineBase(constantName, type, 0, true);
    constant->AdoptValue(type->AllocValue(constant));
    type->SetIntValue(0, constant, nullptr);
    manager.GetEnumConstants().Add(constant);
  }
  return RenumberEnum(enumText);
}

// A constant's number is its position in the enumeration, so values follow the order in which
// constants were added.
bool VFListT::RenumberEnum(const MTS::_String& enumText) {
  VFTypeBase* type = FindOrCreateEnum(enumText);
  if (!type || (type->GetKind() != kEnum && type->GetKind() != kFlagEnum)) return true;
  VFTypeManager& manager = VFTypeManager::GetInstance();
  MTLN::_ArrayOfKey<std::uint32_t>& values = type->GetEnumValues();
  for (unsigned k = 0; k < values.GetCount(); ++k) {
    values.GetAt(k) = k;
    // Only a variable of the enumeration itself takes the number (its value has the
    // enumeration's width).
    VFVarBase* variable = manager.FindGlobalVar(values.GetKeyAt(k));
    if (variable && variable->GetType() && variable->GetType()->IsA(type)) type->SetIntValue(k, variable, nullptr);
  }
  return true;
}

void VFListT::RemoveEnum(VFTypeBase* type) {
  // Only an enumeration built from definitions goes: a list whose EnumName names any
  // other type (a built-in one, a class) leaves it registered.
  if (!type || type->IsBuiltIn() || (type->GetKind() != kEnum && type->GetKind() != kFlagEnum)) return;
  VFTypeManager& manager = VFTypeManager::GetInstance();
  MTLN::_ArrayOfKey<std::uint32_t>& values = type->GetEnumValues();
  for (unsigned i = 0; i < values.GetCount(); ++i) manager.RemoveGlobalName(values.GetKeyAt(i));
  // Unregisters the name only while it still leads to this very type. The type object is used
  // again afterwards, so it has to outlive its registration.
  if (FindTypeByName(type->GetName()) == type) UnregisterType(type->GetName());
  values.RemoveAll();
  type->GetValueComments().Clear();
}

}  // namespace VField
