/*
 * Turns a value whose type is known only at run time into a double. ScalarKindOf sorts the type
 * into a kind by name or, for enumerations, by size, and ReadScalar uses that kind to read the
 * memory. A caller can keep the kind and skip the name comparisons on later reads. ClampToInt
 * brings the result into an int range.
 */
#include "ui/core/TypedValue.h"

#include <cmath>
#include <cstring>

#include "framework/VFTypeBase.h"

namespace ui {

namespace {

template <class T>
double Load(const void* p) {
  T value;
  // Copied bytewise, since p need not be aligned for T.
  std::memcpy(&value, p, sizeof value);
  return static_cast<double>(value);
}

}  // namespace

ScalarKind ScalarKindOf(const VField::VFTypeBase* type) {
  if (!type) return ScalarKind::kNone;
  // The built-in scalar types by name, as the type registry creates them.
  static const struct {
    const char* name;
    ScalarKind kind;
  } kScalars[] = {
      {"VFBoolType", ScalarKind::kU8},   {"VFByteType", ScalarKind::kU8},   {"VFShortType", ScalarKind::kI16},
      {"VFWORDType", ScalarKind::kU16},  {"VFIntType", ScalarKind::kI32},   {"VFDWORDType", ScalarKind::kU32},
      {"VFInt64Type", ScalarKind::kI64}, {"VFFloatType", ScalarKind::kF32}, {"VFDoubleType", ScalarKind::kF64},
  };
  for (const auto& s : kScalars)
    if (type->GetName() == s.name) return s.kind;
  // Enumerations store their value in 1, 2 or 4 bytes.
  if (type->GetKind() == VField::VFTypeBase::kEnum || type->GetKind() == VField::VFTypeBase::kFlagEnum) {
    // These kinds are unsigned: a one-byte enumerator stored as -1 reads as 255.
    switch (type->GetSize()) {
      case 1: return ScalarKind::kU8;
      case 2: return ScalarKind::kU16;
      case 4: return ScalarKind::kU32;
      default: return ScalarKind::kNone;
    }
  }
  return ScalarKind::kNone;
}

double ReadScalar(ScalarKind kind, const void* p) {
  if (!p) return 0;
  switch (kind) {
    case ScalarKind::kU8: return Load<std::uint8_t>(p);
    case ScalarKind::kI16: return Load<std::int16_t>(p);
    case ScalarKind::kU16: return Load<std::uint16_t>(p);
    case ScalarKind::kI32: return Load<std::int32_t>(p);
    case ScalarKind::kU32: return Load<std::uint32_t>(p);
    case ScalarKind::kI64: return Load<std::int64_t>(p);
    case ScalarKind::kF32: return Load<float>(p);
    case ScalarKind::kF64: return Load<double>(p);
    case ScalarKind::kNone: break;
  }
  return 0;
}

int ClampToInt(double value, int min, int max) {
  // Not-a-number fails both comparisons below and its cast to int is undefined, so it leaves here:
  // 5..10 gives 5, -10..-5 gives -5, -1..10 gives 0.
  if (std::isnan(value)) return min > 0 ? min : (max < 0 ? max : 0);
  if (value <= static_cast<double>(min)) return min;
  if (value >= static_cast<double>(max)) return max;
  // The value is in range now, so the cast is defined; it cuts toward zero, 3.9 to 3 and -3.9 to
  // -3.
  return static_cast<int>(value);
}

}  // namespace ui
