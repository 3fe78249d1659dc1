/*
 * Turns typed script variables into plain C++ values, with a fallback or an empty result where a
 * read fails. A keyed read resolves its key through Member, a read of the node's own value goes
 * through Self; both give a reference that is either empty or has a type and a value address.
 * NumberOf, TextOf and ElementsOf take such references, so both routes convert alike. Numbers
 * travel as double and are narrowed to the caller's type last. A node holds bare pointers and owns
 * nothing, so it must not outlive the variables it points to.
 */
#include "ui/core/ScriptNode.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "framework/VFListT.h"
#include "framework/VFTypeBase.h"
#include "ui/core/TypedValue.h"
#include "ui/core/UiLog.h"

namespace ui {

namespace {

// The vector types: component count and the kind of every component.
bool VectorOf(const VField::VFTypeBase* type, int* count, ScalarKind* kind) {
  // Types are matched by name; on a miss the outputs stay untouched, so the caller must set them
  // beforehand.
  static const struct {
    const char* name;
    int count;
    ScalarKind kind;
  } kVectors[] = {
      {"VFVector2iType", 2, ScalarKind::kI32}, {"VFVector3iType", 3, ScalarKind::kI32},
      {"VFVector4iType", 4, ScalarKind::kI32}, {"VFVector2Type", 2, ScalarKind::kF32},
      {"VFVector3Type", 3, ScalarKind::kF32},  {"VFVector4Type", 4, ScalarKind::kF32},
  };
  if (!type) return false;
  for (const auto& v : kVectors) {
    if (type->GetName() == v.name) {
      *count = v.count;
      *kind = v.kind;
      return true;
    }
  }
  return false;
}

std::vector<ScriptNode> ElementsOf(const VField::VFVarRef& ref) {
  std::vector<ScriptNode> out;
  if (!ref.Var || !VField::VFListT::IsList(ref.Var->GetType())) return out;
  void* value = ref.GetValueAddr();
  if (!value) return out;
  VField::VFListT::VarList* list = VField::VFListT::ListOf(value);
  const unsigned count = list->GetCount();
  out.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    auto* node = list->GetAt(i);
    // Elements without a payload are skipped, so positions can shift: a list of three whose second
    // is bare gives two nodes. Payloads are entered without a base.
    if (node && node->payload) out.emplace_back(node->payload, nullptr);
  }
  return out;
}

}  // namespace

// The base is kept only for a variable that is relative to one; for others it is dropped here, so
// callers may pass whatever they have.
ScriptNode::ScriptNode(VField::VFVarBase* var, void* base) : var_(var), base_(var && var->GetRelative() ? base : nullptr) {}

ScriptNode ScriptNode::AtPath(const MTS::_String& path) {
  VField::VFVarRef ref = VField::FindVarByPath(path);
  return ScriptNode(ref.Var, ref.Base);
}

MTS::_String ScriptNode::TypeName() const {
  if (!var_ || !var_->GetType()) return MTS::_String();
  return var_->GetType()->GetName();
}

MTS::_String ScriptNode::Name() const { return var_ ? var_->GetName() : MTS::_String(); }

VField::VFVarRef ScriptNode::Member(const char* key) const {
  if (!var_) return VField::VFVarRef();
  VField::VFVarRef ref = var_->GetMember(MTS::_String(key), base_);
  // A member lacking a type or a value address counts as absent. The readers rely on this: after
  // IsEmpty they use GetType and GetValueAddr without further checks.
  if (ref.Var && (!ref.Var->GetType() || !ref.GetValueAddr())) return VField::VFVarRef();
  return ref;
}

bool ScriptNode::Has(const char* key) const { return !Member(key).IsEmpty(); }

void ScriptNode::Mismatch(const char* key, const VField::VFVarRef& member, const char* wanted) const {
  const MTS::_String type = member.Var->GetType()->GetName();
  // The log key uses the node's type, not its name: a hundred nodes of one type with the same
  // wrong member give one line. The member must not be empty, as its type is read unchecked.
  LogOnce(std::string("key:") + TypeName().GetString() + "." + key + ":" + type.GetString(),
          "界面脚本: 节点 %s (类型 %s) 的键 %s 的类型是 %s, 不是%s, 取缺省值", Name().GetString(),
          TypeName().GetString(), key, type.GetString(), wanted);
}

std::optional<double> ScriptNode::NumberOf(const VField::VFVarRef& ref, const char* key) const {
  // An absent key is normal and stays silent; only a present value of the wrong type is logged.
  if (ref.IsEmpty()) return std::nullopt;
  const ScalarKind kind = ScalarKindOf(ref.Var->GetType());
  if (kind == ScalarKind::kNone) {
    Mismatch(key, ref, "数值");
    return std::nullopt;
  }
  return ReadScalar(kind, ref.GetValueAddr());
}

std::optional<double> ScriptNode::Number(const char* key) const { return NumberOf(Member(key), key); }

std::optional<std::vector<double>> ScriptNode::Vector(const char* key, int count) const {
  VField::VFVarRef ref = Member(key);
  if (ref.IsEmpty()) return std::nullopt;
  int have = 0;
  ScalarKind kind = ScalarKind::kNone;
  // A longer vector is accepted and its first components are used, so Pair reads x and y from a
  // VFVector4iType; a shorter one is a mismatch.
  if (!VectorOf(ref.Var->GetType(), &have, &kind) || have < count) {
    Mismatch(key, ref, "向量");
    return std::nullopt;
  }
  const auto* p = static_cast<const std::uint8_t*>(ref.GetValueAddr());
  std::vector<double> out(static_cast<std::size_t>(count));
  // Both component kinds are 32 bits wide, hence the step of 4 bytes: component 2 lies at offset
  // 8.
  for (int i = 0; i < count; ++i) out[static_cast<std::size_t>(i)] = ReadScalar(kind, p + 4 * i);
  return out;
}

int ScriptNode::Int(const char* key, int fallback, int min, int max) const {
  const std::optional<double> value = Number(key);
  // NaN has no place in a range, so it takes the fallback. The fallback itself is returned
  // unclamped, even when it lies outside min and max.
  if (!value || std::isnan(*value)) return fallback;
  return ClampToInt(*value, min, max);
}

int ScriptNode::ValueInt(int fallback, int min, int max) const {
  // The node's own name stands in for the key in a mismatch log; the temporary string lives until
  // the call returns, so its pointer stays valid.
  const std::optional<double> value = NumberOf(Self(), Name().GetString());
  if (!value || std::isnan(*value)) return fallback;
  return ClampToInt(*value, min, max);
}

bool ScriptNode::Bool(const char* key, bool fallback) const {
  const std::optional<double> value = Number(key);
  // Non-zero numbers count as true, so 0.5 and -1 do too.
  return value ? *value != 0 : fallback;
}

float ScriptNode::Float(const char* key, float fallback) const {
  const std::optional<double> value = Number(key);
  if (!value || !std::isfinite(*value)) return fallback;
  // The limit lies well inside float's range (about 3.4e38), which keeps the narrowing from double
  // defined.
  return static_cast<float>(std::clamp(*value, -1e30, 1e30));
}

POINT ScriptNode::Pair(const char* key, POINT fallback, int min, int max) const {
  const auto value = Vector(key, 2);
  if (!value) return fallback;
  return POINT{ClampToInt((*value)[0], min, max), ClampToInt((*value)[1], min, max)};
}

std::optional<std::vector<int>> ScriptNode::Ints(const char* key, int count) const {
  const auto value = Vector(key, count);
  if (!value) return std::nullopt;
  std::vector<int> out;
  for (double v : *value) out.push_back(ClampToInt(v, INT_MIN, INT_MAX));
  return out;
}

COLORREF ScriptNode::Color(const char* key, COLORREF fallback) const {
  const std::optional<double> value = Number(key);
  if (!value || !std::isfinite(*value)) return fallback;
  // Negative values from a signed member keep their bit pattern, as a COLORREF would.
  const auto bits = static_cast<std::uint32_t>(static_cast<std::int64_t>(*value));
  // The mask clears the top byte: -1 arrives as 0xFFFFFFFF and leaves as 0x00FFFFFF.
  return bits & 0x00FFFFFFu;
}

MTS::_String ScriptNode::TextOf(const VField::VFVarRef& ref, const char* key, const MTS::_String& fallback) const {
  if (ref.IsEmpty()) return fallback;
  // The cast below is valid only for types whose value begins with a text object, so this test
  // must come first.
  if (!ref.Var->GetType()->HoldsTextFirst()) {
    Mismatch(key, ref, "文字");
    return fallback;
  }
  return *static_cast<const MTS::_String*>(ref.GetValueAddr());
}

MTS::_String ScriptNode::Text(const char* key, const MTS::_String& fallback) const {
  return TextOf(Member(key), key, fallback);
}

MTS::_String ScriptNode::ValueText(const MTS::_String& fallback) const {
  return TextOf(Self(), Name().GetString(), fallback);
}

VField::VFVarRef ScriptNode::Self() const {
  VField::VFVarRef self;
  // A variable without a type or value gives an empty reference, which makes the own-value reads
  // fall back just as an absent key does.
  if (!var_ || !var_->GetType() || !var_->GetValueAt(base_)) return self;
  self.Var = var_;
  self.Base = base_;
  return self;
}

std::vector<ScriptNode> ScriptNode::Elements(const char* key) const { return ElementsOf(Member(key)); }

std::vector<ScriptNode> ScriptNode::Elements() const { return ElementsOf(Self()); }

std::vector<ScriptNode> ScriptNode::Children() const {
  const VField::VFVarRef self = Self();
  if (self.IsEmpty()) return {};
  VField::VFTypeBase* type = var_->GetType();
  if (VField::VFListT::IsList(type)) return ElementsOf(self);
  std::vector<ScriptNode> out;
  auto* value = static_cast<char*>(self.GetValueAddr());
  for (unsigned i = 0; i < type->GetMemberCount(); ++i) {
    // A record's type may consist of parts, and a member's address counts from its own part: with
    // a part at offset 16, the member's base is value + 16.
    std::uint32_t partOffset = 0;
    if (VField::VFVarBase* member = type->GetMemberByIndexInParts(i, &partOffset))
      out.emplace_back(member, value + partOffset);
  }
  return out;
}

ScriptNode ScriptNode::Child(const char* key) const {
  // List elements are found by their own names, in a linear search where the first match wins; a
  // record resolves the key through its type instead.
  if (var_ && VField::VFListT::IsList(var_->GetType())) {
    const MTS::_String name(key);
    for (const ScriptNode& element : Elements())
      if (element.Name() == name) return element;
    return ScriptNode();
  }
  const VField::VFVarRef ref = Member(key);
  if (ref.IsEmpty()) return ScriptNode();
  // The member's own base is the value that holds it.
  return ScriptNode(ref.Var, ref.Base);
}

}  // namespace ui
