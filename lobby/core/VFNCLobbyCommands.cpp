/*
 * One constant table drives both registration and name look-up, so a command's code, name and
 * factory stay together in one row. Registration makes the prototypes and files them by name. A
 * received package later passes through its class's OnReceive to DeliverNetEventToWindow, which
 * goes from payload to package to window and blocks until that window has answered.
 */
#include "lobby/core/VFNCLobbyCommands.h"

#include "framework/VFRNetBuffer.h"
#include "lobby/core/VFCliConnector.h"
#include "lobby/core/VFCliManager.h"
#include "lobby/core/VFSocketEventHandle.h"
#include "platform/user/User.h"

namespace {

// The size of the enter-hall request the lobby command's spare handler sends.
constexpr int kEnterHallRequestSize = 38;

struct Registration {
  std::uint16_t code;
  const char* name;
  VField::VFNCBase* (*make)();
};

// Gives every class a factory of the same plain function type, so the table can hold them side by
// side.
template <class C>
VField::VFNCBase* Make() {
  return VField::VFNCBase::AllocAt<C>(C::kCode);
}

// In the order of registration. Code 21 is registered under a name its class does not
// report; lookups by "VFNCGameTableCnt" find nothing.
constexpr Registration kRegistrations[] = {
    {LobbyCode::kLogin, "VFNCLoginCmd", &Make<VFNCLoginCmd>},
    {LobbyCode::kLobby, "VFNCLobbyCmd", &Make<VFNCLobbyCmd>},
    {LobbyCode::kHallNodeInfo, "VFNCHallNodeInfo", &Make<VFNCHallNodeInfo>},
    {LobbyCode::kGameRoomCnt, "VFNCGameRoomCnt", &Make<VFNCGameRoomCnt>},
    {LobbyCode::kGameRoomCntClose, "VFNCGameRoomCntClose", &Make<VFNCGameRoomCntClose>},
    {LobbyCode::kGameTableCnt, "VFNCGameTableCnd", &Make<VFNCGameTableCnt>},
    {LobbyCode::kGameTableCntClose, "VFNCGameTableCntClose", &Make<VFNCGameTableCntClose>},
    {LobbyCode::kPlayerGameInfo, "VFNCPlayerGameInfo", &Make<VFNCPlayerGameInfo>},
    {LobbyCode::kSocketEvent, "VFNCSocketEvent", &Make<VFNCSocketEvent>},
    {LobbyCode::kChat, "VFNCChat", &Make<VFNCChat>},
    {LobbyCode::kUserInfo, "VFNCUserInfo", &Make<VFNCUserInfo>},
    {LobbyCode::kMoneyInfo, "VFNCMoneyInfo", &Make<VFNCMoneyInfo>},
};

}  // namespace

void DeliverNetEventToWindow(std::uint16_t code, std::uint8_t* payload) {
  const VField::VFRNetBuffer* package = VField::VFRNetBuffer::FromPayload(payload);
  if (!package) return;
  // Sent, not posted: OnReceive returns the package for recycling right afterwards, so the window
  // must finish with the payload, or copy it, before this call returns.
  if (HWND window = VFCliConnector::NotifyWindowOf(package))
    SendMessageA(window, WM_NETEVENT, code, reinterpret_cast<LPARAM>(payload));
}

int VFNCLoginCmd::ExecuteTask(VFNetDispatcher*, VField::VFCommandTaskNode*, int, std::uintptr_t) {
  VFCliManager::GetInstance();
  return 1;
}

// The caller's buffer must hold at least 38 bytes: three are written here, the other 35 go out as
// the caller filled them. The result is 1 even when nothing is sent.
int VFNCLobbyCmd::SpareHandler1(std::uintptr_t, std::uintptr_t buffer, std::uintptr_t) {
  auto* bytes = reinterpret_cast<std::uint8_t*>(buffer);
  VFCliConnector* login = VFCliManager::GetInstance()->GetLoginConnector();
  if (!bytes || !login) return 1;
  bytes[0] = static_cast<std::uint8_t>(LobbyCode::kLobby);
  bytes[1] = 0;
  bytes[2] = 0;
  login->SendData(bytes, kEnterHallRequestSize, 0);
  return 1;
}

void RegisterLobbyCommands(VField::VFGSManager::CommandTree& tree) {
  for (const Registration& entry : kRegistrations) tree.Insert(entry.make(), MTS::_String(entry.name));
}

// Compares codes row by row; for 21 it gives "VFNCGameTableCnd", which differs from that class's
// GetClassName.
const char* LobbyCommandRegistrationName(std::uint16_t code) {
  for (const Registration& entry : kRegistrations)
    if (entry.code == code) return entry.name;
  return nullptr;
}
