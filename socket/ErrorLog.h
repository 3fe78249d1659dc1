#pragma once
// CErrorLog: the socket library's record of its failures, one text line per report in a
// file ("ErrorLog.txt" in the current folder for the process-wide instance), optionally
// also shown in a message box titled "错误提示".
//
// A line: "时间: Y M D h:m:s", "模块: " + module (first 255 bytes), "用户值1: %d",
// "用户值2: %d", "描述: " + description (first 511 bytes), separated by five blanks and
// ended by a line feed. The file is written in binary, so a line on disk is exactly these
// bytes. A file grown beyond 1 GiB is emptied (checked when opened and before each line).
//
// Threads: any; reports are serialised by the object's lock, which a message-box report
// keeps until the box is closed.

#include <cstdint>
#include <cstdio>

#include "base/Lock.h"

class CErrorLog {
 public:
  // Report types.
  static constexpr int kBoxOnly = 0;
  static constexpr int kFileOnly = 1;  // every report of the socket library
  static constexpr int kFileAndBox = 2;
  static constexpr int kNothing = 3;

  static constexpr std::uint64_t kSizeLimit = 1073741824;  // bytes
  static constexpr const char* kBoxTitle = "错误提示";

  // A null path or one of 128 characters or more leaves the log without a file: every
  // report then does nothing.
  explicit CErrorLog(const char* path);
  ~CErrorLog();
  CErrorLog(const CErrorLog&) = delete;
  CErrorLog& operator=(const CErrorLog&) = delete;

  void Report(const char* module, int userValue1, int userValue2, const char* description,
              int type);

  // The process-wide log on "ErrorLog.txt", opened before main runs.
  static CErrorLog& GetInstance();

 private:
  // With the lock held: empties the file when it is over the limit.
  void TruncateIfFull();

  FILE* m_file = nullptr;
  char m_path[128] = {};
  MTS::_Lock m_lock;
  std::uint64_t m_bytes = 0;
};

namespace sock {

// A file record in the process-wide log: how every part of the socket library reports a
// failure.
inline void Log(const char* module, int value1, int value2, const char* description) {
  CErrorLog::GetInstance().Report(module, value1, value2, description, CErrorLog::kFileOnly);
}

}  // namespace sock
