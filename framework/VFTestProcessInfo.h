#pragma once
// VField::VFTestProcessInfo: execution statistics of named processing steps, written as a
// table into a log of its own when the object is destroyed. The object, its log and a
// periodic timer are held through process-wide reference-counted holders that are
// released at process exit (statistics first, so its report still finds the log).
//
// Threads: one thread at a time (the owner of the holders); the holders' counts are atomic.

#include "base/FTimer.h"
#include "base/ArrayList.h"
#include "base/ListOfKey.h"
#include "base/RAutoPoint.h"
#include "base/String.h"
#include "framework/VFLogManager.h"

namespace VField {

struct VFRTestProcessInfo {
  int count = 0;
  double shortest = 0.0;  // seconds
  double longest = 0.0;
  double average = 0.0;
};

class VFTestProcessInfo {
 public:
  using Holder = MTLN::_RAutoPoint<VFTestProcessInfo>;
  using LogHolder = MTLN::_RAutoPoint<VFLogManager>;
  using TimerHolder = MTLN::_RAutoPoint<CFTimer>;

  // The name meant for the statistics log; nothing opens a log with it by itself.
  static constexpr const char* kLogName = "TestProcessLog";

  VFTestProcessInfo() = default;
  // Writes the report into the held log (when one is held), then stops the held timer.
  ~VFTestProcessInfo();
  VFTestProcessInfo(const VFTestProcessInfo&) = delete;
  VFTestProcessInfo& operator=(const VFTestProcessInfo&) = delete;

  // Adds one run of a step (new steps are appended in first-seen order).
  void Record(const MTS::_String& step, double seconds);
  MTLN::_ListOfKey<VFRTestProcessInfo>& GetSteps() { return steps_; }

  // The process-wide holders; empty until their owner fills them.
  static Holder*& GetHolder();
  static LogHolder*& GetLogHolder();
  static TimerHolder*& GetTimerHolder();
  // Releases all three (statistics, log, timer); also run at process exit.
  static void ReleaseHolders();

 private:
  MTS::_String StepName(unsigned i) const;

  MTLN::_ListOfKey<VFRTestProcessInfo> steps_;
  MTLN::_ArrayList<MTS::_String> names_;  // entry i's name, in list order
};

}  // namespace VField
