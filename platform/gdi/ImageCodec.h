#pragma once
// Decoding of BMP (our own reader), PNG (libpng) and JPEG (libjpeg) files into 32-bit
// pixels, and PNG encoding. Every decoder checks sizes and lengths before it reads;
// a file that does not decode gives nullopt, never a crash or an unbounded allocation.
// Threads: any (no shared state).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::gdi {

enum class ImageFormat { None, Bmp, Png, Jpeg };

struct DecodedImage {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 24;  // 32 when the file has 32-bit pixels or an alpha channel
  bool hasAlpha = false;  // per-pixel alpha (PNG alpha or transparency); BMPs never
  int storedBitCount = 0;  // BMP: the bits per pixel the file stores (1 to 8 for palettes); others 0
  std::vector<std::uint32_t> pixels;  // top-down 0xAARRGGBB, straight alpha; 24-bit: alpha 0
};

class ImageCodec {
 public:
  // Images larger than this many pixels (or wider or higher than kMaxSide) are refused.
  static constexpr std::int64_t kMaxPixels = 64LL * 1024 * 1024;
  static constexpr int kMaxSide = 32768;

  // By content: "BM", the PNG signature or the JPEG start marker.
  static ImageFormat FormatOf(const std::vector<std::uint8_t>& bytes);
  // maxPixels lowers the bound for a caller that keeps less; an image beyond it is refused
  // from its header, before its pixels are allocated.
  static std::optional<DecodedImage> Decode(const std::vector<std::uint8_t>& bytes,
                                            std::int64_t maxPixels = kMaxPixels);
  static std::optional<DecodedImage> DecodeBmp(const std::vector<std::uint8_t>& bytes,
                                               std::int64_t maxPixels = kMaxPixels);
  static std::optional<DecodedImage> DecodePng(const std::vector<std::uint8_t>& bytes,
                                               std::int64_t maxPixels = kMaxPixels);
  static std::optional<DecodedImage> DecodeJpeg(const std::vector<std::uint8_t>& bytes,
                                                std::int64_t maxPixels = kMaxPixels);

  // rows: top-down 0xAARRGGBB pixels; without keepAlpha every pixel is written opaque.
  static bool EncodePng(int width, int height, const std::uint32_t* pixels, bool keepAlpha,
                        std::vector<std::uint8_t>& out);

  // Whole-file read and atomic write (temporary file, then rename) of native paths.
  static bool ReadFile(const std::string& nativePath, std::vector<std::uint8_t>& out);
  static bool WriteFileAtomic(const std::string& nativePath, const std::vector<std::uint8_t>& bytes);
};

}  // namespace platform::gdi
