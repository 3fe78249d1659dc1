#pragma once
// The hall's loop thread: the servers' workers hand every received message and every
// closed connection to it, and it runs them through the World one at a time, in arrival
// order, with the World's game timers in between.
//
// A close waits until the World has let go of the connection, so that the connecter
// cannot serve a new connection while the World still sends to the old one. A close that
// happens on the loop thread itself (a send that fails) marks the connection dead at once
// and is handled after the message in hand.
//
// Threads: Data and Closed from any thread; Start and Stop from the owner's thread.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "tools/hall_server/core/World.h"

namespace demohall {

class EventLoop {
 public:
  explicit EventLoop(World& world) : world_(world) {}
  ~EventLoop() { Stop(); }
  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;

  void Start();
  // Handles what is queued, then ends the thread; later events are dropped.
  void Stop();

  void Data(Link* link, std::uint64_t id, Area area, const unsigned char* data, int size);
  void Closed(std::uint64_t id);

 private:
  struct Event {
    bool close = false;
    Link* link = nullptr;
    std::uint64_t id = 0;
    Area area;
    Bytes bytes;
    bool* done = nullptr;  // a waiting close
  };

  void Run();

  World& world_;
  std::mutex lock_;
  std::condition_variable wake_;
  std::condition_variable handled_;
  std::deque<Event> queue_;
  bool running_ = false;
  bool stopping_ = false;
  bool idle_ = false;  // the loop waits for events: only then does a new one wake it
  std::thread thread_;
  std::thread::id loopId_;
};

}  // namespace demohall
