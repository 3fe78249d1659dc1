#include "support/MessageBoxRecorder.h"

#include "platform/kernel/Thread.h"

namespace testing_support {

MessageBoxRecorder::MessageBoxRecorder() {
  previous_ = platform::SetMessageBoxHandler(
      [this](HWND owner, const char* text, const char* caption, UINT type) {
        return Show(owner, text, caption, type);
      });
}

MessageBoxRecorder::~MessageBoxRecorder() { platform::SetMessageBoxHandler(previous_); }

void MessageBoxRecorder::Answer(int button) {
  std::lock_guard<std::mutex> guard(lock_);
  answers_.push_back(button);
}

std::vector<RecordedBox> MessageBoxRecorder::Boxes() const {
  std::lock_guard<std::mutex> guard(lock_);
  return boxes_;
}

size_t MessageBoxRecorder::Count() const {
  std::lock_guard<std::mutex> guard(lock_);
  return boxes_.size();
}

void MessageBoxRecorder::Clear() {
  std::lock_guard<std::mutex> guard(lock_);
  boxes_.clear();
}

int MessageBoxRecorder::Show(HWND owner, const char* text, const char* caption, UINT type) {
  std::lock_guard<std::mutex> guard(lock_);
  boxes_.push_back({owner, caption ? caption : "", text ? text : "", type, GetCurrentThreadId()});
  if (answers_.empty()) return platform::DefaultMessageBoxAnswer(type);
  const int answer = answers_.front();
  answers_.pop_front();
  return answer;
}

}  // namespace testing_support
