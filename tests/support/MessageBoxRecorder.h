#pragma once
// Records every message box shown while it is installed and answers from a script.
// Thread-safe: boxes may come from any thread, also while the recorder goes away (the
// handler keeps the recorded state alive).

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/kernel/MessageBox.h"

namespace testing_support {

struct RecordedBox {
  HWND owner;
  std::string caption;  // GBK, as passed
  std::string text;     // GBK, as passed
  UINT type;
  DWORD threadId;
};

class MessageBoxRecorder {
 public:
  MessageBoxRecorder();   // installs itself
  ~MessageBoxRecorder();  // restores the previous implementation
  MessageBoxRecorder(const MessageBoxRecorder&) = delete;
  MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

  // Answers for the next boxes, in order; when none is left the box's default button answers.
  void Answer(int button);
  std::vector<RecordedBox> Boxes() const;
  size_t Count() const;
  void Clear();

 private:
  struct State {
    std::mutex lock;
    std::vector<RecordedBox> boxes;
    std::deque<int> answers;
  };
  std::shared_ptr<State> state_;
  platform::MessageBoxHandler previous_;
};

}  // namespace testing_support
