#pragma once
// Turns logical fonts into faces: the fixed-metrics test face by its name, every other
// name through fontconfig (Chinese face names and names with GBK characters go to the
// installed CJK font). Faces are shared by all fonts with the same resolved attributes,
// so their glyph caches are too. Threads: any.

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/gdi/FontFace.h"
#include "platform/gdi/Gdi.h"

namespace platform::gdi {

class FontEngine {
 public:
  static FontEngine& Instance();

  // Never null: a face that cannot be loaded falls back to the CJK font, then to the
  // fixed-metrics face (so text still has metrics on a machine without fonts).
  std::shared_ptr<FontFace> Resolve(const LOGFONTA& font);

  // Pixel size (em height) for a LOGFONT height: negative = character height, positive
  // = cell height (ascent + descent), 0 = the default 12 pixels.
  static int EmPixels(long lfHeight, double cellPerEm);

 private:
  FontEngine() = default;
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<FontFace>> faces_;
};

}  // namespace platform::gdi
