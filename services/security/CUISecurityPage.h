#pragma once
// CUISecurityPage: the account security page of the main window. The user locks the
// account to this computer (the first network adapter's address goes to the hall with
// 5/22) or releases the lock; the hall's answer 5/23 sets the lock state in the game
// manager, and the page shows the state: "锁定状态" and the release control "未锁定" while
// locked, "未锁定状态" and the lock control "锁定" while not.
//
// Threads: the UI thread.

#include <cstdint>

#include "lobby/core/CUIGameWnd.h"
#include "lobby/core/LobbyWire.h"

#pragma pack(push, 1)
// 5/22: lock (1) or release (0), with the adapter address as text.
struct VFAccountLockReq {
  LobbyRequestHead head;
  std::uint8_t lock = 0;
  char address[16] = {};
};
#pragma pack(pop)
static_assert(sizeof(VFAccountLockReq) == 31 && offsetof(VFAccountLockReq, address) == 15, "5/22 layout");

namespace SecuritySub {
inline constexpr std::uint8_t kLock = 22;
inline constexpr std::uint8_t kLockReply = 23;
}  // namespace SecuritySub

class CUISecurityPage : public CUIGameWnd {
 public:
  CUISecurityPage() = default;
  ~CUISecurityPage() override;

  static MTS::_String StaticClassName() { return MTS::_String("CUISecurityPage"); }
  MTS::_String GetClassName() const override { return StaticClassName(); }

  void Refresh();
  void SendLock(bool lock);
  // The request 5/22 for the adapter text (a text longer than the field is cut, always
  // terminated).
  static VFAccountLockReq MakeLockRequest(const LobbyRequestHead& head, bool lock, const MTS::_String& address);
};
