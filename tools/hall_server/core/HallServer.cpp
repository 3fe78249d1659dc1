/*
 * Opens the listening servers, tells the world their ports and only then starts the loop. Start
 * works through one list, log-in server, hall, then rooms, and later finds the servers again by
 * their place in it. Stop takes things down in the other direction: servers, loop, then the server
 * objects.
 */
#include "tools/hall_server/core/HallServer.h"

#include "platform/net/DescriptorLimit.h"

namespace demohall {

HallServer::HallServer(const Scenario& scenario, HallLog& log)
    : log_(log), world_(std::make_unique<World>(scenario, log)), loop_(std::make_unique<EventLoop>(*world_)) {}

bool HallServer::Start(const HallPorts& ports, std::string* error) {
  // Two descriptors for every client on loopback, and many clients for the load tests.
  platform::RaiseDescriptorLimit(8192);
  const std::size_t rooms = world_->Rooms().size();
  struct Wanted {
    Area area;
    std::uint16_t port;
    std::string name;
  };
  std::vector<Wanted> wanted;
  wanted.push_back({Area{Area::kLogin, -1}, ports.any ? std::uint16_t(0) : ports.login, "log-in server"});
  wanted.push_back({Area{Area::kHall, -1}, ports.any ? std::uint16_t(0) : ports.hall, "hall"});
  for (std::size_t k = 0; k < rooms; ++k) {
    // Port 0 asks the system for a free port; firstRoom = 0 does so for the rooms alone.
    const auto port = ports.any || ports.firstRoom == 0 ? 0 : static_cast<std::uint16_t>(ports.firstRoom + k);
    // The sum is tested at full width because the cast above would wrap: with firstRoom 65535,
    // room 1 would come to 65536 and be cast to 0, a free port.
    if (!ports.any && ports.firstRoom != 0 && ports.firstRoom + k > 65535) {
      if (error) *error = "the room ports run past 65535";
      return false;
    }
    wanted.push_back({Area{Area::kRoom, static_cast<int>(k)}, static_cast<std::uint16_t>(port),
                      "game server of room " + world_->Rooms()[k].def->id});
  }
  for (const Wanted& w : wanted) {
    auto server = std::make_unique<DemoServer>(*loop_, w.area, ids_);
    const int result = server->Listen(w.port);
    if (result != 0) {
      if (error) {
        *error = "the " + w.name + " cannot listen on 127.0.0.1:" + std::to_string(w.port) + " (" +
                 (result == -2 ? "the port is taken" : "error " + std::to_string(result)) + ")";
      }
      // Drops the servers that already listen; the loop has not been started at this point.
      servers_.clear();
      return false;
    }
    servers_.push_back(std::move(server));
  }
  // Read back from the servers, since a wanted port of 0 is replaced by a real one.
  loginPort_ = servers_[0]->Port();
  hallPort_ = servers_[1]->Port();
  roomPorts_.clear();
  for (std::size_t k = 0; k < rooms; ++k) roomPorts_.push_back(servers_[2 + k]->Port());
  // Must come before the loop starts: a log-in reply carries the hall's port, which it takes from
  // the world.
  world_->SetPorts(hallPort_, roomPorts_);
  loop_->Start();
  log_.Info("hall", 0, ReadyLine());
  return true;
}

// Also run by the destructor, so after an explicit call it runs again with no servers left in the
// list.
void HallServer::Stop() {
  // The servers first: their closes are handed to the loop, which still runs.
  for (auto& server : servers_) server->Stop();
  if (loop_) loop_->Stop();
  servers_.clear();
}

std::string HallServer::ReadyLine() const {
  std::string line = "hall_server ready login=" + std::to_string(loginPort_) + " hall=" + std::to_string(hallPort_) + " rooms=";
  for (std::size_t k = 0; k < roomPorts_.size(); ++k) line.append(k ? "," : "").append(std::to_string(roomPorts_[k]));
  return line;
}

}  // namespace demohall
