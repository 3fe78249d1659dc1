#pragma once
// One listening server of the demo hall (the log-in server, the hall or a game server) on
// the socket library's completion-port server, with the handshake and time layers. Its
// connecters hand what they receive to the hall's loop; each connection is numbered, and
// a number is never used twice, so the hall never sends on a connecter that has moved on
// to another connection.
//
// Threads: Listen and Stop on the owner's thread; the connecters' hooks on the server's
// workers; Send from the loop thread.

#include <atomic>
#include <cstdint>

#include "socket/IOCPBase.h"
#include "tools/hall_server/core/EventLoop.h"

namespace demohall {

class DemoServer;

class DemoConnecter : public sock::CConnecter, public Link {
 public:
  DemoConnecter(DemoServer* server);

  void Construct() override;
  int OnParsing(const unsigned char* data, int length, unsigned int user) override;
  int OnClose(CECloseMode mode) override;
  void Send(std::uint64_t id, const void* data, std::size_t size) override;
  void SendChanged(std::uint64_t id, const void* data, std::size_t size, const FrameChange& change) override;
  void Drop(std::uint64_t id) override;

 private:
  DemoServer* m_pDemo;
  std::atomic<std::uint64_t> m_id{0};
};

class DemoServer : public sock::IOCPBase {
 public:
  // Handshake and time synchronisation.
  static constexpr unsigned long kLayers = 1 | 8;
  // Worker threads per server: they only cut frames and hand them to the event loop.
  static constexpr int kWorkers = 2;

  DemoServer(EventLoop& loop, Area area, std::atomic<std::uint64_t>& ids);
  ~DemoServer() override { StopServer(); }

  unsigned long CreateConnecter(sock::CConnecter** out, unsigned long count) override;

  // Listens on 127.0.0.1:port with kWorkers workers; port 0 takes a free port (Port tells
  // which). 0 or the failure of Init or StartServer.
  int Listen(std::uint16_t port);
  std::uint16_t Port() const { return port_; }
  void Stop() { StopServer(); }

  EventLoop& Loop() { return loop_; }
  const Area& GetArea() const { return area_; }
  std::uint64_t NextId() { return ++ids_; }

 private:
  EventLoop& loop_;
  Area area_;
  std::atomic<std::uint64_t>& ids_;
  std::uint16_t port_ = 0;
};

}  // namespace demohall
