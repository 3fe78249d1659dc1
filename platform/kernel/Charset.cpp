#include "platform/kernel/Charset.h"

#include <iconv.h>

#include <bit>
#include <cerrno>
#include <cstring>

#include "platform/kernel/Thread.h"
#include "platform/kernel/WinError.h"

namespace platform {

namespace {

// One converter per thread and direction; iconv descriptors are not thread-safe.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts the whole input; an undecodable or unmappable sequence is replaced by
  // `replacement` and conversion goes on after skip(rest of input) bytes (at least one).
  template <typename Skip>
  std::string Run(std::string_view input, std::string_view replacement, Skip skip) {
    std::string out;
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return out;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    out.reserve(input.size() * 3 / 2 + 4);
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char buffer[1024];
    while (inLeft > 0) {
      char* dst = buffer;
      size_t dstLeft = sizeof buffer;
      const size_t rc = iconv(cd_, &in, &inLeft, &dst, &dstLeft);
      out.append(buffer, dst);
      if (rc == static_cast<size_t>(-1)) {
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL (truncated sequence at the end): replace and go on.
        out.append(replacement);
        const size_t want = skip(std::string_view(in, inLeft));
        const size_t n = want == 0 ? 1 : (want < inLeft ? want : inLeft);
        in += n;
        inLeft -= n;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      }
    }
    return out;
  }

 private:
  iconv_t cd_;
};

size_t Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk) {
  thread_local Converter converter("UTF-8", "GBK");
  // A lead byte followed by a bad trail byte loses only the lead byte.
  return converter.Run(gbk, "\xEF\xBF\xBD", [](std::string_view) { return size_t{1}; });
}

std::string Utf8ToGbk(std::string_view utf8) {
  thread_local Converter converter("GBK", "UTF-8");
  // A character without a GBK form is skipped whole; a broken sequence only up to the
  // first byte that cannot continue it, so the text after it survives.
  return converter.Run(utf8, "?", [](std::string_view rest) {
    const size_t length = Utf8SequenceLength(static_cast<unsigned char>(rest[0]));
    size_t n = 1;
    while (n < length && n < rest.size() && (static_cast<unsigned char>(rest[n]) & 0xC0) == 0x80) ++n;
    return n;
  });
}

std::vector<char32_t> GbkToCodepoints(std::string_view gbk) {
  const std::string utf8 = GbkToUtf8(gbk);
  std::vector<char32_t> out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    size_t n = Utf8SequenceLength(lead);
    if (i + n > utf8.size()) n = utf8.size() - i;
    char32_t cp = n == 1 ? lead : lead & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out.push_back(cp);
    i += n;
  }
  return out;
}

namespace {

static_assert(std::endian::native == std::endian::little, "UTF-16LE is the host's order of char16_t");

// The high byte of a UTF-16LE code unit.
bool IsHighSurrogate(unsigned char high) { return high >= 0xD8 && high <= 0xDB; }
bool IsLowSurrogate(unsigned char high) { return high >= 0xDC && high <= 0xDF; }

}  // namespace

std::u16string GbkToUtf16(std::string_view gbk) {
  thread_local Converter converter("UTF-16LE", "GBK");
  const std::string bytes = converter.Run(gbk, "\xFD\xFF", [](std::string_view) { return size_t{1}; });
  std::u16string out(bytes.size() / 2, u'\0');
  std::memcpy(out.data(), bytes.data(), out.size() * 2);
  return out;
}

std::string Utf16ToGbk(std::u16string_view utf16) {
  thread_local Converter converter("GBK", "UTF-16LE");
  const std::string_view bytes(reinterpret_cast<const char*>(utf16.data()), utf16.size() * 2);
  // A pair of surrogates is skipped whole; a lone surrogate or another unit alone.
  return converter.Run(bytes, "?", [](std::string_view rest) {
    if (rest.size() < 2) return rest.size();
    const auto u = [&](size_t i) { return static_cast<unsigned char>(rest[i]); };
    if (rest.size() >= 4 && IsHighSurrogate(u(1)) && IsLowSurrogate(u(3))) return size_t{4};
    return size_t{2};
  });
}

}  // namespace platform

int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR src, int srcLength, LPWSTR dst, int dstLength) {
  const bool gbk = codePage == CP_ACP || codePage == CP_OEMCP || codePage == CP_THREAD_ACP || codePage == CP_GBK;
  if (!src || !gbk || dstLength < 0 || (dstLength > 0 && !dst)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // With -1 the terminating NUL is converted too, so it is counted and written.
  const std::string_view bytes(src, srcLength < 0 ? std::strlen(src) + 1 : static_cast<size_t>(srcLength));
  const std::u16string wide = platform::GbkToUtf16(bytes);
  const int needed = static_cast<int>(wide.size());
  if (dstLength == 0) return needed;
  if (needed > dstLength) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(dst, wide.data(), wide.size() * sizeof(char16_t));
  return needed;
}
