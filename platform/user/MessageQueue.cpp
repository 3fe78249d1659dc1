/*
 * Keeps the wake bits of a queue and the wait mask of its owner under the kernel's wait lock, so a
 * wake and a change of the mask cannot cross each other.
 */
#include "platform/user/MessageQueue.h"

namespace platform::user {

MessageQueue::MessageQueue(DWORD threadId) : threadId_(threadId) {}

MessageQueue::~MessageQueue() = default;

bool MessageQueue::IsSignaled() const { return (bits_.load(std::memory_order_relaxed) & mask_) != 0; }

void MessageQueue::Wake(DWORD bits) {
  WaitLockGuard guard;
  // fetch_or returns the bits from before the change, so the new ones are ORed in again for the
  // mask test.
  const DWORD now = bits_.fetch_or(bits, std::memory_order_release) | bits;
  if (now & mask_) NotifyStateChanged(this);
}

void MessageQueue::ClearBits(DWORD bits) {
  WaitLockGuard guard;
  bits_.fetch_and(~bits, std::memory_order_relaxed);
}

void MessageQueue::SetWaitMask(DWORD mask, bool waiting) {
  WaitLockGuard guard;
  mask_ = mask;
  waiting_ = waiting;
}

bool MessageQueue::IsIdle() const {
  WaitLockGuard guard;
  return waiting_ && (bits_.load(std::memory_order_relaxed) & mask_) == 0;
}

QueueRef::QueueRef(MessageQueue* queue) : queue_(queue) {
  if (queue_) queue_->AddRef();
}

QueueRef& QueueRef::operator=(const QueueRef& other) {
  // The new queue is counted before the old one is released, so self-assignment cannot drop the
  // last reference.
  QueueRef copy(other);
  std::swap(queue_, copy.queue_);
  return *this;
}

QueueRef::~QueueRef() {
  if (queue_) ReleaseObject(queue_);
}

}  // namespace platform::user
