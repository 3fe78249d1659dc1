#include "tools/hall_server/core/DemoServer.h"

#include <memory>

namespace demohall {

namespace {

// A loopback port that was free a moment ago.
std::uint16_t FreePort() {
  const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof address;
  const bool ok = bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                  getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0;
  closesocket(s);
  return ok ? ntohs(address.sin_port) : 0;
}

}  // namespace

DemoConnecter::DemoConnecter(DemoServer* server) : sock::CConnecter(server), m_pDemo(server) {}

void DemoConnecter::Construct() { m_id.store(m_pDemo->NextId()); }

int DemoConnecter::OnParsing(const unsigned char* data, int length, unsigned int) {
  m_pDemo->Loop().Data(this, m_id.load(), m_pDemo->GetArea(), data, length);
  return length;
}

int DemoConnecter::OnClose(CECloseMode) {
  m_pDemo->Loop().Closed(m_id.load());
  return 0;
}

void DemoConnecter::Send(std::uint64_t id, const void* data, std::size_t size) {
  if (id != m_id.load()) return;
  SendData(static_cast<const unsigned char*>(data), static_cast<int>(size), 0);
}

DemoServer::DemoServer(EventLoop& loop, Area area, std::atomic<std::uint64_t>& ids)
    : loop_(loop), area_(area), ids_(ids) {}

unsigned long DemoServer::CreateConnecter(sock::CConnecter** out, unsigned long count) {
  for (unsigned long i = 0; i < count; ++i) out[i] = std::make_unique<DemoConnecter>(this).release();
  return count;
}

int DemoServer::Listen(std::uint16_t port) {
  const int init = Init(kLayers);
  if (init != 0) return init;
  if (port != 0) {
    const int started = StartServer(port, INADDR_LOOPBACK);
    if (started == 0) port_ = port;
    return started;
  }
  // Another program may take the free port before the bind: try a few.
  int started = -2;
  for (int attempt = 0; attempt < 20 && started == -2; ++attempt) {
    const std::uint16_t candidate = FreePort();
    if (candidate == 0) continue;
    started = StartServer(candidate, INADDR_LOOPBACK);
    if (started == 0) port_ = candidate;
  }
  return started;
}

}  // namespace demohall
