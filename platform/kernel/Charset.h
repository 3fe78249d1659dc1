#pragma once
// Conversions between the system's GBK text and UTF-8, UTF-16 or Unicode code points.
// Only the platform layer converts; everything above it keeps GBK bytes, except for the
// few wide-character calls the client makes (MultiByteToWideChar and the W calls of the
// menus and of text drawing), which take UTF-16.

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
