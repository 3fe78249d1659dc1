/*
 * Turns BMP, PNG and JPEG bytes into top-down 32-bit pixels, writes pixels as PNG, and reads and
 * writes whole files. Decode picks a decoder from the leading bytes. Each decoder takes the
 * dimensions from the header and passes them to SizeAcceptable before it allocates pixels, so a
 * small file that claims a huge picture is refused early. BMP is parsed by hand against the byte
 * count, PNG goes through libpng's simplified API, and JPEG through libjpeg with a longjmp error
 * path. Failures come back as nullopt or false.
 */
#include "platform/gdi/ImageCodec.h"

#include <fcntl.h>
#include <jpeglib.h>
#include <png.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

namespace platform::gdi {

namespace {

// The sides are tested before the product, which is then at most 32768 * 32768 and cannot
// overflow. The caller's limit can only lower kMaxPixels: 8192x8192 just fits the built-in bound,
// while 16384x8192 fails although both sides are allowed.
bool SizeAcceptable(long long w, long long h, std::int64_t maxPixels) {
  return w > 0 && h > 0 && w <= ImageCodec::kMaxSide && h <= ImageCodec::kMaxSide &&
         w * h <= std::min(maxPixels, ImageCodec::kMaxPixels);
}

// The last byte is widened to unsigned before the shift, because as an int it could be shifted
// into the sign bit.
std::uint32_t ReadLe32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24); }
std::uint16_t ReadLe16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// Value of a bit-field mask scaled to 8 bits.
std::uint32_t Channel(std::uint32_t value, std::uint32_t mask) {
  // A zero mask has no lowest set bit for the loop below to find, so an absent channel reads as 0.
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  const std::uint32_t bits = mask >> shift;
  const std::uint32_t v = (value & mask) >> shift;
  // Here bits is the channel's largest value, and adding half of it rounds to nearest. For a 5-bit
  // channel, 16 becomes (16 * 255 + 15) / 31 = 132 and 31 becomes 255. The 64-bit product leaves
  // room for wide masks.
  return bits == 0xFF ? v : static_cast<std::uint32_t>((static_cast<std::uint64_t>(v) * 255 + bits / 2) / bits);
}

}  // namespace

ImageFormat ImageCodec::FormatOf(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return ImageFormat::Bmp;
  // png_sig_cmp returns 0 on a match and reads 8 bytes, hence the length test before it.
  if (bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0) return ImageFormat::Png;
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return ImageFormat::Jpeg;
  return ImageFormat::None;
}

std::optional<DecodedImage> ImageCodec::Decode(const std::vector<std::uint8_t>& bytes, std::int64_t maxPixels) {
  switch (FormatOf(bytes)) {
    case ImageFormat::Bmp: return DecodeBmp(bytes, maxPixels);
    case ImageFormat::Png: return DecodePng(bytes, maxPixels);
    case ImageFormat::Jpeg: return DecodeJpeg(bytes, maxPixels);
    case ImageFormat::None: break;
  }
  return std::nullopt;
}

std::optional<DecodedImage> ImageCodec::DecodeBmp(const std::vector<std::uint8_t>& bytes, std::int64_t maxPixels) {
  const std::size_t size = bytes.size();
  // The smallest possible file has the 14-byte file header and a 12-byte core header; this makes
  // the two reads below stay inside the buffer.
  if (size < 14 + 12 || bytes[0] != 'B' || bytes[1] != 'M') return std::nullopt;
  const std::uint8_t* d = bytes.data();
  const std::uint32_t offBits = ReadLe32(d + 10);
  const std::uint32_t headerSize = ReadLe32(d + 14);
  // The sum is 64-bit, so a header size near the 32-bit limit cannot wrap and pass.
  if (headerSize < 12 || 14ull + headerSize > size) return std::nullopt;
  long long width, height;
  int bpp;
  std::uint32_t compression = 0, colorsUsed = 0;
  std::size_t paletteEntry = 4;
  // This header has 16-bit dimensions and three-byte palette entries, and no compression or colour
  // count, so those keep their defaults.
  if (headerSize == 12) {  // core header
    width = ReadLe16(d + 18);
    height = static_cast<std::int16_t>(ReadLe16(d + 20));
    bpp = ReadLe16(d + 24);
    paletteEntry = 3;
  } else {
    if (headerSize < 40) return std::nullopt;
    width = static_cast<std::int32_t>(ReadLe32(d + 18));
    height = static_cast<std::int32_t>(ReadLe32(d + 22));
    bpp = ReadLe16(d + 28);
    compression = ReadLe32(d + 30);
    colorsUsed = ReadLe32(d + 46);
  }
  // A negative height marks rows stored from the top down. Since height is a long long, negating
  // even the smallest 32-bit value is well defined.
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (!SizeAcceptable(width, height, maxPixels)) return std::nullopt;
  std::uint32_t masks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
  // Without masks in the file, 16-bit pixels are read as five bits per channel with the top bit
  // unused.
  if (bpp == 16) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  if (compression == 3 || compression == 6) {  // BI_BITFIELDS, BI_ALPHABITFIELDS
    if (bpp != 16 && bpp != 32) return std::nullopt;
    // Headers of 52 bytes or more contain the masks at offset 40; shorter ones are followed by
    // them. For a 40-byte header that is byte 54 of the file.
    const std::size_t maskAt = headerSize >= 52 ? 14 + 40 : 14 + headerSize;
    if (maskAt + 12 > size) return std::nullopt;
    for (int i = 0; i < 3; ++i) masks[i] = ReadLe32(d + maskAt + 4 * i);
  } else if (compression != 0) {
    return std::nullopt;  // run-length and embedded formats are not read
  }
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return std::nullopt;

  std::vector<std::uint32_t> palette;
  if (bpp <= 8) {
    // A count of 0 means a full palette, 16 entries at 4 bits per pixel.
    std::size_t count = colorsUsed ? colorsUsed : (1u << bpp);
    if (count > 256) return std::nullopt;
    const std::size_t at = 14 + headerSize + ((compression == 3 && headerSize == 40) ? 12 : 0);
    if (at + count * paletteEntry > size) return std::nullopt;
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t* e = d + at + i * paletteEntry;
      palette.push_back(e[0] | (e[1] << 8) | (e[2] << 16));
    }
  }
  // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
  // words, so 16 bytes.
  const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bpp + 31) / 32) * 4;
  // The offset is compared first so that size - offBits cannot wrap. Once this passes, each row
  // read below lies inside the buffer, and the pixel loop needs no checks of its own.
  if (offBits > size || stride * static_cast<std::uint64_t>(height) > size - offBits) return std::nullopt;

  DecodedImage img;
  img.width = static_cast<int>(width);
  img.height = static_cast<int>(height);
  img.bitsPerPixel = bpp == 32 ? 32 : 24;
  img.storedBitCount = bpp;
  img.pixels.resize(static_cast<std::size_t>(width * height));
  for (long long y = 0; y < height; ++y) {
    // Bottom-up files are flipped here: with height 10, output row 0 comes from stored row 9.
    const std::uint8_t* row = d + offBits + stride * static_cast<std::uint64_t>(topDown ? y : height - 1 - y);
    std::uint32_t* out = img.pixels.data() + y * width;
    for (long long x = 0; x < width; ++x) {
      std::uint32_t p = 0;
      switch (bpp) {
        case 1:
        case 4:
        case 8: {
          const long long bit = x * bpp;
          // The leftmost pixel sits in the highest bits. At 4 bits per pixel, x = 3 gives bit 12,
          // so byte 1 with shift 8 - 4 - 4 = 0, the low half.
          const unsigned index = (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
          // A file may store fewer colours than its bit depth can index; the indices beyond them
          // become black.
          p = index < palette.size() ? palette[index] : 0;
          break;
        }
        case 16: {
          const std::uint32_t v = ReadLe16(row + 2 * x);
          p = Channel(v, masks[2]) | (Channel(v, masks[1]) << 8) | (Channel(v, masks[0]) << 16);
          break;
        }
        case 24: p = row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16); break;
        case 32: {
          const std::uint32_t v = ReadLe32(row + 4 * x);
          // BI_RGB keeps the fourth byte as stored; it is not treated as alpha.
          p = compression == 0 ? v
                               : Channel(v, masks[2]) | (Channel(v, masks[1]) << 8) | (Channel(v, masks[0]) << 16) |
                                     (v & 0xFF000000u);
          break;
        }
      }
      out[x] = p;
    }
  }
  return img;
}

std::optional<DecodedImage> ImageCodec::DecodePng(const std::vector<std::uint8_t>& bytes, std::int64_t maxPixels) {
  png_image image;
  // libpng requires the structure to be zeroed, with the version set, before reading begins.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
  if (!SizeAcceptable(image.width, image.height, maxPixels)) {
    // libpng holds read state after a successful begin, so leaving before the finish call has to
    // free it.
    png_image_free(&image);
    return std::nullopt;
  }
  DecodedImage img;
  img.width = static_cast<int>(image.width);
  img.height = static_cast<int>(image.height);
  // Must be read before format is overwritten below with the requested output layout.
  img.hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  img.bitsPerPixel = img.hasAlpha ? 32 : 24;
  // Bytes in the order B, G, R, A form 0xAARRGGBB when read as a little-endian 32-bit value.
  image.format = PNG_FORMAT_BGRA;
  img.pixels.resize(static_cast<std::size_t>(img.width) * img.height);
  if (!png_image_finish_read(&image, nullptr, img.pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  // libpng fills in full alpha for a file that has none; clearing it keeps the rule that 24-bit
  // images carry alpha 0.
  if (!img.hasAlpha) {
    for (std::uint32_t& p : img.pixels) p &= 0x00FFFFFF;
  }
  return img;
}

namespace {

// base must stay the first member: libjpeg only knows a pointer to it, and JpegFail casts that
// pointer back to the whole structure.
struct JpegError {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

// libjpeg does not expect its error handler to return, and the default one ends the process. The
// jump goes back to DecodeJpeg instead.
[[noreturn]] void JpegFail(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// Drops libjpeg's warnings and trace messages, which would otherwise go to stderr.
void JpegQuiet(j_common_ptr, int) {}

}  // namespace

std::optional<DecodedImage> ImageCodec::DecodeJpeg(const std::vector<std::uint8_t>& bytes, std::int64_t maxPixels) {
  // libjpeg reports errors by longjmp back here. Every object with a destructor is made
  // before setjmp, so the jump skips no destructor; they are released on return.
  DecodedImage img;
  std::vector<JSAMPLE> rowBuffer;
  jpeg_decompress_struct info;
  JpegError error;
  // Fills in the default handlers, so the two replacements below must come after it.
  info.err = jpeg_std_error(&error.base);
  error.base.error_exit = JpegFail;
  error.base.emit_message = JpegQuiet;
  // Returns 0 when first called, and 1 when JpegFail jumps here from one of the libjpeg calls
  // below.
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return std::nullopt;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  // libjpeg converts YCCK to CMYK but not on to RGB, so both kinds are requested as CMYK and
  // converted in the row loop. Others come out as B, G, R and a filler byte, so a row takes 4
  // bytes per pixel either way.
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
  // Works out the output size without starting decompression, so the limit applies before libjpeg
  // sets up for the full image.
  jpeg_calc_output_dimensions(&info);
  if (!SizeAcceptable(info.output_width, info.output_height, maxPixels)) {
    jpeg_destroy_decompress(&info);
    return std::nullopt;
  }
  jpeg_start_decompress(&info);
  img.width = static_cast<int>(info.output_width);
  img.height = static_cast<int>(info.output_height);
  img.bitsPerPixel = 24;
  img.pixels.resize(static_cast<std::size_t>(img.width) * img.height);
  rowBuffer.resize(static_cast<std::size_t>(img.width) * 4);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = rowBuffer.data();
    // libjpeg advances output_scanline during the read, so the target row is noted first.
    const unsigned y = info.output_scanline;
    if (jpeg_read_scanlines(&info, &row, 1) != 1) break;
    std::uint32_t* out = img.pixels.data() + static_cast<std::size_t>(y) * img.width;
    const JSAMPLE* p = rowBuffer.data();
    for (int x = 0; x < img.width; ++x, p += 4) {
      if (cmyk) {
        // Adobe files store inverted CMYK: the values are already 255 - ink.
        const unsigned k = p[3];
        // Each colour is scaled by the black value: a stored cyan of 255 (no ink) with k = 128
        // gives red 255 * 128 / 255 = 128.
        out[x] = (p[2] * k / 255) | ((p[1] * k / 255) << 8) | ((p[0] * k / 255) << 16);
      } else {
        out[x] = p[0] | (p[1] << 8) | (p[2] << 16);
      }
    }
  }
  // Finishing with rows still missing is an error to libjpeg, which leads back to the setjmp
  // branch and nullopt.
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return img;
}

bool ImageCodec::EncodePng(int width, int height, const std::uint32_t* pixels, bool keepAlpha,
                           std::vector<std::uint8_t>& out) {
  if (width <= 0 || height <= 0 || !pixels) return false;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  const void* data = pixels;
  std::vector<std::uint8_t> rgb;
  if (keepAlpha) {
    image.format = PNG_FORMAT_BGRA;
  } else {
    // Opaque output: the colour bytes only.
    image.format = PNG_FORMAT_BGR;
    rgb.resize(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) {
      rgb[3 * i] = pixels[i] & 0xFF;
      rgb[3 * i + 1] = (pixels[i] >> 8) & 0xFF;
      rgb[3 * i + 2] = (pixels[i] >> 16) & 0xFF;
    }
    data = rgb.data();
  }
  png_alloc_size_t size = 0;
  // With a null buffer libpng only computes the size needed; the second call writes the data. A
  // row stride of 0 means tightly packed rows, as both pixels and rgb are.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, data, 0, nullptr)) return false;
  out.resize(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, data, 0, nullptr)) return false;
  // The second call sets size to the bytes written, and the buffer is trimmed to that.
  out.resize(size);
  return true;
}

bool ImageCodec::ReadFile(const std::string& nativePath, std::vector<std::uint8_t>& out) {
  const int fd = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  // Pipes and devices have no useful st_size, so only regular files are taken, up to 1 GiB, before
  // the buffer is sized from it.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > (1LL << 30)) {
    ::close(fd);
    return false;
  }
  out.resize(static_cast<std::size_t>(st.st_size));
  std::size_t done = 0;
  while (done < out.size()) {
    // read may deliver less than asked, so the loop continues from done until the buffer is full
    // or nothing more comes.
    const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  // A file that shrinks during the read yields just the bytes that arrived.
  out.resize(done);
  return true;
}

bool ImageCodec::WriteFileAtomic(const std::string& nativePath, const std::vector<std::uint8_t>& bytes) {
  // The temporary file sits beside the target because rename is atomic only within one filesystem.
  // The process id keeps two processes from sharing a name.
  const std::string temp = nativePath + ".tmp" + std::to_string(::getpid());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  // The data is flushed to disk before the rename, so the final name does not point to content
  // that is still unwritten.
  const bool ok = done == bytes.size() && ::fsync(fd) == 0;
  ::close(fd);
  // On failure the temporary file is removed, and whatever was at nativePath before is left as it
  // was.
  if (!ok || ::rename(temp.c_str(), nativePath.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace platform::gdi
