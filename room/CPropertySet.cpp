#include "room/CPropertySet.h"

#include "base/StringMulCode.h"
#include "framework/GbkText.h"

namespace {

using Range64 = IPropertyRange<std::int64_t>;
using Range32 = IPropertyRange<int>;
using Single32 = IPropertySingle<int>;

// The part of text before the first sep and the part after it (empty without sep), both
// without the blanks and tabs at their ends.
void SplitAt(const MTS::_String& text, char sep, MTS::_String& first, MTS::_String& second) {
  const int at = VField::gbk::FindChar(text, sep);
  if (at == 0) {
    first = text.Trim(1);
    second = MTS::_String();
    return;
  }
  first = text.SubString(1, at - 1).Trim(1);
  second = text.SubString(at + 1, text.GetLength()).Trim(1);
}

// The amount of a bound: its number, times 10000 when it carries a "w". The product
// wraps around beyond 64 bits, computed unsigned so that the wrap is defined.
std::int64_t Amount(const MTS::_String& text) {
  const std::uint64_t number = static_cast<std::uint64_t>(text.ToInt64());
  const bool tenThousands = text.Contains("w") || text.Contains("W");
  return static_cast<std::int64_t>(tenThousands ? number * 10000u : number);
}

bool IsOneOf(const MTS::_String& name, std::initializer_list<const char*> names) {
  for (const char* candidate : names)
    if (name == candidate) return true;
  return false;
}

}  // namespace

CPropertyRegistry& CPropertyRegistry::GetInstance() {
  static CPropertyRegistry instance;
  return instance;
}

CPropertyRegistry::CPropertyRegistry() {
  Register<Single32>(MTS::_String("级别"));
  Register<Single32>(MTS::_String("倍率"));
  Register<Range64>(MTS::_String("星币"));
  Register<Range32>(MTS::_String("等级"));
  Register<Range32>(MTS::_String("VIP"));
  Register<Range64>(MTS::_String("下注"));
  Register<Range32>(MTS::_String("小大盲位"));
  Register<Range64>(MTS::_String("底分"));
  Register<Range64>(MTS::_String("封顶"));
  Register<Range64>(MTS::_String("上庄条件"));
}

void CPropertyRegistry::SetValue(IProperty& property, const MTS::_String& value) const {
  property.displayText = property.name + ":  " + value;
  const MTS::_String& name = property.name;
  MTS::_String first, second;
  if (IsOneOf(name, {"级别", "倍率"})) {
    if (auto* single = dynamic_cast<Single32*>(&property)) single->value = value.ToInt();
  } else if (IsOneOf(name, {"星币", "下注", "底分", "封顶", "上庄条件"})) {
    auto* range = dynamic_cast<Range64*>(&property);
    if (!range) return;
    SplitAt(value, '-', first, second);
    range->minimum = Amount(first);
    if (second.IsEmpty()) {
      range->maximum = -1;
      property.displayText = property.name + ":  " + first;
    } else {
      range->maximum = Amount(second);
    }
  } else if (IsOneOf(name, {"等级", "VIP", "小大盲位"})) {
    auto* range = dynamic_cast<Range32*>(&property);
    if (!range) return;
    SplitAt(value, name == "小大盲位" ? '/' : '-', first, second);
    range->minimum = first.ToInt();
    range->maximum = second.IsEmpty() ? -1 : second.ToInt();
  }
}

MTS::_String CPropertyRegistry::GetDisplayText(const IProperty& property) const {
  if (property.name == "级别") return MTS::_String();
  return property.displayText;
}

CPropertySet::CPropertySet() : registry_(&CPropertyRegistry::GetInstance()) {}

CPropertySet::~CPropertySet() { Clear(); }

void CPropertySet::Clear() {
  for (unsigned i = 0; i < properties_.GetCount(); ++i) {
    IProperty* property = properties_.GetAt(i);
    if (property) registry_->Destroy(property, property->name);
  }
  properties_.Clear();
}

void CPropertySet::Parse(const MTS::_String& text) {
  if (text.IsEmpty()) return;
  Clear();
  MTS::_StringMulCode pieces(text, ";");
  for (MTS::_String piece = pieces.GetFirst(); !pieces.IsEnd(); piece = pieces.GetNext()) {
    MTS::_String name, value;
    SplitAt(piece, ':', name, value);
    if (name.IsEmpty()) continue;
    IProperty* property = registry_->Create(name);
    if (!property) continue;
    property->name = name;
    registry_->SetValue(*property, value);
    properties_.Add(property);
  }
}

IProperty* CPropertySet::Find(const MTS::_String& name) const {
  for (unsigned i = 0; i < properties_.GetCount(); ++i) {
    IProperty* property = properties_.GetAt(i);
    if (property && property->name == name) return property;
  }
  return nullptr;
}
