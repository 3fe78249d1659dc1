#pragma once
// CExpTab: the experience table: one grade per level (grade i belongs to level i + 1),
// the experience the level starts at and its title. The titles are the names of the
// enumerators of the hall's enum type VFETitleNormalType; the grades come from
// Update/ExpList.ini, a list of records {ReqExp, Title}, sorted by ReqExp after loading.
// Outside its range the table answers an empty grade, or the last grade above it.
//
// Threads: the UI thread only.

#include <cstdint>

#include "base/ArrayList.h"
#include "base/String.h"

namespace VField {
struct VFVarRef;
}

struct SGrade {
  MTS::_String Title;
  std::int32_t ReqExp = 0;
};

class CExpTab {
 public:
  static constexpr const char* kTitleType = "VFETitleNormalType";

  CExpTab() = default;
  virtual ~CExpTab() = default;

  // Replaces the table with the grades of the list (missing members read 0; a Title
  // value no enumerator has takes the last enumerator's name) and sorts it ascending.
  bool Load(const VField::VFVarRef& list);
  // Level 0 or an empty table: empty; above the last grade: the last grade's title.
  MTS::_String GetTitle(unsigned level) const;
  std::int32_t GetReqExp(unsigned level) const;
  // An exchange sort by ReqExp (equal values need not keep their order).
  void Sort(bool ascending);
  // The experience bar's position for a level: see ExperiencePercent.
  int GetProgress(unsigned level, std::uint32_t experience) const;

  const MTLN::_ArrayList<SGrade>& Grades() const { return m_grades; }

 private:
  const SGrade* GradeOf(unsigned level) const;

  MTLN::_ArrayList<SGrade> m_grades;
};

// The share of the way from lo (the level's start) to hi (the next level's) that the
// experience has gone, 0 to 100: 100 above hi, 0 when hi is 0, 100 when hi equals lo.
// Computed in 64 bits and clamped, so experience below the level's start (or a table
// out of order) gives 0 rather than a wrapped figure.
int ExperiencePercent(std::int64_t experience, std::int64_t lo, std::int64_t hi);

// Platform coins, kept in hundredths, as shown: the exact quotient and two-digit
// remainder ("12345" -> "123.45", "-5" -> "-0.05"), never through a float.
MTS::_String FormatHundredths(std::int64_t hundredths);

// A balance the hall sends as a float, truncated to the 64-bit value it is kept as; false
// (and the value untouched) for a float that has no such value: NaN, an infinity, or a
// magnitude of 2^63 or more.
bool WireFloatToInt64(float value, std::int64_t* out);
