/*
 * Formats printf-style lines into a fixed buffer and passes each to the sink held in an atomic
 * pointer, or to standard error as UTF-8 while none is set.
 */
#include "ui/core/UiLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <unordered_set>

#include "platform/kernel/Charset.h"

namespace ui {

namespace {

std::atomic<LogSink> g_sink{nullptr};

// vsnprintf always terminates the text, so a line longer than 1023 bytes is cut there.
void Emit(const char* format, va_list args) {
  char line[1024];
  std::vsnprintf(line, sizeof line, format, args);
  if (LogSink sink = g_sink.load()) {
    sink(line);
    return;
  }
  std::fprintf(stderr, "%s\n", platform::GbkToUtf8(line).c_str());
}

}  // namespace

void SetLogSink(LogSink sink) { g_sink.store(sink); }

void Log(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Emit(format, args);
  va_end(args);
}

void LogOnce(const std::string& key, const char* format, ...) {
  static std::mutex lock;
  static std::unordered_set<std::string> seen;
  {
    // The lock covers only the key test and ends before Emit, so a sink may itself call LogOnce.
    std::lock_guard<std::mutex> guard(lock);
    if (!seen.insert(key).second) return;
  }
  va_list args;
  va_start(args, format);
  Emit(format, args);
  va_end(args);
}

}  // namespace ui
