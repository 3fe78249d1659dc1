#include "platform/kernel/Charset.h"

#include <iconv.h>

#include <bit>
#include <cerrno>
#include <cstdint>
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

  bool Open() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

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

constexpr char kReplacementUtf8[] = "\xEF\xBF\xBD";

}  // namespace

bool IsAscii(std::string_view text) {
  // Eight bytes at a time: the pages and chat lines this runs over are long.
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    if (word & 0x8080808080808080ull) return false;
  }
  for (; i < text.size(); ++i)
    if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
  return true;
}

std::string GbkToUtf8(std::string_view gbk) {
  if (IsAscii(gbk)) return std::string(gbk);
  thread_local Converter converter("UTF-8", "GBK");
  // A lead byte followed by a bad trail byte loses only the lead byte.
  return converter.Run(gbk, kReplacementUtf8, [](std::string_view) { return size_t{1}; });
}

std::string Utf8ToGbk(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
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
  for (size_t i = 0, n = 0; i < utf8.size(); i += n) out.push_back(DecodeUtf8(utf8, i, &n));
  return out;
}

std::optional<std::string> ToUtf8(std::string_view text, const std::string& charset) {
  Converter converter("UTF-8", charset.c_str());
  if (!converter.Open()) return std::nullopt;
  return converter.Run(text, kReplacementUtf8, [](std::string_view) { return size_t{1}; });
}

bool IsKnownCharset(const std::string& charset) { return Converter("UTF-8", charset.c_str()).Open(); }

char32_t DecodeUtf8(std::string_view text, std::size_t i, std::size_t* length) {
  const unsigned char lead = static_cast<unsigned char>(text[i]);
  std::size_t n = Utf8SequenceLength(lead);
  if (i + n > text.size()) n = 1;
  char32_t cp = n == 1 ? lead : lead & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
  *length = n;
  return cp;
}

std::size_t ValidUtf8Sequence(std::string_view text, std::size_t i) {
  const unsigned char lead = static_cast<unsigned char>(text[i]);
  if (lead < 0x80) return 1;
  // C0 and C1 lead only over-long forms, F5 and above only what lies beyond U+10FFFF.
  if (lead < 0xC2 || lead > 0xF4) return 0;
  const std::size_t n = Utf8SequenceLength(lead);
  if (i + n > text.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
  if (n < 3) return n;
  const unsigned char second = static_cast<unsigned char>(text[i + 1]);
  if (lead == 0xE0 && second < 0xA0) return 0;  // over-long
  if (lead == 0xED && second > 0x9F) return 0;  // surrogates
  if (lead == 0xF0 && second < 0x90) return 0;  // over-long
  if (lead == 0xF4 && second > 0x8F) return 0;  // above U+10FFFF
  return n;
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = ValidUtf8Sequence(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string SanitizeUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t n = ValidUtf8Sequence(bytes, i);
    if (n == 0) {
      out += kReplacementUtf8;
      ++i;
    } else {
      if (bytes[i] != '\0') out.append(bytes.substr(i, n));
      i += n;
    }
  }
  return out;
}

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

bool EqualsNoCaseAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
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
