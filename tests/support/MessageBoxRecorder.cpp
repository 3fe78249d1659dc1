/*
 * Replaces the message box handler while the object lives, so that tests run without a dialog.
 * Each box is recorded with its calling thread and answered from a queue filled beforehand. One
 * lock guards both lists, as boxes may come from other threads.
 */
#include "support/MessageBoxRecorder.h"

#include "platform/kernel/Thread.h"

namespace testing_support {

MessageBoxRecorder::MessageBoxRecorder() : state_(std::make_shared<State>()) {
  // The handler shares ownership of the state and does not capture this, so the state lives as
  // long as the handler does.
  previous_ = platform::SetMessageBoxHandler(
      [state = state_](HWND owner, const char* text, const char* caption, UINT type) {
        std::lock_guard<std::mutex> guard(state->lock);
        state->boxes.push_back(
            {owner, caption ? caption : "", text ? text : "", type, GetCurrentThreadId()});
        // Without a queued answer, the default for the box type is returned.
        if (state->answers.empty()) return platform::DefaultMessageBoxAnswer(type);
        const int answer = state->answers.front();
        state->answers.pop_front();
        return answer;
      });
}

MessageBoxRecorder::~MessageBoxRecorder() { platform::SetMessageBoxHandler(previous_); }

void MessageBoxRecorder::Answer(int button) {
  std::lock_guard<std::mutex> guard(state_->lock);
  state_->answers.push_back(button);
}

std::vector<RecordedBox> MessageBoxRecorder::Boxes() const {
  std::lock_guard<std::mutex> guard(state_->lock);
  return state_->boxes;
}

size_t MessageBoxRecorder::Count() const {
  std::lock_guard<std::mutex> guard(state_->lock);
  return state_->boxes.size();
}

void MessageBoxRecorder::Clear() {
  std::lock_guard<std::mutex> guard(state_->lock);
  state_->boxes.clear();
}

}  // namespace testing_support
