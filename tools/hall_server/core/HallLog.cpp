/*
 * Puts each log line together as one string and hands it under one lock to the file, to standard
 * error or to the kept lines. The public logging methods only choose the word in front of the
 * text; Write does the rest. Count and WaitFor search the kept lines, so they find nothing unless
 * Keep was called before the lines were logged.
 */
#include "tools/hall_server/core/HallLog.h"

#include <cstdio>
#include <ctime>

#include "platform/kernel/Charset.h"

namespace demohall {

namespace {

std::string TimeOfDay() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(ms));
  return text;
}

}  // namespace

bool HallLog::OpenFile(const std::string& path) {
  std::lock_guard<std::mutex> guard(lock_);
  file_.open(path, std::ios::app);
  return file_.is_open();
}

void HallLog::Request(const std::string& area, std::uint64_t connection, int code, int sub, const std::string& what) {
  Write(area, connection, "REQ " + std::to_string(code) + "/" + std::to_string(sub) + " " + what);
}

void HallLog::Violation(const std::string& area, std::uint64_t connection, int code, int sub, const std::string& what) {
  Write(area, connection, "VIOLATION " + std::to_string(code) + "/" + std::to_string(sub) + " " + what);
}

void HallLog::Info(const std::string& area, std::uint64_t connection, const std::string& what) {
  Write(area, connection, "INFO " + what);
}

void HallLog::Write(const std::string& area, std::uint64_t connection, const std::string& body) {
  // Checked before any formatting, so a silent log costs no time stamp or GBK conversion.
  if (silent_ && !keep_ && !file_.is_open()) return;  // nobody reads the line
  std::string line = TimeOfDay() + " " + platform::GbkToUtf8(area);
  // Connection 0 stands for no connection: the hall's ready line is logged with 0 and has no "#"
  // part.
  if (connection) line.append(" #").append(std::to_string(connection));
  line.append(" ").append(platform::GbkToUtf8(body));
  {
    std::lock_guard<std::mutex> guard(lock_);
    // An open file takes the line even after Silence; standard error gets it only without a file
    // and without Silence.
    if (file_.is_open()) {
      file_ << line << '\n';
      file_.flush();
    } else if (!silent_) {
      std::fprintf(stderr, "%s\n", line.c_str());
    }
    if (keep_) lines_.push_back(line);
  }
  // Notified after the lock is released, so that a woken waiter can take it at once.
  if (keep_) changed_.notify_all();
}

std::vector<std::string> HallLog::Lines() const {
  std::lock_guard<std::mutex> guard(lock_);
  return lines_;
}

std::size_t HallLog::Count(const std::string& text) const {
  std::lock_guard<std::mutex> guard(lock_);
  std::size_t n = 0;
  // A line counts once, however often it holds the text.
  for (const std::string& line : lines_) n += line.find(text) != std::string::npos;
  return n;
}

bool HallLog::WaitFor(const std::string& text, std::size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock<std::mutex> guard(lock_);
  // The condition is also tested before the first wait, so lines kept earlier count and a count of
  // 0 returns at once.
  return changed_.wait_for(guard, limit, [&] {
    std::size_t n = 0;
    for (const std::string& line : lines_) n += line.find(text) != std::string::npos;
    return n >= count;
  });
}

}  // namespace demohall
