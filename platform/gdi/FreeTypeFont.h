#pragma once
// A face rendered by FreeType from a font file, with a second file as fallback for
// characters the first lacks (the CJK font behind Latin faces). Bold and italic are
// synthesised when the file has no such style. Threads: any (through FontFace); every
// FreeType call is serialised on one library lock.

#include <memory>
#include <string>

#include "platform/gdi/FontFace.h"

namespace platform::gdi {

struct FontFile {
  std::string path;
  int index = 0;
  bool bold = false;    // the file itself is bold
  bool italic = false;  // the file itself is italic or oblique
};

class FreeTypeFont : public FontFace {
 public:
  struct Style {
    long lfHeight = 0;
    long lfWidth = 0;
    bool bold = false;
    bool italic = false;
    bool antialias = true;
    bool cjkMetrics = false;  // ascent + descent = em, as the Chinese system fonts have
  };

  // Null when the primary file cannot be opened.
  static std::shared_ptr<FreeTypeFont> Open(const FontFile& primary, const FontFile* fallback, const Style& style);
  ~FreeTypeFont() override;

 protected:
  Glyph Render(unsigned code) override;

 private:
  struct Faces;
  explicit FreeTypeFont(std::unique_ptr<Faces> faces);
  std::unique_ptr<Faces> faces_;
};

}  // namespace platform::gdi
