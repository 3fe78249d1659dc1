#include "room/CPropertySet.h"

#include <cstring>
#include <typeinfo>

namespace {

using Range64 = IPropertyRange<std::int64_t>;
using Range32 = IPropertyRange<int>;
using Single32 = IPropertySingle<int>;


// The bytes [begin, end) without the blanks and tabs at their ends.
struct Piece {
  const char* begin;
  const char* end;

  static Piece Trimmed(const char* begin, const char* end) {
    while (begin < end && (*begin == ' ' || *begin == '\t')) ++begin;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t')) --end;
    return Piece{begin, end};
  }
  bool IsEmpty() const { return begin == end; }
  int Length() const { return static_cast<int>(end - begin); }
};

// The part of a piece before the first sep and the part after it (empty without sep),
// both trimmed. The separators (":", ";", "-", "/") lie below the trail bytes of GBK, so a
// byte search never cuts a character.
void SplitAt(Piece text, char sep, Piece& first, Piece& second) {
  const char* at = static_cast<const char*>(std::memchr(text.begin, sep, static_cast<std::size_t>(text.Length())));
  first = Piece::Trimmed(text.begin, at ? at : text.end);
  second = at ? Piece::Trimmed(at + 1, text.end) : Piece{text.end, text.end};
}

// A text of a piece's bytes in one block that the next call reuses: the numbers of a
// property text are converted as texts without a block per piece.
class Scratch {
 public:
  const MTS::_String& Of(Piece piece) {
    const int length = piece.Length();
    text_.Reserve(length + 1);
    char* chars = text_.GetString();
    std::memcpy(chars, piece.begin, static_cast<std::size_t>(length));
    chars[length] = '\0';
    text_.GetData()->length = length;
    return text_;
  }

 private:
  MTS::_String text_;
};

// The amount of a bound: its number, times 10000 when it carries a "w". The product
// wraps around beyond 64 bits, computed unsigned so that the wrap is defined.
std::int64_t Amount(Piece text, Scratch& scratch) {
  const std::uint64_t number = static_cast<std::uint64_t>(scratch.Of(text).ToInt64());
  const std::size_t length = static_cast<std::size_t>(text.Length());
  const bool tenThousands = std::memchr(text.begin, 'w', length) || std::memchr(text.begin, 'W', length);
  return static_cast<std::int64_t>(tenThousands ? number * 10000u : number);
}

// The property as one of the registry's classes. The three are unrelated to each other,
// so an object of exactly one of them is told by a comparison of its class; a class
// derived from one still takes the cast.
template <class T>
T* As(IProperty& property) {
  const std::type_info& type = typeid(property);
  if (type == typeid(T)) return static_cast<T*>(&property);
  if (type == typeid(Single32) || type == typeid(Range64) || type == typeid(Range32)) return nullptr;
  return dynamic_cast<T*>(&property);
}

// name + ":  " + value, built in one block (a tree of thousands of servers shows a few
// properties each).
MTS::_String DisplayText(const MTS::_String& name, Piece value) {
  const int n = name.GetLength();
  const int v = value.Length();
  MTS::_String text;
  text.Reserve(n + 3 + v + 1);
  char* chars = text.GetString();
  std::memcpy(chars, name.GetString(), static_cast<std::size_t>(n));
  std::memcpy(chars + n, ":  ", 3);
  std::memcpy(chars + n + 3, value.begin, static_cast<std::size_t>(v));
  chars[n + 3 + v] = '\0';
  text.GetData()->length = n + 3 + v;
  return text;
}

// The value of a property the registry made from the bytes of its value text.
void SetValueOf(IProperty& property, Piece value, Scratch& scratch) {
  // The registry made the object by its name, so its class tells the name's kind.
  Piece first{}, second{};
  if (auto* single = As<Single32>(property)) {
    single->value = scratch.Of(value).ToInt();
  } else if (auto* wide = As<Range64>(property)) {
    SplitAt(value, '-', first, second);
    wide->minimum = Amount(first, scratch);
    if (second.IsEmpty()) {
      wide->maximum = -1;
      property.displayText = DisplayText(property.name, first);
      return;
    }
    wide->maximum = Amount(second, scratch);
  } else if (auto* narrow = As<Range32>(property)) {
    SplitAt(value, property.name == "小大盲位" ? '/' : '-', first, second);
    narrow->minimum = scratch.Of(first).ToInt();
    narrow->maximum = second.IsEmpty() ? -1 : scratch.Of(second).ToInt();
  }
  property.displayText = DisplayText(property.name, value);
}

}  // namespace

CPropertyRegistry& CPropertyRegistry::GetInstance() {
  static CPropertyRegistry instance;
  return instance;
}

CPropertyRegistry::CPropertyRegistry() {
  names_ = {MTS::_String("级别"), MTS::_String("倍率"), MTS::_String("星币"), MTS::_String("等级"),
            MTS::_String("VIP"),  MTS::_String("下注"), MTS::_String("小大盲位"), MTS::_String("底分"),
            MTS::_String("封顶"), MTS::_String("上庄条件")};
  Register<Single32>(names_[0]);
  Register<Single32>(names_[1]);
  Register<Range64>(names_[2]);
  Register<Range32>(names_[3]);
  Register<Range32>(names_[4]);
  Register<Range64>(names_[5]);
  Register<Range32>(names_[6]);
  Register<Range64>(names_[7]);
  Register<Range64>(names_[8]);
  Register<Range64>(names_[9]);
  for (const MTS::_String& name : names_) binders_.push_back(Find(name));
}

int CPropertyRegistry::IndexOf(const char* begin, const char* end) const {
  const std::size_t length = static_cast<std::size_t>(end - begin);
  for (std::size_t i = 0; i < names_.size(); ++i) {
    const MTS::_String& name = names_[i];
    if (static_cast<std::size_t>(name.GetLength()) == length && std::memcmp(name.GetString(), begin, length) == 0)
      return static_cast<int>(i);
  }
  return -1;
}

IProperty* CPropertyRegistry::CreateNamed(const char* begin, const char* end, MTS::_String* name) const {
  const int index = IndexOf(begin, end);
  if (index < 0) {
    *name = MTS::_String(begin, static_cast<int>(end - begin));
    return Create(*name);
  }
  *name = names_[static_cast<std::size_t>(index)];
  BinderAbstract<IProperty>* binder = binders_[static_cast<std::size_t>(index)];
  return binder ? binder->Create() : nullptr;
}

void CPropertyRegistry::SetValue(IProperty& property, const MTS::_String& value) const {
  Scratch scratch;
  SetValueOf(property, Piece{value.GetString(), value.GetString() + value.GetLength()}, scratch);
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
    // Its binder would delete it through the virtual destructor: so does this, without
    // looking the binder up by name (a tree's servers hold a few properties each).
    delete property;
  }
  properties_.Clear();
}

void CPropertySet::Parse(const MTS::_String& text) {
  if (text.IsEmpty()) return;
  Clear();
  const char* p = text.GetString();
  const char* const end = p + text.GetLength();
  // One block per thread for the numbers of every text parsed on it.
  thread_local Scratch scratch;
  // Room for a property per piece at once (the list grows in place otherwise).
  unsigned pieces = 1;
  for (const char* q = p; (q = static_cast<const char*>(std::memchr(q, ';', static_cast<std::size_t>(end - q)))); ++q)
    ++pieces;
  properties_.Reserve(pieces);
  while (p < end) {
    const char* stop = static_cast<const char*>(std::memchr(p, ';', static_cast<std::size_t>(end - p)));
    if (!stop) stop = end;
    const char* colon = static_cast<const char*>(std::memchr(p, ':', static_cast<std::size_t>(stop - p)));
    const Piece namePiece = Piece::Trimmed(p, colon ? colon : stop);
    const Piece value = colon ? Piece::Trimmed(colon + 1, stop) : Piece{stop, stop};
    p = stop + 1;
    if (namePiece.IsEmpty()) continue;
    MTS::_String name;
    IProperty* property = registry_->CreateNamed(namePiece.begin, namePiece.end, &name);
    if (!property) continue;
    property->name = name;
    SetValueOf(*property, value, scratch);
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
