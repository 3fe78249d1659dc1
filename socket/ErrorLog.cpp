/*
 * Appends failure reports as text lines to a file that stays open, and can show the same fields in
 * a message box. The constructor opens the file and learns its size; after that m_bytes grows with
 * each line written, so the size check needs no query to the file system.
 */
#include "socket/ErrorLog.h"

#include <cstring>
#include <string>

#include "platform/kernel/File.h"
#include "platform/kernel/MessageBox.h"
#include "platform/kernel/Time.h"

namespace {

constexpr std::size_t kModuleLimit = 255;
constexpr std::size_t kDescriptionLimit = 511;

std::string Cut(const char* text, std::size_t limit) {
  if (!text) return std::string();
  // strnlen stops at the limit, which counts bytes, so a multi-byte character at the cut can be
  // split.
  return std::string(text, strnlen(text, limit));
}

std::string Printed(const char* format, int value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

}  // namespace

CErrorLog::CErrorLog(const char* path) {
  if (!path || std::strlen(path) >= sizeof m_path) return;
  std::memcpy(m_path, path, std::strlen(path) + 1);
  WIN32_FILE_ATTRIBUTE_DATA info;
  // An existing file is appended to, so its present size starts the count; otherwise m_bytes stays
  // 0.
  if (GetFileAttributesExA(m_path, GetFileExInfoStandard, &info)) {
    m_bytes = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  }
  m_file = _fsopen(m_path, "ab", _SH_DENYNO);
  if (m_file) TruncateIfFull();
}

CErrorLog::~CErrorLog() {
  MTS::_AutoLock guard(m_lock);
  if (m_file) std::fclose(m_file);
  m_file = nullptr;
}

void CErrorLog::TruncateIfFull() {
  if (m_bytes <= kSizeLimit) return;
  std::fclose(m_file);
  // Mode "wb" empties the file. When reopening fails m_file becomes null, which is why Report
  // tests it again after this call.
  m_file = _fsopen(m_path, "wb", _SH_DENYNO);
  m_bytes = 0;
}

void CErrorLog::Report(const char* module, int userValue1, int userValue2,
                       const char* description, int type) {
  if (!module || type == kNothing) return;
  MTS::_AutoLock guard(m_lock);
  if (!m_file) return;
  TruncateIfFull();
  if (!m_file) return;

  SYSTEMTIME now;
  GetLocalTime(&now);
  char time[64];
  std::snprintf(time, sizeof time, "时间: %d %d %d %d:%d:%d", now.wYear, now.wMonth, now.wDay,
                now.wHour, now.wMinute, now.wSecond);
  const std::string fields[5] = {
      time,
      "模块: " + Cut(module, kModuleLimit),
      Printed("用户值1: %d", userValue1),
      Printed("用户值2: %d", userValue2),
      "描述: " + Cut(description, kDescriptionLimit),
  };

  if (type == kFileOnly || type == kFileAndBox) {
    std::string line;
    for (int i = 0; i < 5; ++i) {
      if (i > 0) line += "     ";
      line += fields[i];
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), m_file);
    // Flushed per line, so a record has left the process's buffer if the program crashes right
    // after.
    std::fflush(m_file);
    m_bytes += line.size();
  }
  if (type == kBoxOnly || type == kFileAndBox) {
    std::string text;
    for (int i = 0; i < 5; ++i) {
      if (i > 0) text += '\n';
      text += fields[i];
    }
    MessageBoxA(nullptr, text.c_str(), kBoxTitle, MB_OK);
  }
}

CErrorLog& CErrorLog::GetInstance() {
  // A function-local static is built on the first call, so globals of other source files may log
  // before g_startupLog is initialised.
  static CErrorLog log("ErrorLog.txt");
  return log;
}

namespace {
// Opens the process-wide log before main runs, in the folder the program started in.
[[maybe_unused]] CErrorLog& g_startupLog = CErrorLog::GetInstance();
}  // namespace
