#include "platform/gdi/FreeTypeFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/gdi/FontEngine.h"
#include "platform/kernel/Charset.h"

namespace platform::gdi {

namespace {

std::mutex& LibraryMutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

// Created on first use, never released: faces may live until process exit.
FT_Library Library() {
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
    return lib;
  }();
  return library;
}

char32_t CodepointOf(unsigned code) {
  if (code < 0x80) return code;
  char bytes[2];
  std::size_t n = 0;
  if (code > 0xFF) bytes[n++] = static_cast<char>(code >> 8);
  bytes[n++] = static_cast<char>(code & 0xFF);
  const std::vector<char32_t> cps = GbkToCodepoints(std::string_view(bytes, n));
  return cps.size() == 1 ? cps[0] : U'\uFFFD';
}

int Ceil26(FT_Pos v) { return static_cast<int>((v + 63) >> 6); }

// A font file mapped once for every face made from it while any of them lives: each font
// object has faces of its own (a face serves one thread at a time), and the CJK font,
// 16 MB, would otherwise be mapped again for every size and style.
class MappedFile {
 public:
  static std::shared_ptr<const MappedFile> Of(const std::string& path) {
    static auto* mapped = new std::map<std::string, std::weak_ptr<const MappedFile>>;  // under LibraryMutex
    if (auto live = (*mapped)[path].lock()) return live;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info {};
    void* data = MAP_FAILED;
    if (::fstat(fd, &info) == 0 && info.st_size > 0)
      data = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (data == MAP_FAILED) return nullptr;
    std::shared_ptr<const MappedFile> file(new MappedFile(data, static_cast<std::size_t>(info.st_size)));
    (*mapped)[path] = file;
    return file;
  }
  ~MappedFile() { ::munmap(data_, size_); }
  const FT_Byte* Data() const { return static_cast<const FT_Byte*>(data_); }
  FT_Long Size() const { return static_cast<FT_Long>(size_); }

 private:
  MappedFile(void* data, std::size_t size) : data_(data), size_(size) {}
  void* data_;
  std::size_t size_;
};

// A face of the file at path, from its shared mapping (or read by FreeType itself when it
// cannot be mapped). Called under LibraryMutex.
FT_Error NewFace(FT_Library lib, const std::string& path, int index, FT_Face* face,
                 std::shared_ptr<const MappedFile>* keep) {
  *keep = MappedFile::Of(path);
  if (*keep) return FT_New_Memory_Face(lib, (*keep)->Data(), (*keep)->Size(), index, face);
  return FT_New_Face(lib, path.c_str(), index, face);
}

}  // namespace

struct FreeTypeFont::Faces {
  FT_Face primary = nullptr;
  FT_Face fallback = nullptr;
  // The mappings the faces read, released after them (destroyed after the destructor's body).
  std::shared_ptr<const MappedFile> primaryFile;
  std::shared_ptr<const MappedFile> fallbackFile;
  bool emboldenPrimary = false;
  bool emboldenFallback = false;
  bool antialias = true;
  int spaceAdvance = 0;
};

FreeTypeFont::FreeTypeFont(std::unique_ptr<Faces> faces) : faces_(std::move(faces)) {}

FreeTypeFont::~FreeTypeFont() {
  std::lock_guard<std::mutex> lock(LibraryMutex());
  if (faces_->primary) FT_Done_Face(faces_->primary);
  if (faces_->fallback) FT_Done_Face(faces_->fallback);
}

std::shared_ptr<FreeTypeFont> FreeTypeFont::Open(const FontFile& primary, const FontFile* fallback,
                                                 const Style& style) {
  std::lock_guard<std::mutex> lock(LibraryMutex());
  FT_Library lib = Library();
  if (!lib) return nullptr;
  auto faces = std::make_unique<Faces>();
  if (NewFace(lib, primary.path, primary.index, &faces->primary, &faces->primaryFile) != 0) return nullptr;
  if (fallback && NewFace(lib, fallback->path, fallback->index, &faces->fallback, &faces->fallbackFile) != 0) {
    faces->fallback = nullptr;
  }
  FT_Face face = faces->primary;
  const double unitsPerEm = face->units_per_EM ? face->units_per_EM : 1000;
  double cellPerEm = (face->ascender - face->descender) / unitsPerEm;
  if (style.cjkMetrics || cellPerEm <= 0) cellPerEm = 1.0;
  const int em = FontEngine::EmPixels(style.lfHeight, cellPerEm);
  // A logical width is the average character width; for these faces that is half an em.
  const int emWidth = style.lfWidth > 0 ? static_cast<int>(style.lfWidth * 2) : 0;
  FT_Matrix shear{0x10000, 0x3400, 0, 0x10000};
  for (FT_Face f : {faces->primary, faces->fallback}) {
    if (!f) continue;
    if (FT_Set_Pixel_Sizes(f, emWidth, em) != 0 && f->num_fixed_sizes > 0) FT_Select_Size(f, 0);
    if (style.italic && !(f->style_flags & FT_STYLE_FLAG_ITALIC)) FT_Set_Transform(f, &shear, nullptr);
  }
  faces->emboldenPrimary = style.bold && !primary.bold;
  faces->emboldenFallback = style.bold && !(fallback && fallback->bold);
  faces->antialias = style.antialias;

  std::shared_ptr<FreeTypeFont> font(new FreeTypeFont(std::move(faces)));
  FontMetrics& m = font->metrics_;
  if (style.cjkMetrics) {
    // The Chinese system fonts put ascent + descent at exactly the em: 12 px is 10 + 2.
    m.descent = std::max(1, static_cast<int>(std::lround(em * 0.14)));
    m.ascent = em - m.descent;
  } else {
    m.ascent = Ceil26(face->size->metrics.ascender);
    m.descent = Ceil26(-face->size->metrics.descender);
  }
  m.height = m.ascent + m.descent;
  m.internalLeading = std::max(0, m.height - em);
  m.externalLeading = 0;
  m.maxCharWidth = std::max(1, Ceil26(face->size->metrics.max_advance));
  if (style.cjkMetrics) {
    m.aveCharWidth = (em + 1) / 2;  // a half-width character, as the Chinese system fonts report
  } else if (FT_Load_Char(face, 'x', FT_LOAD_DEFAULT) == 0) {
    m.aveCharWidth = std::max(1, static_cast<int>((face->glyph->advance.x + 32) >> 6));
  } else {
    m.aveCharWidth = std::max(1, em / 2);
  }
  if (style.cjkMetrics) m.maxCharWidth = std::max(m.maxCharWidth, em);
  if (face->underline_thickness > 0) {
    const double scale = em / unitsPerEm;
    m.underlineThickness = std::max(1, static_cast<int>(std::lround(face->underline_thickness * scale)));
    m.underlineOffset = std::clamp(static_cast<int>(std::lround(-face->underline_position * scale)), 1,
                                   std::max(1, m.descent - 1));
  }
  return font;
}

Glyph FreeTypeFont::Render(unsigned code) {
  Glyph g;
  if (code < 0x20 && code != '\t') return g;
  const char32_t cp = code == '\t' ? U' ' : CodepointOf(code);
  std::lock_guard<std::mutex> lock(LibraryMutex());
  FT_Face face = faces_->primary;
  bool embolden = faces_->emboldenPrimary;
  FT_UInt index = FT_Get_Char_Index(face, cp);
  if (index == 0 && faces_->fallback) {
    const FT_UInt other = FT_Get_Char_Index(faces_->fallback, cp);
    if (other != 0) {
      face = faces_->fallback;
      embolden = faces_->emboldenFallback;
      index = other;
    }
  }
  const FT_Int32 target = faces_->antialias ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO;
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | target) != 0) return g;
  FT_GlyphSlot slot = face->glyph;
  const FT_Pos plain = slot->advance.x;
  if (embolden) FT_GlyphSlot_Embolden(slot);
  g.advance = static_cast<int>((plain + 32) >> 6);
  // The strokes grow by a 24th of the em; the pen moves at least a pixel further, as a
  // synthetic bold moves it, so small bold text does not run its characters together.
  if (embolden) g.advance += std::max(1, static_cast<int>((slot->advance.x - plain + 32) >> 6));
  if (code == '\t' || code == ' ') return g;
  if (FT_Render_Glyph(slot, faces_->antialias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0) return g;
  const FT_Bitmap& bm = slot->bitmap;
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.width = static_cast<int>(bm.width);
  g.height = static_cast<int>(bm.rows);
  g.coverage.assign(static_cast<std::size_t>(g.width) * g.height, 0);
  for (int y = 0; y < g.height; ++y) {
    const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
    unsigned char* dst = g.coverage.data() + static_cast<std::size_t>(y) * g.width;
    if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
      for (int x = 0; x < g.width; ++x) dst[x] = (src[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
    } else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
      const int levels = bm.num_grays > 1 ? bm.num_grays - 1 : 255;
      for (int x = 0; x < g.width; ++x) dst[x] = static_cast<unsigned char>(src[x] * 255 / levels);
    }
  }
  return g;
}

}  // namespace platform::gdi
