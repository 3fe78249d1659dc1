#pragma once
// The demo hall as a whole: the log-in server, the hall server and one game server per
// room of the scenario, all on 127.0.0.1, with the loop that serves them. The default
// ports are those the installation's config.ini names: 17000 for the log-in server, 17001
// for the hall and 17100, 17101, ... for the rooms in the order of the game tree.
//
// Threads: Start and Stop on the owner's thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/hall_server/core/DemoServer.h"
#include "tools/hall_server/core/EventLoop.h"
#include "tools/hall_server/core/HallLog.h"
#include "tools/hall_server/core/World.h"

namespace demohall {

struct HallPorts {
  std::uint16_t login = 17000;
  std::uint16_t hall = 17001;
  std::uint16_t firstRoom = 17100;  // room k listens on firstRoom + k
  bool any = false;  // every server on a free port

  static HallPorts Any() {
    HallPorts ports;
    ports.any = true;
    return ports;
  }
};

class HallServer {
 public:
  HallServer(const Scenario& scenario, HallLog& log);
  ~HallServer() { Stop(); }
  HallServer(const HallServer&) = delete;
  HallServer& operator=(const HallServer&) = delete;

  // False with a reason when a server cannot listen; nothing is left running then.
  bool Start(const HallPorts& ports, std::string* error);
  void Stop();

  std::uint16_t LoginPort() const { return loginPort_; }
  std::uint16_t HallPort() const { return hallPort_; }
  const std::vector<std::uint16_t>& RoomPorts() const { return roomPorts_; }
  // "hall_server ready login=17000 hall=17001 rooms=17100,17101": the line that tells
  // programs and tests where the hall listens.
  std::string ReadyLine() const;

 private:
  HallLog& log_;
  std::unique_ptr<World> world_;
  std::unique_ptr<EventLoop> loop_;
  std::atomic<std::uint64_t> ids_{0};
  std::vector<std::unique_ptr<DemoServer>> servers_;
  std::uint16_t loginPort_ = 0;
  std::uint16_t hallPort_ = 0;
  std::vector<std::uint16_t> roomPorts_;
};

}  // namespace demohall
