#pragma once
// VFGMTNID: the command object of code 3, remote administration from an operator's tool:
// the say command (a chat message to everyone or to one object), remote log watching,
// forwarding, and reading, changing and saving configuration variables.
//
// Every package of code 3 is consumed (OnReceive answers 2). The say command always runs;
// watch, forward and variable requests are acted on only while the runtime manager allows
// remote administration (off by default), since they let any connected peer read the log
// and read or change any variable. Variable requests run on the thread that owns the
// typed-variable system (VFGSManager::RunOnTypeSystemThread). Texts are read only as far
// as the package's received length.
//
// Threads: the tick thread (OnReceive); the parsers are plain functions.

#include <cstdint>

#include "base/String.h"
#include "framework/GSGlobalID.h"
#include "framework/VFNCBase.h"

namespace VField {
class VFGSManager;
}

class VFGMTNID : public VField::VFNCBase {
 public:
  static constexpr std::uint16_t kCode = 3;

  struct SayOptions {
    VField::GSGlobalID target;  // none: everyone
    unsigned number = 60;
    MTS::_String message;
  };
  struct WatchOptions {
    VField::GSGlobalID target;  // none: this process
    MTS::_String filter;
  };
  struct NameValue {
    MTS::_String name;
    MTS::_String value;
  };

  using VField::VFNCBase::VFNCBase;

  std::uint8_t* CreatePacket(std::uint8_t* payload) override { return PreparePacket(payload, kCode); }
  VField::VFNCBase* Clone(VField::VFNCBase* source) override { return CloneAs<VFGMTNID>(source); }
  const char* GetClassName() override { return "VFGMTNID"; }
  int SpareHandler1(std::uintptr_t, std::uintptr_t, std::uintptr_t) override { return 1; }
  int ExecuteTask(VFNetDispatcher*, VField::VFCommandTaskNode*, int, std::uintptr_t) override { return 1; }
  int OnReceive(VFNetDispatcher* dispatcher, std::uint8_t* payload, int length) override;
  virtual VField::VFNCBase* CreateObject(std::uint16_t index);
  using VField::VFNCBase::CreateObject;

  static void Say(VField::VFGSManager* manager, VField::VFPureDevice* source, std::uint8_t* payload, int length);
  static void Watch(VField::VFGSManager* manager, VField::VFPureDevice* source, std::uint8_t* payload, int length);
  static void Variables(VField::VFGSManager* manager, VField::VFPureDevice* source, std::uint8_t* payload,
                        int length);

  static SayOptions ParseSayOptions(const MTS::_String& text);
  static WatchOptions ParseWatchOptions(const MTS::_String& text);
  static NameValue SplitNameValue(const MTS::_String& text);
};
