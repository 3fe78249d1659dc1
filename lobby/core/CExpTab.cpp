/*
 * Keeps a level table ordered by required experience and turns experience and coin amounts into
 * figures for display. Load reads the grades, resolves their title numbers to names and sorts, so
 * that level n is the nth smallest threshold. GradeOf turns a level into an index for the title,
 * threshold and progress queries. The free functions at the end keep no state.
 */
#include "lobby/core/CExpTab.h"

#include <cinttypes>
#include <cstdio>
#include <utility>

#include "framework/VFTypeBase.h"
#include "framework/VFTypeManager.h"
#include "framework/VFVarRef.h"
#include "ui/core/ScriptNode.h"

namespace {

// The name of the first enumerator with the value, else the last one's; empty when the
// type is missing or has none.
MTS::_String TitleName(std::uint32_t value) {
  // Titles are resolved once, during Load, so the enum type must be known by then or they stay
  // empty.
  VField::VFTypeBase* type = VField::FindTypeByName(MTS::_String(CExpTab::kTitleType));
  if (!type) return MTS::_String();
  auto& values = type->GetEnumValues();
  const unsigned count = values.GetCount();
  for (unsigned i = 0; i < count; ++i)
    if (values.GetAt(i) == value) return values.GetKeyAt(i);
  return count ? values.GetKeyAt(count - 1) : MTS::_String();
}

}  // namespace

bool CExpTab::Load(const VField::VFVarRef& list) {
  m_grades.Clear();
  for (const ui::ScriptNode& element : ui::ScriptNode(list.Var, list.Base).Children()) {
    SGrade grade;
    grade.ReqExp = element.Int("ReqExp", 0);
    grade.Title = TitleName(static_cast<std::uint32_t>(element.Int("Title", 0)));
    m_grades.Add(grade);
  }
  Sort(true);
  return true;
}

const SGrade* CExpTab::GradeOf(unsigned level) const {
  const unsigned count = m_grades.GetCount();
  if (level == 0 || count == 0) return nullptr;
  // With 10 grades, level 10 reads index 9, and so does level 11 or higher.
  return &m_grades.GetAt(level > count ? count - 1 : level - 1);
}

MTS::_String CExpTab::GetTitle(unsigned level) const {
  const SGrade* grade = GradeOf(level);
  return grade ? grade->Title : MTS::_String();
}

std::int32_t CExpTab::GetReqExp(unsigned level) const {
  const SGrade* grade = GradeOf(level);
  return grade ? grade->ReqExp : 0;
}

void CExpTab::Sort(bool ascending) {
  const unsigned count = m_grades.GetCount();
  for (unsigned i = 0; i < count; ++i) {
    for (unsigned j = i + 1; j < count; ++j) {
      // Position i is read again on each pass, because the previous swap may have changed it.
      const std::int32_t a = m_grades.GetAt(i).ReqExp;
      const std::int32_t b = m_grades.GetAt(j).ReqExp;
      if (ascending ? b < a : b > a) std::swap(m_grades.GetAt(i), m_grades.GetAt(j));
    }
  }
}

int CExpTab::GetProgress(unsigned level, std::uint32_t experience) const {
  // At the last grade, level + 1 is held to the same grade, so both bounds are equal and a nonzero
  // threshold gives 100.
  return ExperiencePercent(experience, GetReqExp(level), GetReqExp(level + 1));
}

int ExperiencePercent(std::int64_t experience, std::int64_t lo, std::int64_t hi) {
  if (experience > hi) return 100;
  // Must precede the test for equal bounds: an empty table gives 0 for both, and an experience of
  // 0 then reads 0, not 100.
  if (hi == 0) return 0;
  if (hi == lo) return 100;
  // From 100 to 300, an experience of 150 gives 50 * 100 / 200 = 25; an experience of 50 gives
  // -25, which becomes 0.
  const std::int64_t percent = (experience - lo) * 100 / (hi - lo);
  return percent < 0 ? 0 : percent > 100 ? 100 : static_cast<int>(percent);
}

bool WireFloatToInt64(float value, std::int64_t* out) {
  // 2^63 is exact as a float; every float below it in magnitude converts.
  constexpr float kLimit = 9223372036854775808.0f;
  if (!(value > -kLimit && value < kLimit)) return false;  // also false for NaN
  *out = static_cast<std::int64_t>(value);
  return true;
}

MTS::_String FormatHundredths(std::int64_t hundredths) {
  // The magnitude in unsigned arithmetic, so the most negative value has one too.
  const bool negative = hundredths < 0;
  const std::uint64_t magnitude =
      negative ? static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(hundredths)
               : static_cast<std::uint64_t>(hundredths);
  // The longest result, "-92233720368547758.08", takes 21 characters and the NUL.
  char text[32];
  // The sign is printed apart, since the quotient of a value such as -5 is 0 and cannot carry it.
  std::snprintf(text, sizeof text, "%s%" PRIu64 ".%02" PRIu64, negative ? "-" : "", magnitude / 100,
                magnitude % 100);
  return MTS::_String(text);
}
