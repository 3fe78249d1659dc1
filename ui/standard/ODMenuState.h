#pragma once
// What ODMenu's own files share: the class-wide state and a few helpers. Not for users of
// the class (ODMenu.h is).
//
// Threads: the UI thread.

#include <utility>
#include <vector>

#include "platform/app/CFont.h"
#include "platform/app/CImageList.h"

namespace odmenu {

struct ClassState {
  int xpThemedMode = 1;  // the look on Windows XP with a theme
  int otherMode = 0;     // the look everywhere else
  bool xpExtras = true;  // 7 pixels of spacing and three images per command in the XP look
  bool highlightDisabledClassic = true;
  bool highlightDisabledXp = false;
  CImageList shared;            // item images by command, created on first use
  std::vector<UINT> commands;   // the command of each shared image
  std::vector<HMENU> handles;   // submenus of all menus
  int menus = 0;                // ODMenu objects alive; the shared images go with the last
};

ClassState& State();
// The Windows version code, found once.
int Version();
bool XpThemed();
bool XpLook();
bool XpExtras();
// The system's menu font created into the (empty) font; the font comes back.
CFont* MenuFont(CFont& font);

// An icon destroyed with its holder.
class Icon {
 public:
  Icon() = default;
  explicit Icon(HICON icon) : handle(icon) {}
  ~Icon();
  Icon(Icon&& other) noexcept : handle(std::exchange(other.handle, nullptr)) {}
  Icon& operator=(Icon&& other) noexcept {
    std::swap(handle, other.handle);
    return *this;
  }
  Icon(const Icon&) = delete;
  Icon& operator=(const Icon&) = delete;
  HICON handle = nullptr;
};

// A copy of an icon whose opaque pixels that are not COLOR_BTNFACE take the colour fn
// gives them; every other pixel is transparent.
Icon Derived(HICON base, int width, int height, COLORREF (*fn)(COLORREF));

}  // namespace odmenu
