#pragma once
// Conversions between the system's GBK text and UTF-8, UTF-16 or Unicode code points.
// Only the platform layer converts; everything above it keeps GBK bytes, except for the
// few wide-character calls the client makes (MultiByteToWideChar and the W calls of the
// menus and of text drawing), which take UTF-16.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/WinTypes.h"

namespace platform {

// Bytes that do not decode become U+FFFD.
std::string GbkToUtf8(std::string_view gbk);
// Characters without a GBK form become '?'. Character boundaries: Dbcs.h.
std::string Utf8ToGbk(std::string_view utf8);
std::vector<char32_t> GbkToCodepoints(std::string_view gbk);
// Bytes that do not decode become U+FFFD.
std::u16string GbkToUtf16(std::string_view gbk);
// Characters without a GBK form, and unpaired surrogates, become '?'.
std::string Utf16ToGbk(std::u16string_view utf16);

// Text in any charset the converter knows ("GB18030", "BIG5-HKSCS", ...) as UTF-8; a byte
// that does not decode becomes U+FFFD and decoding goes on after it. Nullopt when the
// converter does not know the charset.
std::optional<std::string> ToUtf8(std::string_view text, const std::string& charset);
bool IsKnownCharset(const std::string& charset);

// ---- UTF-8 ----

// The bytes a sequence with this lead byte claims (1 for a byte that cannot lead one), for
// walking text a converter made or for skipping what it refused.
constexpr std::size_t Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}
// The character at text[i] and, in *length, its bytes (a sequence cut off by the end counts
// as one byte). For well-formed text; broken sequences give some character, never a read
// past the end.
char32_t DecodeUtf8(std::string_view text, std::size_t i, std::size_t* length);
// The length of the well-formed UTF-8 sequence at text[i], 0 when the bytes there are not
// one (a bad lead or trail byte, over-long, a surrogate, above U+10FFFF, cut off).
std::size_t ValidUtf8Sequence(std::string_view text, std::size_t i);
bool IsValidUtf8(std::string_view text);
// Well-formed UTF-8 with every byte that starts no valid sequence replaced by U+FFFD and
// NUL characters dropped.
std::string SanitizeUtf8(std::string_view bytes);
// True when no byte is above 0x7F: the same text in GBK and in UTF-8.
bool IsAscii(std::string_view text);

// ---- ASCII case, for ASCII or UTF-8 text (a GBK trail byte may be a letter: GBK text
// folds only its single-byte characters, see Dbcs.h) ----

constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }
std::string AsciiLower(std::string_view text);
bool EqualsNoCaseAscii(std::string_view a, std::string_view b);

}  // namespace platform

// Code pages: every ANSI code page of this system is GBK (936).
inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_OEMCP = 1;
inline constexpr UINT CP_THREAD_ACP = 3;
inline constexpr UINT CP_GBK = 936;
inline constexpr DWORD MB_PRECOMPOSED = 0x00000001;

// GBK bytes to UTF-16. srcLength -1: up to and including the
// terminating NUL. dstLength 0: the number of code units needed, nothing written.
// Otherwise the number written; 0 with ERROR_INSUFFICIENT_BUFFER when they do not fit,
// with ERROR_INVALID_PARAMETER for another code page or a null source. Bytes that do not
// decode become U+FFFD; the flags change nothing.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcLength, LPWSTR dst, int dstLength);
