/*
 * Collects run counts and times per named step and writes them as a table when the object is
 * destroyed. Record keeps two lists in step, so that entry i of names_ names entry i of steps_.
 * The report needs the log holder still filled, which is why ReleaseHolders lets the statistics go
 * first.
 */
#include "framework/VFTestProcessInfo.h"

namespace VField {

namespace {

// Releases the holders when the process ends.
struct HolderRelease {
  ~HolderRelease() { VFTestProcessInfo::ReleaseHolders(); }
};
// The holders are plain static pointers without destructors, so they can still be read when this
// object is destroyed at exit.
HolderRelease g_holderRelease;

}  // namespace

VFTestProcessInfo::~VFTestProcessInfo() {
  LogHolder* logHolder = GetLogHolder();
  if (VFLogManager* log = logHolder ? logHolder->Get() : nullptr) {
    log->Truncate();
    log->Printf("过程\t执行次数\t平均耗时\t最少耗时\t最多耗时\n");
    const unsigned count = steps_.GetCount();
    for (unsigned i = 0; i < count; ++i) {
      auto* node = steps_.GetAt(i);
      if (!node) continue;
      const VFRTestProcessInfo& step = node->payload;
      // The key of entry i names its node's step.
      log->Printf("%s\t%d\t%12.3f\t%12.3f\t%12.3f\n", StepName(i).GetString(), step.count,
                  step.average * 1000.0, step.shortest * 1000.0, step.longest * 1000.0);
    }
    log->Flush();
  }
  TimerHolder* timerHolder = GetTimerHolder();
  if (CFTimer* timer = timerHolder ? timerHolder->Get() : nullptr) timer->Stop();
  steps_.RemoveAll();
}

void VFTestProcessInfo::Record(const MTS::_String& step, double seconds) {
  auto* node = steps_.GetByKey(step);
  if (!node) {
    VFRTestProcessInfo first;
    first.count = 1;
    first.shortest = first.longest = first.average = seconds;
    steps_.Add(step, first);
    // Added together with the step; a name missing here would shift the names of later rows.
    names_.Add(step);
    return;
  }
  VFRTestProcessInfo& info = node->payload;
  // Uses the old count, so it must precede the increment: average 2.0 over 3 runs plus a run of
  // 6.0 gives (6 + 6) / 4 = 3.0.
  info.average = (info.average * info.count + seconds) / (info.count + 1);
  ++info.count;
  if (seconds < info.shortest) info.shortest = seconds;
  if (seconds > info.longest) info.longest = seconds;
}

MTS::_String VFTestProcessInfo::StepName(unsigned i) const { return names_.GetAt(i); }

// Returns a reference to the pointer itself, so the owner can fill the holder through it.
VFTestProcessInfo::Holder*& VFTestProcessInfo::GetHolder() {
  static Holder* holder = nullptr;
  return holder;
}

VFTestProcessInfo::LogHolder*& VFTestProcessInfo::GetLogHolder() {
  static LogHolder* holder = nullptr;
  return holder;
}

VFTestProcessInfo::TimerHolder*& VFTestProcessInfo::GetTimerHolder() {
  static TimerHolder* holder = nullptr;
  return holder;
}

void VFTestProcessInfo::ReleaseHolders() {
  Holder::Release(GetHolder());
  // The timer is stopped before the log it may be flushing goes.
  if (TimerHolder* timer = GetTimerHolder(); timer && timer->Get()) timer->Get()->Stop();
  LogHolder::Release(GetLogHolder());
  TimerHolder::Release(GetTimerHolder());
}

}  // namespace VField
