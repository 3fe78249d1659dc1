#pragma once
// The reading of one typed value of the typed-variable system as a number: every built-in
// scalar type and enumerations of any width, clamped to the reader's range. ScriptNode
// reads every key through it; the game tree's entry reader, which finds its keys once per
// type, reads their values through it too.
//
// Threads: any (plain functions over a value the caller holds).

#include <cstdint>

namespace VField {
class VFTypeBase;
}

namespace ui {

enum class ScalarKind : std::uint8_t { kNone, kU8, kI16, kU16, kI32, kU32, kI64, kF32, kF64 };

// kNone for a type that holds no number (a text, a list, a record, a vector, ...).
ScalarKind ScalarKindOf(const VField::VFTypeBase* type);
double ReadScalar(ScalarKind kind, const void* value);
// Not-a-number gives the bound nearest 0.
int ClampToInt(double value, int min, int max);

}  // namespace ui
