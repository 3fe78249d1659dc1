// UIFont.ini, read by the font manager into its table.

#include "FuzzSupport.h"
#include "platform/kernel/MessageBox.h"
#include "platform/kernel/Path.h"
#include "platform/user/Harness.h"
#include "ui/res/FontManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Setup();
  // Every font is made against the screen's device context, which composes the screen:
  // a small headless screen keeps that from being most of an input (the size is the
  // process's own, not the fonts').
  static platform::user::Harness* const screen = [] {
    auto* made = new platform::user::Harness(platform::user::Harness::Options{64, 64});
    // The screen's surface lives while a DC of the screen does: held, it is made once,
    // not for every font.
    GetDC(nullptr);
    // Boxes are answered as before, not kept.
    platform::SetMessageBoxHandler(
        [](HWND, const char*, const char*, UINT type) { return platform::DefaultMessageBoxAnswer(type); });
    return made;
  }();
  (void)screen;
  const fuzz::TypesFor registry("UI/Toolkit.h");
  const std::string path = fuzz::WriteInput("UIFont.ini", data, size);
  CFontManager fonts;
  fonts.Load(MTS::_String(platform::WindowsPath(path).c_str()));
  for (int i = -1; i <= fonts.GetCount(); ++i) fonts.GetFont(i);
  return 0;
}
