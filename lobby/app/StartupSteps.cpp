#include "lobby/app/StartupSteps.h"

#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/kernel/Charset.h"
#include "platform/kernel/Environment.h"
#include "platform/kernel/File.h"
#include "platform/kernel/MessageBox.h"
#include "platform/kernel/Path.h"

namespace lobby {

bool EnsureColourDepth(VFDisplayModes& modes, int bitsPerPixel) {
  if (bitsPerPixel >= 32) return true;
  modes.EnumModes();
  bool switched = false;
  if (const DEVMODEA* current = modes.GetCurrentMode()) {
    // Without a known current mode there is no size to switch at: that counts as a
    // refused switch.
    const std::uint16_t index = modes.FindMode(32, current->dmPelsWidth, current->dmPelsHeight);
    switched = index != VFDisplayModes::kNoMode && modes.ChangeMode(static_cast<std::int16_t>(index)) == 0;
  }
  if (switched) return true;
  MessageBoxA(nullptr, "您的显示器颜色位数低于32位，游戏将无法正常运行，请更改显示器设置后重新运行程序。", "警告",
              MB_ICONWARNING);
  return false;
}

void SwapSelfUpdate() {
  if (GetFileAttributesA("Lobby.temp") == INVALID_FILE_ATTRIBUTES) return;
  CopyFileA("Lobby.temp", "Lobby.exe", FALSE);
  DeleteFileA("Lobby.temp");
}

void AppendCurrentFolderToPath() {
  char here[MAX_PATH] = {};
  if (GetCurrentDirectoryA(sizeof here, here) == 0) return;
  // PATH lists folders by their names on this system, not in the program's drive shape.
  const std::string folder = platform::Utf8ToGbk(platform::NativePath(here));
  std::string path;
  const DWORD needed = GetEnvironmentVariableA("PATH", nullptr, 0);
  if (needed > 1) {
    std::vector<char> old(needed);
    const DWORD length = GetEnvironmentVariableA("PATH", old.data(), needed);
    if (length > 0 && length < needed) path.assign(old.data(), length);
  }
  // An empty entry would stand for whatever folder a child runs in: none is made.
  if (!path.empty()) path += kPathListSeparator;
  path += folder;
  SetEnvironmentVariableA("PATH", path.c_str());
}

}  // namespace lobby
