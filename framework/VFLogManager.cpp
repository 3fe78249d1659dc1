#include "framework/VFLogManager.h"

#include <cstdarg>

#include "platform/kernel/MMTimer.h"
#include "platform/kernel/Time.h"

namespace VField {

namespace {

constexpr const char* kOpenErrorPrefix = "打开或创建日志文件失败！";
constexpr const char* kDebugMarker = "调试";

bool SameDay(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay;
}

}  // namespace

VFLogManager::VFLogManager()
    : configName_("LogConfig.ini"), baseName_("ServerLog"), fullName_("ServerLog") {
  buffer_.Reserve(kBufferCapacity);
  file_.SetPath(fullName_ + ".log");
  GetLocalTime(&current_);
}

VFLogManager::~VFLogManager() {
  // The timer first: its callback takes the lock and touches the buffer.
  flushTimer_.Stop();
  MTS::_AutoLock guard(lock_);
  Close();
}

MTS::_String VFLogManager::DateOf(const SYSTEMTIME& time) const {
  return MTS::_String::Format("%04d%02d%02d", time.wYear, time.wMonth, time.wDay);
}

MTS::_String VFLogManager::TimeOf(const SYSTEMTIME& time) const {
  return MTS::_String::Format("%02d%02d%02d", time.wHour, time.wMinute, time.wSecond);
}

bool VFLogManager::OpenDayFile() {
  file_.SetPath(fullName_ + ".log");
  const char* mode = file_.Exists() ? "r+" : "w";
  if (!file_.Open(mode, kOpenErrorPrefix)) return false;
  file_.SetPosition(file_.GetSize());
  return true;
}

void VFLogManager::DayCheck() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  if (!SameDay(now, current_)) {
    Close();
    fullName_ = folder_ + baseName_ + "_" + DateOf(now);
    // The new day is taken even when its file cannot be opened: retrying on every line
    // would show the file layer's box for each of them. The next day change tries again.
    OpenDayFile();
  }
  current_ = now;
}

bool VFLogManager::Open(const MTS::_String& name, bool buffered) {
  MTS::_AutoLock guard(lock_);
  buffered_ = buffered;
  if (!name.IsEmpty()) {
    file_.SetPath(name);
    baseName_ = file_.GetName();
    folder_ = file_.GetDrive() + file_.GetDirectory();
  }
  fullName_ = folder_ + baseName_ + "_" + GetDateText();
  if (!OpenDayFile()) return false;
  // Starting a running timer would stop it first and wait for its callback, which waits
  // for the lock held here: a log that is already flushing keeps its timer.
  if (buffered_ && !timerStarted_) {
    timerStarted_ = flushTimer_.Start(kFlushPeriodMs, kFlushResolutionMs, reinterpret_cast<DWORD_PTR>(this),
                      &VFLogManager::FlushTimerProc, TIME_PERIODIC);
  }
  return true;
}

void VFLogManager::AppendLine(const MTS::_String& line) {
  buffer_ += line;
  if (buffer_.GetLength() > kFlushThreshold) Flush();
}

void VFLogManager::WriteLine(const MTS::_String& text) {
  MTS::_AutoLock guard(lock_);
  DayCheck();
  AppendLine(MTS::_String::Format("//%s-%s\tText:%s\n", DateOf(current_).GetString(),
                                  TimeOf(current_).GetString(), text.GetString()));
}

MTS::_String& VFLogManager::Format(MTS::_String& out, const char* format, va_list args) {
  MTS::_AutoLock guard(lock_);
  out.FormatV(format ? format : "", args);
  if (!out.Contains(kDebugMarker)) WriteLine(out);
  return out;
}

bool VFLogManager::Printf(const char* format, ...) {
  MTS::_AutoLock guard(lock_);
  DayCheck();
  MTS::_String text;
  va_list args;
  va_start(args, format);
  text.FormatV(format ? format : "", args);
  va_end(args);
  AppendLine(MTS::_String::Format("//%s-%s\t", DateOf(current_).GetString(),
                                  TimeOf(current_).GetString()) +
             text + "\n");
  return true;
}

void VFLogManager::Flush() {
  MTS::_AutoLock guard(lock_);
  if (buffer_.IsEmpty()) return;
  // Without an open file the lines are dropped (the file layer writes nothing).
  file_.Write(buffer_.GetString(), buffer_.GetLength());
  file_.Flush();
  buffer_ = "";
  buffer_.Reserve(kBufferCapacity);
}

void VFLogManager::Close() {
  MTS::_AutoLock guard(lock_);
  Flush();
  file_.Close();
  buffer_ = "";
  buffer_.Reserve(kBufferCapacity);
}

void VFLogManager::Truncate() {
  MTS::_AutoLock guard(lock_);
  Close();
  file_.SetPath(fullName_ + ".log");
  if (file_.Open("w", kOpenErrorPrefix)) file_.Close();
  Open(MTS::_String(), true);
}

MTS::_String VFLogManager::GetDateText() {
  MTS::_AutoLock guard(lock_);
  DayCheck();
  return DateOf(current_);
}

MTS::_String VFLogManager::GetTimeText() {
  MTS::_AutoLock guard(lock_);
  DayCheck();
  return TimeOf(current_);
}

void VFLogManager::FlushTimerProc(DWORD_PTR user) {
  auto* log = reinterpret_cast<VFLogManager*>(user);
  MTS::_AutoLock guard(log->lock_);
  if (!log->buffer_.IsEmpty()) log->Flush();
}

}  // namespace VField
