#pragma once
// VField::VFLogManager: one GBK text log file per day, named <folder><base>_YYYYMMDD.log.
// Lines collect in a buffer that is written out when it holds more than 0x4000
// characters and, for a log opened buffered, every 5 seconds by a periodic timer.
// A line written after midnight (local time) closes the old file and opens the new day's.
//
// Threads: any. Every write, the day check and the timer's flush run under the log's
// recursive lock; callers that must see a consistent state across several calls (the
// runtime manager's watch scan) hold GetLock() around them.

#include <cstdarg>

#include "base/FTimer.h"
#include "base/FileClass.h"
#include "base/Lock.h"
#include "base/String.h"
#include "platform/kernel/WinTypes.h"

namespace VField {

class VFLogManager {
 public:
  static constexpr int kFlushThreshold = 0x4000;
  static constexpr int kBufferCapacity = 8192;
  static constexpr UINT kFlushPeriodMs = 5000;
  static constexpr UINT kFlushResolutionMs = 200;

  VFLogManager();
  ~VFLogManager();
  VFLogManager(const VFLogManager&) = delete;
  VFLogManager& operator=(const VFLogManager&) = delete;

  // name: a path whose file-name part (without extension) becomes the base name; a path
  // without a drive is taken inside the current folder; empty keeps the present name.
  // False when the day's file cannot be opened (after the file layer's box).
  bool Open(const MTS::_String& name, bool buffered);
  void WriteLine(const MTS::_String& text);
  // out := the formatted text; written with WriteLine unless it contains "调试".
  MTS::_String& Format(MTS::_String& out, const char* format, va_list args);
  bool Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void Flush();
  void Close();
  // Empties the day's file and reopens it buffered.
  void Truncate();
  MTS::_String GetDateText();
  MTS::_String GetTimeText();

  MTS::_Lock& GetLock() { return lock_; }
  MTS::_String GetFileName() const { return fullName_ + ".log"; }
  bool IsBuffered() const { return buffered_; }
  bool IsOpen() const { return file_.IsOpen(); }
  int GetBufferedLength() const { return buffer_.GetLength(); }
  const MTS::_String& GetConfigName() const { return configName_; }

  // The flush timer's callback (user: the log manager).
  static void FlushTimerProc(DWORD_PTR user);

 private:
  void DayCheck();
  bool OpenDayFile();
  void AppendLine(const MTS::_String& line);
  MTS::_String DateOf(const SYSTEMTIME& time) const;
  MTS::_String TimeOf(const SYSTEMTIME& time) const;

  SYSTEMTIME current_{};
  MTS::_Lock lock_;
  MTS::_String configName_;
  MTS::_String folder_;
  MTS::_String baseName_;
  MTS::_String fullName_;
  MTLN::_FileClass file_;
  MTS::_String buffer_;
  bool buffered_ = false;
  bool timerStarted_ = false;
  CFTimer flushTimer_;
};

}  // namespace VField
