// The bytes of a fetched page: its charset found and the text decoded, as a page, a style
// sheet and plain text, with the first line of the input as the Content-Type header; the
// result must be valid UTF-8 for the layout engine.

#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "platform/web/PageText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Setup();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t line = input.find('\n');
  const std::string_view contentType = line == std::string_view::npos ? std::string_view() : input.substr(0, line);
  const std::string_view body = line == std::string_view::npos ? input : input.substr(line + 1);
  const std::vector<std::uint8_t> bytes(body.begin(), body.end());
  using platform::web::TextKind;
  for (TextKind kind : {TextKind::Page, TextKind::StyleSheet, TextKind::Plain}) {
    const std::string text = platform::web::DecodeText(bytes, contentType, kind);
    if (platform::web::SanitizeUtf8(text) != text) __builtin_trap();
  }
  return 0;
}
