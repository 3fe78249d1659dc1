// Display settings: the current mode is the screen at 32 bits per pixel; tests may give
// a mode list and the answer to a change.

#include <cstring>
#include <mutex>
#include <vector>

#include "platform/user/DisplayBackend.h"
#include "platform/user/Internal.h"

using namespace platform::user;

namespace {

// Shared by the two API calls and the test hooks; each of them takes lock before touching a field.
// An empty modes list means the screen's own mode is the single one on offer.
struct DisplayState {
  std::mutex lock;
  std::vector<DEVMODEA> modes;
  bool overrideResult = false;
  LONG result = DISP_CHANGE_SUCCESSFUL;
  std::vector<DEVMODEA> requests;
};

// Created on first use and never deleted, so calls made during static destruction still find it.
DisplayState& State() {
  static auto* state = new DisplayState;
  return *state;
}

DEVMODEA CurrentMode() {
  DEVMODEA m{};
  std::strcpy(reinterpret_cast<char*>(m.dmDeviceName), "DISPLAY");
  m.dmSize = sizeof(DEVMODEA);
  m.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY | DM_DISPLAYFLAGS;
  const SIZE s = WM().Backend().ScreenSize();
  m.dmBitsPerPel = 32;
  m.dmPelsWidth = static_cast<DWORD>(s.cx);
  m.dmPelsHeight = static_cast<DWORD>(s.cy);
  m.dmDisplayFrequency = 60;
  return m;
}

}  // namespace

BOOL EnumDisplaySettingsA(const char*, DWORD mode, DEVMODEA* devMode) {
  if (!devMode) return FALSE;
  DisplayState& st = State();
  std::lock_guard<std::mutex> guard(st.lock);
  if (mode == ENUM_CURRENT_SETTINGS || mode == ENUM_REGISTRY_SETTINGS) {
    *devMode = CurrentMode();
    return TRUE;
  }
  // Without a list, index 0 yields the current mode and index 1 already ends the enumeration.
  if (st.modes.empty()) {
    if (mode != 0) return FALSE;
    *devMode = CurrentMode();
    return TRUE;
  }
  if (mode >= st.modes.size()) return FALSE;
  *devMode = st.modes[mode];
  return TRUE;
}

LONG ChangeDisplaySettingsA(DEVMODEA* devMode, DWORD) {
  DisplayState& st = State();
  std::lock_guard<std::mutex> guard(st.lock);
  // Recorded before the answer is chosen, so refused requests are kept too; a null request is
  // stored as a zeroed DEVMODEA.
  st.requests.push_back(devMode ? *devMode : DEVMODEA{});
  if (st.overrideResult) return st.result;
  if (!devMode) return DISP_CHANGE_SUCCESSFUL;  // back to the registry mode: nothing changed
  const DEVMODEA now = CurrentMode();
  // A field counts only if its dmFields bit is set. On a 1280x1024 screen, a request with just
  // DM_PELSWIDTH and width 1280 succeeds, while width 800 gives DISP_CHANGE_BADMODE. The frequency
  // is not compared.
  const bool same = (!(devMode->dmFields & DM_BITSPERPEL) || devMode->dmBitsPerPel == now.dmBitsPerPel) &&
                    (!(devMode->dmFields & DM_PELSWIDTH) || devMode->dmPelsWidth == now.dmPelsWidth) &&
                    (!(devMode->dmFields & DM_PELSHEIGHT) || devMode->dmPelsHeight == now.dmPelsHeight);
  return same ? DISP_CHANGE_SUCCESSFUL : DISP_CHANGE_BADMODE;
}

namespace platform {

void SetDisplayModesForTests(const DEVMODEA* modes, int count) {
  DisplayState& st = State();
  std::lock_guard<std::mutex> guard(st.lock);
  // A null pointer or a count of zero or less gives an empty range, which brings back the
  // single-mode behaviour.
  st.modes.assign(modes, modes + (modes && count > 0 ? count : 0));
  st.requests.clear();
}

void SetDisplayChangeResultForTests(bool enabled, LONG result) {
  DisplayState& st = State();
  std::lock_guard<std::mutex> guard(st.lock);
  st.overrideResult = enabled;
  st.result = result;
}

int DisplayChangeRequestsForTests(DEVMODEA* out, int capacity) {
  DisplayState& st = State();
  std::lock_guard<std::mutex> guard(st.lock);
  const int n = static_cast<int>(st.requests.size());
  // Copies at most capacity entries but returns the full count, so a caller can pass null first to
  // learn the size.
  for (int i = 0; i < n && i < capacity && out; ++i) out[i] = st.requests[i];
  return n;
}

}  // namespace platform
