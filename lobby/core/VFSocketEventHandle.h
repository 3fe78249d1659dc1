#pragma once
// VFSocketEventHandle: how a window receives the events and packages of one connection
// (the log-in dialog, the main window, a room view), and WM_NETEVENT, the window message
// that carries them to the UI thread.
//
// WM_NETEVENT is sent (never posted) by the tick thread to the connection's notify
// window: wParam = the command code, lParam = the payload. The payload lives only while
// the message is handled (the dispatcher recycles the package when the send returns);
// handlers copy what they keep and read it through VFPayload::OfPackage, which knows the
// received length.
//
// Threads: OnSocketEvent runs on the UI thread.

#include <cstdint>

#include "platform/user/UserTypes.h"

inline constexpr UINT WM_NETEVENT = WM_USER + 1000;
static_assert(WM_NETEVENT == 0x7E8, "WM_NETEVENT is message 0x7E8");

class VFSocketEventHandle {
 public:
  // The payload starts with the 16-bit code; the result is not used.
  virtual int OnSocketEvent(std::uint16_t code, std::uint8_t* payload) = 0;
  // No caller uses it; every handler answers 0.
  virtual int SpareEventHook(std::uintptr_t, std::uintptr_t) { return 0; }

 protected:
  ~VFSocketEventHandle() = default;
};
