/*
 * Picks font files for a logical font and keeps the resulting face until the process ends. Resolve
 * builds a key from the attributes that affect the face; on a miss it asks Match for files and
 * hands them to FreeTypeFont, falling back step by step to fixed cells. The engine's lock covers
 * the cache and the loading, and the fontconfig lock is taken inside it for one match at a time.
 */
#include "platform/gdi/FontEngine.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/gdi/FixedTestFont.h"
#include "platform/gdi/FreeTypeFont.h"
#include "platform/kernel/Charset.h"
#include "platform/kernel/Crt.h"
#include "platform/kernel/Dbcs.h"

namespace platform::gdi {

namespace {

constexpr const char* kCjkFamily = "WenQuanYi Zen Hei";

// Latin names of the Chinese system faces; any name with GBK characters counts too.
constexpr const char* kCjkNames[] = {"SimSun", "NSimSun", "SimHei", "Microsoft YaHei", "KaiTi", "KaiTi_GB2312",
                                     "FangSong", "FangSong_GB2312", "MingLiU", "PMingLiU", "System"};

// An empty name counts as Chinese, and so does a name with a byte of 0x80 or above. Resolve then
// opens the CJK file as the primary face, with CJK metrics.
bool IsCjkName(const char* face) {
  if (!face[0]) return true;
  for (const char* p = face; *p; ++p) {
    if (static_cast<unsigned char>(*p) >= 0x80) return true;
  }
  for (const char* name : kCjkNames) {
    if (lstrcmpiA(face, name) == 0) return true;
  }
  return false;
}

// Fontconfig is initialised once; matching is serialised because FcConfig is shared.
std::mutex& FcMutex() {
  // Never destroyed, so the exit handler and late threads can still lock it.
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

bool g_fcReady = false;  // guarded by FcMutex

// Fontconfig's configuration is released at exit (it would otherwise show as a leak);
// matches after that fail and faces fall back to the built-in metrics.
void FinishFontconfig() {
  std::lock_guard<std::mutex> lock(FcMutex());
  if (g_fcReady) FcFini();
  g_fcReady = false;
}

// Gives the closest file fontconfig finds, which need not belong to the family asked for.
std::optional<FontFile> Match(const std::string& familyUtf8, bool bold, bool italic, bool chinese) {
  std::lock_guard<std::mutex> lock(FcMutex());
  // Runs once: after the exit handler clears the flag, fontconfig is not started again.
  static const bool initialised = [] {
    g_fcReady = FcInit() == FcTrue;
    if (g_fcReady) std::atexit(FinishFontconfig);
    return true;
  }();
  (void)initialised;
  if (!g_fcReady) return std::nullopt;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return std::nullopt;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyUtf8.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  if (chinese) FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return std::nullopt;
  std::optional<FontFile> file;
  FcChar8* path = nullptr;
  if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path) {
    FontFile f;
    f.path = reinterpret_cast<const char*>(path);
    int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcBool embolden = FcFalse;
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden);
    f.index = index;
    // A family without a bold face comes back with the weight asked for and "embolden"
    // set: the file itself is regular and the boldness is left to the renderer.
    f.bold = weight >= FC_WEIGHT_DEMIBOLD && !embolden;
    f.italic = slant != FC_SLANT_ROMAN;
    file = f;
  }
  // path points into the match, so it had to be copied into file first.
  FcPatternDestroy(match);
  return file;
}

// Weight is cut to the same 600 threshold Resolve uses, so 400 and 500 share a face. An attribute
// that starts to affect the face must be added here, or fonts differing in it would share one.
// Arial at height -12, width 0 and weight 700, upright and antialiased, gives arial|-12|0|100.
std::string KeyOf(const LOGFONTA& lf, const char* face) {
  std::string key;
  for (const char* p = face; *p; ++p) {
    key += AsciiLower(*p);
    // A trail byte can equal an ASCII letter, so folding 0x41 to 0x61 would merge two different
    // characters. The p[1] test keeps a lone lead byte from skipping the terminator.
    if (IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1]) key += *++p;  // trail bytes never fold
  }
  key += '|' + std::to_string(lf.lfHeight) + '|' + std::to_string(lf.lfWidth) + '|' +
         std::to_string(lf.lfWeight >= 600) + std::to_string(lf.lfItalic != 0) +
         std::to_string(lf.lfQuality == NONANTIALIASED_QUALITY);
  return key;
}

}  // namespace

FontEngine& FontEngine::Instance() {
  static FontEngine* engine = new FontEngine;  // faces are used until process exit
  return *engine;
}

// A cell height of 20 at 1.25 cells per em gives 16. FreeTypeFont::Open calls this while Resolve
// holds mutex_, so it must not take that lock.
int FontEngine::EmPixels(long lfHeight, double cellPerEm) {
  long em = 12;
  if (lfHeight < 0) em = -lfHeight;
  if (lfHeight > 0) em = std::lround(lfHeight / (cellPerEm > 0 ? cellPerEm : 1.0));
  return static_cast<int>(std::clamp<long>(em, 1, 1000));
}

std::shared_ptr<FontFace> FontEngine::Resolve(const LOGFONTA& lf) {
  char face[LF_FACESIZE + 1];
  // The name may fill its array without a terminator; the extra byte supplies one.
  std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
  face[LF_FACESIZE] = 0;
  const std::string key = KeyOf(lf, face);
  // Held while loading too, so threads asking for the same key share one face instead of loading
  // it twice.
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = faces_.find(key);
  if (it != faces_.end()) return it->second;

  const long absHeight = lf.lfHeight < 0 ? -static_cast<long>(lf.lfHeight) : lf.lfHeight;
  const int cellHeight = static_cast<int>(std::clamp<long>(absHeight == 0 ? 12 : absHeight, 1, 1000));
  std::shared_ptr<FontFace> result;
  if (lstrcmpiA(face, kFixedTestFontFace) == 0) {
    const int w = lf.lfWidth > 0 ? static_cast<int>(std::min<long>(lf.lfWidth, 1000)) : std::max(cellHeight / 2, 1);
    result = std::make_shared<FixedTestFont>(w, cellHeight);
  } else {
    FreeTypeFont::Style style;
    style.lfHeight = lf.lfHeight;
    style.lfWidth = lf.lfWidth;
    style.bold = lf.lfWeight >= 600;
    style.italic = lf.lfItalic != 0;
    style.antialias = lf.lfQuality != NONANTIALIASED_QUALITY;
    // The primary file for Chinese names; for other names, the fallback for characters their own
    // file lacks.
    const std::optional<FontFile> cjk = Match(kCjkFamily, style.bold, style.italic, true);
    if (IsCjkName(face)) {
      style.cjkMetrics = true;
      if (cjk) result = FreeTypeFont::Open(*cjk, nullptr, style);
    } else {
      const std::optional<FontFile> latin = Match(GbkToUtf8(face), style.bold, style.italic, false);
      if (latin) result = FreeTypeFont::Open(*latin, cjk ? &*cjk : nullptr, style);
      if (!result && cjk) {
        style.cjkMetrics = true;
        result = FreeTypeFont::Open(*cjk, nullptr, style);
      }
    }
    if (!result) result = std::make_shared<FixedTestFont>(std::max(cellHeight / 2, 1), cellHeight);
  }
  // Fallback results are cached as well, so a font installed later is not picked up for a key
  // already seen.
  faces_.emplace(key, result);
  return result;
}

}  // namespace platform::gdi
