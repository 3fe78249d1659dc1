#include "tools/hall_server/core/DemoServer.h"

#include <cstring>
#include <memory>

namespace demohall {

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

void DemoConnecter::SendChanged(std::uint64_t id, const void* data, std::size_t size, const FrameChange& change) {
  if (id != m_id.load()) return;
  sock::_PER_IO_CONTEXT* context = m_pDemo->PackageSendData(static_cast<const unsigned char*>(data), static_cast<int>(size));
  if (!context) return;
  auto* frame = reinterpret_cast<unsigned char*>(context->m_wsaBuf.buf);
  if (change.extraLength) {
    // The head's first four bytes: the length of what follows it.
    std::uint32_t length = 0;
    std::memcpy(&length, frame, sizeof length);
    length += change.extraLength;
    std::memcpy(frame, &length, sizeof length);
  }
  if (change.half) {
    context->m_nHeld /= 2;
    context->m_wsaBuf.len = static_cast<ULONG>(context->m_nHeld);
  }
  SendPackage(context);
  m_pDemo->UnPackageSendData(context);
}

void DemoConnecter::Drop(std::uint64_t id) {
  if (id == m_id.load()) Close(CECloseMode_Program);
}

DemoServer::DemoServer(EventLoop& loop, Area area, std::atomic<std::uint64_t>& ids)
    : loop_(loop), area_(area), ids_(ids) {}

unsigned long DemoServer::CreateConnecter(sock::CConnecter** out, unsigned long count) {
  for (unsigned long i = 0; i < count; ++i) out[i] = std::make_unique<DemoConnecter>(this).release();
  return count;
}

int DemoServer::Listen(std::uint16_t port) {
  // A demo's few clients need no pool the size of the machine's: a hall starts several
  // servers, and 2 x processors + 2 workers each came to hundreds of threads.
  SetWorkerCount(kWorkers);
  const int init = Init(kLayers);
  if (init != 0) return init;
  // Port 0: the system chooses one while binding, so nothing can take it in between.
  const int started = StartServer(port, INADDR_LOOPBACK);
  if (started == 0) port_ = GetPort();
  return started;
}

}  // namespace demohall
