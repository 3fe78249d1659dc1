#pragma once
// A font at one size and style, with its metrics and a cache of rendered glyphs.
// Characters are addressed by their GBK code: a single byte (0-255) or, for a
// double-byte character, lead << 8 | trail, so drawing never converts text that is
// already cached. Threads: any; the cache is locked, cached glyphs never move or change.

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace platform::gdi {

struct Glyph {
  int left = 0;     // from the pen position to the first column of the bitmap
  int top = 0;      // rows of the bitmap above the baseline
  int width = 0;
  int height = 0;
  int advance = 0;  // pixels the pen moves
  std::vector<unsigned char> coverage;  // width x height, 0-255
};

struct FontMetrics {
  int height = 0;  // ascent + descent
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;
  int externalLeading = 0;
  int aveCharWidth = 0;
  int maxCharWidth = 0;
  int underlineOffset = 1;  // rows below the baseline
  int underlineThickness = 1;
};

class FontFace {
 public:
  FontFace() = default;
  virtual ~FontFace() = default;
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const FontMetrics& Metrics() const { return metrics_; }
  const Glyph& GetGlyph(unsigned code);
  int Advance(unsigned code) { return GetGlyph(code).advance; }

 protected:
  // Renders one character; called once per code, with the cache lock held.
  virtual Glyph Render(unsigned code) = 0;
  FontMetrics metrics_;

 private:
  std::mutex mutex_;
  std::unordered_map<unsigned, std::unique_ptr<Glyph>> cache_;
  std::array<std::atomic<const Glyph*>, 256> singleByte_{};
};

}  // namespace platform::gdi
