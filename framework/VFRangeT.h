#pragma once
// The range and random-range built-in types, in an integer (T = std::int32_t) and a
// floating-point (T = float) form. A value is three fields of T back to back: Data, then
// Min and Max (range) or Base and Range (random range).
//
// Range values keep Data within Min..Max whenever one of the three is assigned through
// the variable system (setters); a block read stores the texts directly. A random-range
// value draws a new Data in [Base, Base + Range) every time Data is read.
//
// Threads: the typed-variable system is used by one thread at a time.

#include <cstdint>
#include <cstring>

#include "framework/VFCompoundT.h"
#include "framework/VFPropertyVar.h"
#include "platform/kernel/Crt.h"

namespace VField {

namespace rangefields {

template <class T>
T Get(const void* base, int index) {
  T value;
  std::memcpy(&value, static_cast<const char*>(base) + index * sizeof(T), sizeof(T));
  return value;
}

template <class T>
void Set(void* base, int index, T value) {
  std::memcpy(static_cast<char*>(base) + index * sizeof(T), &value, sizeof(T));
}

}  // namespace rangefields

// Data := the source, clamped to Min..Max (a floating-point source that is not a number
// leaves Data unchanged).
template <class T>
void RangeDataSetter(const void* source, void*, void* base, VFVarBase*) {
  T v;
  std::memcpy(&v, source, sizeof(T));
  const T min = rangefields::Get<T>(base, 1);
  const T max = rangefields::Get<T>(base, 2);
  if (min <= v && v <= max) {
    rangefields::Set<T>(base, 0, v);
  } else if (v < min) {
    rangefields::Set<T>(base, 0, min);
  } else if (v > max) {
    rangefields::Set<T>(base, 0, max);
  }
}

// Min := the source (at most Max); Data is raised to Min when below it.
template <class T>
void RangeMinSetter(const void* source, void*, void* base, VFVarBase*) {
  T v;
  std::memcpy(&v, source, sizeof(T));
  const T max = rangefields::Get<T>(base, 2);
  const T min = v > max ? max : v;
  rangefields::Set<T>(base, 1, min);
  if (rangefields::Get<T>(base, 0) < min) rangefields::Set<T>(base, 0, min);
}

// Max := the source (at least Min); Data is lowered to Max when above it.
template <class T>
void RangeMaxSetter(const void* source, void*, void* base, VFVarBase*) {
  T v;
  std::memcpy(&v, source, sizeof(T));
  const T min = rangefields::Get<T>(base, 1);
  const T max = v < min ? min : v;
  rangefields::Set<T>(base, 2, max);
  if (rangefields::Get<T>(base, 0) > max) rangefields::Set<T>(base, 0, max);
}

// Draws Data := Base + (r / 10000) x Range with r the next number of the process's
// generator (0..32767) modulo 10000; the integer form truncates toward zero. Answers the
// address of Data.
template <class T>
void* RandRangeGetter(void* address, void* base) {
  const double r = static_cast<double>(crt::rand() % 10000);
  const double data = static_cast<double>(rangefields::Get<T>(base, 1)) +
                      (r / 10000.0) * static_cast<double>(rangefields::Get<T>(base, 2));
  rangefields::Set<T>(base, 0, static_cast<T>(data));
  return address;
}

template <class Derived, class T>
class VFRangeT : public VFCompoundT<Derived> {
 public:
  static constexpr const char* kDescription = "Data数值必须在Min到Max之间，将判断其合法性";

  VFRangeT(const MTS::_String& name, VFTypeBase* parent, int noRegister)
      : VFCompoundT<Derived>(name, parent, noRegister) {}

  int GetValueKind(void*, void*) override { return 2; }

  static void AddMembers(VFTypeBase& type) {
    VFTypeBase* number = FindTypeByName(MTS::_String(Derived::kNumberType));
    Property(type, "Data", number, nullptr, &RangeDataSetter<T>, "当前值");
    Property(type, "Min", number, nullptr, &RangeMinSetter<T>, "最小值");
    Property(type, "Max", number, nullptr, &RangeMaxSetter<T>, "最大值");
  }

 protected:
  static void Property(VFTypeBase& type, const char* name, VFTypeBase* number, VFPropertyGetter getter,
                       VFPropertySetter setter, const char* comment) {
    if (VFPropertyVar* property = type.AddProperty(MTS::_String(name), number, getter, setter, true)) {
      property->SetComment(MTS::_String(comment));
    }
  }
};

template <class Derived, class T>
class VFRandRangeT : public VFRangeT<Derived, T> {
 public:
  static constexpr const char* kDescription = "产生随机数Data，在Base +- Range / 2范围内随机值";

  VFRandRangeT(const MTS::_String& name, VFTypeBase* parent, int noRegister)
      : VFRangeT<Derived, T>(name, parent, noRegister) {}

  int GetValueKind(void*, void*) override { return 0; }

  static void AddMembers(VFTypeBase& type) {
    VFTypeBase* number = FindTypeByName(MTS::_String(Derived::kNumberType));
    VFRangeT<Derived, T>::Property(type, "Data", number, &RandRangeGetter<T>, nullptr,
                                   "产生的随机数，访问一次将随机一次");
    VFCompoundT<Derived>::Member(type, "Base", number, "基准数值");
    VFCompoundT<Derived>::Member(type, "Range", number, "随机范围");
  }
};

}  // namespace VField
