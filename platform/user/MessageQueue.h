#pragma once
// The message queue of one thread: posted messages, messages sent from other threads,
// raw input waiting to be turned into mouse and key messages, timers, the quit flag.
//
// Threads: the lists are guarded by the window manager's lock and may be filled from any
// thread; only the owning thread takes messages out. The wake bits live under the kernel's
// wait lock, so the queue is a waitable kernel object: its owner waits on it (together
// with other handles in MsgWaitForMultipleObjects) until a bit of its wait mask is set.
// A thread clears the bits before it looks at the lists and waits only when it found
// nothing, so an arrival between the two is never lost. The bits can also be read without
// the lock (HasBits), so a thread that expects an answer soon watches for it a little
// while before it sleeps.

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/Sync.h"
#include "platform/user/UserTypes.h"

namespace platform::user {

// Wake bit of a reply to a message this thread sent (internal, outside the QS_ values).
inline constexpr DWORD kWakeReply = 0x00008000;

class MessageQueue;

// Reference holder for queues (they are kernel objects with their own count).
class QueueRef {
 public:
  QueueRef() = default;
  explicit QueueRef(MessageQueue* queue);
  QueueRef(const QueueRef& other) : QueueRef(other.queue_) {}
  QueueRef& operator=(const QueueRef& other);
  ~QueueRef();
  MessageQueue* get() const { return queue_; }
  MessageQueue* operator->() const { return queue_; }
  explicit operator bool() const { return queue_ != nullptr; }

 private:
  MessageQueue* queue_ = nullptr;
};

// A message sent synchronously from one thread to a window of another.
struct SentMessage {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  LRESULT result = 0;
  bool done = false;       // guarded by the window manager's lock
  QueueRef sender;
};

// Raw input before it is routed to a window (see InputRouter).
struct InputEvent {
  enum class Kind { MouseMove, MouseButton, MouseWheel, Key, Char };
  Kind kind = Kind::MouseMove;
  POINT pt{};         // screen
  int button = 0;     // VK_LBUTTON, VK_RBUTTON, VK_MBUTTON
  bool down = false;  // buttons and keys
  int wheel = 0;      // multiples of WHEEL_DELTA
  int vk = 0;
  bool textSeparate = false;  // the key's character arrives as its own Char event
  WORD chr = 0;               // Char: a byte, or lead << 8 | trail of a GBK character
  WORD mk = 0;                // MK_* flags at the time of the event
  DWORD time = 0;
};

struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  std::int64_t periodNs = 0;
  std::int64_t dueNs = 0;
  TIMERPROC proc = nullptr;
};

class MessageQueue final : public KernelObject {
 public:
  explicit MessageQueue(DWORD threadId);
  ~MessageQueue() override;

  DWORD ThreadId() const { return threadId_; }
  HANDLE Handle() const { return handle_; }
  void SetHandle(HANDLE handle) { handle_ = handle; }

  // ---- wait side (kernel wait lock) ----
  bool IsSignaled() const override;
  void Wake(DWORD bits);
  void ClearBits(DWORD bits);
  void SetWaitMask(DWORD mask, bool waiting);
  // The owner waits for messages and nothing of its mask is pending.
  bool IsIdle() const;
  // Any of the bits set now; without the lock.
  bool HasBits(DWORD bits) const { return (bits_.load(std::memory_order_acquire) & bits) != 0; }

  // ---- lists (window manager lock) ----
  std::deque<MSG> posted;
  std::deque<InputEvent> input;
  std::deque<MSG> cooked;  // input already turned into messages, not yet taken
  std::deque<std::shared_ptr<SentMessage>> sent;
  std::vector<Timer> timers;
  bool quit = false;
  int quitCode = 0;
  bool alive = true;
  BYTE keyState[256] = {};  // GetKeyState: as of the last input message taken
  MSG lastMessage{};        // GetMessageTime / GetMessagePos
  int sendDepth = 0;        // nesting of sent messages being handled (InSendMessage)

 private:
  DWORD threadId_;
  HANDLE handle_ = nullptr;
  std::atomic<DWORD> bits_{0};  // changed under the wait lock
  DWORD mask_ = 0;
  bool waiting_ = false;
};


}  // namespace platform::user
