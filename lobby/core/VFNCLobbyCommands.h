#pragma once
// The lobby's twelve network command classes (codes 4 to 23) and their registration.
// Each is a prototype in the process-wide command pool at the item of its code; its
// receive step hands the package to the notify window of the connector that received it
// (WM_NETEVENT, sent) and lets the dispatcher recycle it. The classes differ only in
// their code, their name and two spare handlers that nothing here calls.
//
// Threads: registered on the UI thread at start-up, before the tick thread runs;
// OnReceive on the tick thread.

#include <cstdint>

#include "framework/VFGSManager.h"
#include "framework/VFNCBase.h"
#include "lobby/core/LobbyWire.h"

// Sends WM_NETEVENT (code, payload) to the notify window of the live connector that
// received the package, and returns when the window has handled it.
void DeliverNetEventToWindow(std::uint16_t code, std::uint8_t* payload);

template <std::uint16_t Code, class Self>
class VFNCLobbyCommandT : public VField::VFNCBase {
 public:
  static constexpr std::uint16_t kCode = Code;

  using VField::VFNCBase::VFNCBase;

  std::uint8_t* CreatePacket(std::uint8_t* payload) override { return PreparePacket(payload, kCode); }
  VField::VFNCBase* Clone(VField::VFNCBase* source) override { return CloneAs<Self>(source); }
  int SpareHandler1(std::uintptr_t, std::uintptr_t, std::uintptr_t) override { return 1; }
  int ExecuteTask(VFNetDispatcher*, VField::VFCommandTaskNode*, int, std::uintptr_t) override { return 1; }
  // Sends WM_NETEVENT (code, payload) to the source connector's notify window and waits
  // for it; 2. A package whose connector is gone, or has no window, goes nowhere.
  int OnReceive(VFNetDispatcher* dispatcher, std::uint8_t* payload, int length) override {
    DeliverNetEventToWindow(kCode, payload);
    return kResultRecycle;
  }
  // n = 1: the object at the item of the class's code; any other n: at item n.
  virtual Self* CreateCommand(int n) { return AllocAt<Self>(n == 1 ? kCode : static_cast<unsigned>(n)); }
};

class VFNCLoginCmd : public VFNCLobbyCommandT<LobbyCode::kLogin, VFNCLoginCmd> {
 public:
  using VFNCLobbyCommandT::VFNCLobbyCommandT;
  const char* GetClassName() override { return "VFNCLoginCmd"; }
  int ExecuteTask(VFNetDispatcher* dispatcher, VField::VFCommandTaskNode* task, int flag,
                  std::uintptr_t argument) override;
};

class VFNCLobbyCmd : public VFNCLobbyCommandT<LobbyCode::kLobby, VFNCLobbyCmd> {
 public:
  using VFNCLobbyCommandT::VFNCLobbyCommandT;
  const char* GetClassName() override { return "VFNCLobbyCmd"; }
  // Writes 5/0 into the 38-byte buffer and sends it on the log-in connection.
  int SpareHandler1(std::uintptr_t a, std::uintptr_t buffer, std::uintptr_t b) override;
};

class VFNCSocketEvent : public VFNCLobbyCommandT<LobbyCode::kSocketEvent, VFNCSocketEvent> {
 public:
  using VFNCLobbyCommandT::VFNCLobbyCommandT;
  const char* GetClassName() override { return "VFNCSocketEvent"; }
};

class VFNCHallNodeInfo : public VFNCLobbyCommandT<LobbyCode::kHallNodeInfo, VFNCHallNodeInfo> {
 public:
  using VFNCLobbyCommandT::VFNCLobbyCommandT;
  const char* GetClassName() override { return "VFNCHallNodeInfo"; }
};

class VFNCUserInfo : public VFNCLobbyCommandT<LobbyCode::kUserInfo, VFNCUserInfo> {
 public:
  using VFNCLobbyCommandT::VFNCLobbyCommandT;
  const char* GetClassName() override { return "VFNCUserInfo"; }
};

class VFNCMoneyInfo : public VFNCLobbyCommandT<LobbyCode::kMoneyInfo, VFNCMoneyInfo> {
 public:
  using VFNCLobbyCommandT::VFNCLobbyCommandT;
  const char* GetClassName() override { return "VFNCMoneyInfo"; }
};

class VFNCPlayerGameInfo : public VFNCLobbyCommandT<LobbyCode::kPlayerGameInfo, VFNCPlayerGameInfo> {
 public:
  using VFNCLobbyCommandT::VFNCLobbyCommandT;
  const char* GetClassName() override { return "VFNCPlayerGameInfo"; }
};

class VFNCGameRoomCnt : public VFNCLobbyCommandT<LobbyCode::kGameRoomCnt, VFNCGameRoomCnt> {
 public:
  using VFNCLobbyCommandT::VFNCLobbyCommandT;
  const char* GetClassName() override { return "VFNCGameRoomCnt"; }
};

class VFNCGameRoomCntClose : public VFNCLobbyCommandT<LobbyCode::kGameRoomCntClose, VFNCGameRoomCntClose> {
 public:
  using VFNCLobbyCommandT::VFNCLobbyCommandT;
  const char* GetClassName() override { return "VFNCGameRoomCntClose"; }
};

class VFNCGameTableCnt : public VFNCLobbyCommandT<LobbyCode::kGameTableCnt, VFNCGameTableCnt> {
 public:
  using VFNCLobbyCommandT::VFNCLobbyCommandT;
  const char* GetClassName() override { return "VFNCGameTableCnt"; }
};

class VFNCGameTableCntClose : public VFNCLobbyCommandT<LobbyCode::kGameTableCntClose, VFNCGameTableCntClose> {
 public:
  using VFNCLobbyCommandT::VFNCLobbyCommandT;
  const char* GetClassName() override { return "VFNCGameTableCntClose"; }
};

class VFNCChat : public VFNCLobbyCommandT<LobbyCode::kChat, VFNCChat> {
 public:
  using VFNCLobbyCommandT::VFNCLobbyCommandT;
  const char* GetClassName() override { return "VFNCChat"; }
};

// Places the twelve prototypes at their codes' items, in the registration order, and
// enters each in the manager's command tree under its registration name (code 21's is
// "VFNCGameTableCnd").
void RegisterLobbyCommands(VField::VFGSManager::CommandTree& tree);
// The registration name of a lobby code, or null for a code without a lobby class.
const char* LobbyCommandRegistrationName(std::uint16_t code);
