/*
 * Runs the World on a single thread fed by a queue. Data and Closed append events under lock_; Run
 * takes them from the front and releases the lock while the World works, so producers can go on
 * queueing. With the queue empty it fires the timers, then sleeps until the next deadline or a
 * wake-up.
 */
#include "tools/hall_server/core/EventLoop.h"

namespace demohall {

void EventLoop::Start() {
  std::lock_guard<std::mutex> guard(lock_);
  if (running_ || stopping_) return;
  running_ = true;
  thread_ = std::thread([this] { Run(); });
  // Set while lock_ is still held; Run begins by taking that lock, so no event is handled before
  // Closed can recognise the loop thread.
  loopId_ = thread_.get_id();
}

void EventLoop::Stop() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (!running_) {
      stopping_ = true;
      return;
    }
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void EventLoop::Data(Link* link, std::uint64_t id, Area area, const unsigned char* data, int size) {
  Event event;
  event.link = link;
  event.id = id;
  event.area = area;
  event.bytes.assign(data, data + size);
  bool wake;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (stopping_) return;
    queue_.push_back(std::move(event));
    wake = idle_;
  }
  if (wake) wake_.notify_one();
}

void EventLoop::Closed(std::uint64_t id) {
  std::unique_lock<std::mutex> guard(lock_);
  Event event;
  event.close = true;
  event.id = id;
  if (std::this_thread::get_id() == loopId_) {
    world_.MarkDead(id);
    queue_.push_back(std::move(event));
    return;
  }
  if (!running_) {  // no world thread to wait for: the event waits for Start, if it comes
    if (!stopping_) queue_.push_back(std::move(event));
    return;
  }
  bool done = false;
  event.done = &done;
  queue_.push_back(std::move(event));
  if (idle_) wake_.notify_one();
  handled_.wait(guard, [&] { return done; });
}

void EventLoop::Run() {
  std::unique_lock<std::mutex> guard(lock_);
  for (;;) {
    while (!queue_.empty()) {
      Event event = std::move(queue_.front());
      queue_.pop_front();
      guard.unlock();
      if (event.close) world_.OnClosed(event.id);
      else world_.OnData(event.link, event.id, event.area, event.bytes.data(), event.bytes.size());
      guard.lock();
      if (event.done) {
        *event.done = true;
        handled_.notify_all();
      }
    }
    if (stopping_) break;
    guard.unlock();
    const auto now = Clock::now();
    world_.OnTimer(now);
    const auto deadline = world_.NextDeadline();
    guard.lock();
    // Events queued while the timers ran found idle_ false and sent no wake-up, so waiting without
    // this second look could leave them lying until the next deadline. A stop in that gap would be
    // missed likewise.
    if (!queue_.empty() || stopping_) continue;
    idle_ = true;
    if (deadline) wake_.wait_until(guard, *deadline);
    else wake_.wait(guard);
    idle_ = false;
  }
  running_ = false;
}

}  // namespace demohall
