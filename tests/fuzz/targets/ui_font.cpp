// UIFont.ini, read by the font manager into its table.

#include "FuzzSupport.h"
#include "platform/kernel/Path.h"
#include "ui/res/FontManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Setup();
  const fuzz::TypesFor registry("UI/Toolkit.h");
  const std::string path = fuzz::WriteInput("UIFont.ini", data, size);
  CFontManager fonts;
  fonts.Load(MTS::_String(platform::WindowsPath(path).c_str()));
  for (int i = -1; i <= fonts.GetCount(); ++i) fonts.GetFont(i);
  return 0;
}
