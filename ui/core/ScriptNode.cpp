#include "ui/core/ScriptNode.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "framework/VFListT.h"
#include "framework/VFTypeBase.h"
#include "ui/core/UiLog.h"

namespace ui {

namespace {

enum class Scalar { None, U8, I16, U16, I32, U32, I64, F32, F64 };

// The built-in scalar types by name, as the type registry creates them.
Scalar ScalarOf(const VField::VFTypeBase* type) {
  if (!type) return Scalar::None;
  static const struct {
    const char* name;
    Scalar kind;
  } kScalars[] = {
      {"VFBoolType", Scalar::U8},   {"VFByteType", Scalar::U8},   {"VFShortType", Scalar::I16},
      {"VFWORDType", Scalar::U16},  {"VFIntType", Scalar::I32},   {"VFDWORDType", Scalar::U32},
      {"VFInt64Type", Scalar::I64}, {"VFFloatType", Scalar::F32}, {"VFDoubleType", Scalar::F64},
  };
  for (const auto& s : kScalars)
    if (type->GetName() == s.name) return s.kind;
  // Enumerations store their value in 1, 2 or 4 bytes.
  if (type->GetKind() == 1 || type->GetKind() == 2) {
    switch (type->GetSize()) {
      case 1: return Scalar::U8;
      case 2: return Scalar::U16;
      case 4: return Scalar::U32;
      default: return Scalar::None;
    }
  }
  return Scalar::None;
}

template <class T>
double Load(const void* p) {
  T value;
  std::memcpy(&value, p, sizeof value);
  return static_cast<double>(value);
}

double Read(Scalar kind, const void* p) {
  switch (kind) {
    case Scalar::U8: return Load<std::uint8_t>(p);
    case Scalar::I16: return Load<std::int16_t>(p);
    case Scalar::U16: return Load<std::uint16_t>(p);
    case Scalar::I32: return Load<std::int32_t>(p);
    case Scalar::U32: return Load<std::uint32_t>(p);
    case Scalar::I64: return Load<std::int64_t>(p);
    case Scalar::F32: return Load<float>(p);
    case Scalar::F64: return Load<double>(p);
    case Scalar::None: break;
  }
  return 0;
}

// The vector types: component count and the kind of every component.
bool VectorOf(const VField::VFTypeBase* type, int* count, Scalar* kind) {
  static const struct {
    const char* name;
    int count;
    Scalar kind;
  } kVectors[] = {
      {"VFVector2iType", 2, Scalar::I32}, {"VFVector3iType", 3, Scalar::I32}, {"VFVector4iType", 4, Scalar::I32},
      {"VFVector2Type", 2, Scalar::F32},  {"VFVector3Type", 3, Scalar::F32},  {"VFVector4Type", 4, Scalar::F32},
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

int Clamp(double value, int min, int max) {
  if (std::isnan(value)) return min > 0 ? min : (max < 0 ? max : 0);
  if (value <= static_cast<double>(min)) return min;
  if (value >= static_cast<double>(max)) return max;
  return static_cast<int>(value);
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
    if (node && node->payload) out.emplace_back(node->payload, nullptr);
  }
  return out;
}

}  // namespace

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
  if (ref.Var && (!ref.Var->GetType() || !ref.GetValueAddr())) return VField::VFVarRef();
  return ref;
}

bool ScriptNode::Has(const char* key) const { return !Member(key).IsEmpty(); }

void ScriptNode::Mismatch(const char* key, const VField::VFVarRef& member, const char* wanted) const {
  const MTS::_String type = member.Var->GetType()->GetName();
  LogOnce(std::string("key:") + TypeName().GetString() + "." + key + ":" + type.GetString(),
          "界面脚本: 节点 %s (类型 %s) 的键 %s 的类型是 %s, 不是%s, 取缺省值", Name().GetString(),
          TypeName().GetString(), key, type.GetString(), wanted);
}

std::optional<double> ScriptNode::Number(const char* key) const {
  VField::VFVarRef ref = Member(key);
  if (ref.IsEmpty()) return std::nullopt;
  const Scalar kind = ScalarOf(ref.Var->GetType());
  if (kind == Scalar::None) {
    Mismatch(key, ref, "数值");
    return std::nullopt;
  }
  return Read(kind, ref.GetValueAddr());
}

std::optional<std::vector<double>> ScriptNode::Vector(const char* key, int count) const {
  VField::VFVarRef ref = Member(key);
  if (ref.IsEmpty()) return std::nullopt;
  int have = 0;
  Scalar kind = Scalar::None;
  if (!VectorOf(ref.Var->GetType(), &have, &kind) || have < count) {
    Mismatch(key, ref, "向量");
    return std::nullopt;
  }
  const auto* p = static_cast<const std::uint8_t*>(ref.GetValueAddr());
  std::vector<double> out(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) out[static_cast<std::size_t>(i)] = Read(kind, p + 4 * i);
  return out;
}

int ScriptNode::Int(const char* key, int fallback, int min, int max) const {
  const std::optional<double> value = Number(key);
  if (!value || std::isnan(*value)) return fallback;
  return Clamp(*value, min, max);
}

bool ScriptNode::Bool(const char* key, bool fallback) const {
  const std::optional<double> value = Number(key);
  return value ? *value != 0 : fallback;
}

float ScriptNode::Float(const char* key, float fallback) const {
  const std::optional<double> value = Number(key);
  if (!value || !std::isfinite(*value)) return fallback;
  return static_cast<float>(std::clamp(*value, -1e30, 1e30));
}

POINT ScriptNode::Pair(const char* key, POINT fallback, int min, int max) const {
  const auto value = Vector(key, 2);
  if (!value) return fallback;
  return POINT{Clamp((*value)[0], min, max), Clamp((*value)[1], min, max)};
}

std::optional<std::vector<int>> ScriptNode::Ints(const char* key, int count) const {
  const auto value = Vector(key, count);
  if (!value) return std::nullopt;
  std::vector<int> out;
  for (double v : *value) out.push_back(Clamp(v, INT_MIN, INT_MAX));
  return out;
}

COLORREF ScriptNode::Color(const char* key, COLORREF fallback) const {
  const std::optional<double> value = Number(key);
  if (!value || !std::isfinite(*value)) return fallback;
  // Negative values from a signed member keep their bit pattern, as a COLORREF would.
  const auto bits = static_cast<std::uint32_t>(static_cast<std::int64_t>(*value));
  return bits & 0x00FFFFFFu;
}

MTS::_String ScriptNode::Text(const char* key, const MTS::_String& fallback) const {
  VField::VFVarRef ref = Member(key);
  if (ref.IsEmpty()) return fallback;
  if (!ref.Var->GetType()->HoldsTextFirst()) {
    Mismatch(key, ref, "文字");
    return fallback;
  }
  return *static_cast<const MTS::_String*>(ref.GetValueAddr());
}

std::vector<ScriptNode> ScriptNode::Elements(const char* key) const { return ElementsOf(Member(key)); }

std::vector<ScriptNode> ScriptNode::Elements() const {
  if (!var_) return {};
  VField::VFVarRef self;
  self.Var = var_;
  self.Base = base_;
  return ElementsOf(self);
}

}  // namespace ui
