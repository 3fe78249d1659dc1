/*
 * Turns the fetched bytes of a page or style sheet into UTF-8 text for the layout engine. The
 * charset comes from the first source that gives one: a byte order mark, the content type, a
 * declaration in the bytes themselves, and last a guess from whether they are valid UTF-8.
 * Declared labels pass through one table, which yields the converter's name or "" to let the next
 * source speak. Decoding then drops the mark and either sanitizes UTF-8 or converts the rest. No
 * state is kept between calls.
 */
#include "platform/web/PageText.h"

#include <algorithm>

#include "platform/kernel/Charset.h"

namespace platform::web {

namespace {

// A meta tag that starts beyond this many bytes is not seen.
constexpr std::size_t kPrescanBytes = 2048;

// Upper case is not accepted and would end a label early, so callers lower the text first.
bool IsLabelChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == ':' || c == '.';
}

// The label after "charset" in text at pos (pos at the "c"), as lower-case, "" when none.
std::string LabelAfter(std::string_view lower, std::size_t pos) {
  pos += 7;
  while (pos < lower.size() && (lower[pos] == ' ' || lower[pos] == '\t')) ++pos;
  // The word alone is no declaration: an equals sign must follow, after spaces or tabs at most.
  if (pos >= lower.size() || lower[pos] != '=') return "";
  ++pos;
  while (pos < lower.size() && (lower[pos] == ' ' || lower[pos] == '"' || lower[pos] == '\'')) ++pos;
  std::string label;
  while (pos < lower.size() && IsLabelChar(lower[pos]) && label.size() < 40) label += lower[pos++];
  return label;
}

// The converter's name for a charset label; "" for labels it is not given (the caller then
// guesses from the bytes).
std::string CharsetOfLabel(const std::string& label) {
  // GB18030 extends the older GB sets, so one converter reads them all.
  static constexpr std::string_view kGb[] = {"gb2312", "gbk", "gb18030", "x-gbk", "cp936", "windows-936",
                                             "csgb2312", "chinese", "euc-cn", "iso-ir-58", "gb_2312-80"};
  static constexpr std::string_view kUtf8[] = {"utf-8", "utf8", "unicode-1-1-utf-8"};
  static constexpr std::string_view kLatin[] = {"iso-8859-1", "latin1", "us-ascii", "ascii", "windows-1252",
                                                "cp1252", "l1"};
  for (std::string_view name : kGb)
    if (label == name) return "GB18030";
  for (std::string_view name : kUtf8)
    if (label == name) return "UTF-8";
  for (std::string_view name : kLatin)
    if (label == name) return "WINDOWS-1252";
  if (label == "big5" || label == "big5-hkscs" || label == "cn-big5" || label == "x-x-big5") return "BIG5-HKSCS";
  // Without a byte order mark, plain "utf-16" is read as little-endian; DetectCharset settles
  // marked input before any label is looked at.
  if (label == "utf-16" || label == "utf-16le") return "UTF-16LE";
  if (label == "utf-16be") return "UTF-16BE";
  // Any other label the converter knows; its output is checked, so it is only a name.
  if (label.empty() || !IsKnownCharset(label)) return "";
  return label;
}

std::string FromContentType(std::string_view contentType) {
  const std::string lower = AsciiLower(contentType);
  const std::size_t at = lower.find("charset");
  return at == std::string::npos ? "" : CharsetOfLabel(LabelAfter(lower, at));
}

// <meta charset="..."> and <meta http-equiv="Content-Type" content="...; charset=...">.
std::string FromMeta(const std::vector<std::uint8_t>& bytes) {
  const std::string lower = AsciiLower(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), std::min(bytes.size(), kPrescanBytes)));
  for (std::size_t meta = lower.find("<meta"); meta != std::string::npos; meta = lower.find("<meta", meta + 5)) {
    const std::size_t end = lower.find('>', meta);
    const std::string_view tag =
        std::string_view(lower).substr(meta, end == std::string::npos ? std::string::npos : end - meta);
    const std::size_t at = tag.find("charset");
    // Other meta tags, such as a viewport, are passed over.
    if (at == std::string_view::npos) continue;
    const std::string charset = CharsetOfLabel(LabelAfter(tag, at));
    // A label that is not recognised does not end the search; a later meta tag may still name a
    // usable one. For charset="GBK" the lowered label is gbk and the result GB18030.
    if (!charset.empty()) return charset;
  }
  return "";
}

std::string FromAtCharset(const std::vector<std::uint8_t>& bytes) {
  static constexpr std::string_view kRule = "@charset \"";
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // The rule counts only as the very first bytes, in exactly this spelling.
  if (text.substr(0, kRule.size()) != kRule) return "";
  const std::size_t end = text.find('"', kRule.size());
  if (end == std::string_view::npos || end - kRule.size() > 40) return "";
  return CharsetOfLabel(AsciiLower(text.substr(kRule.size(), end - kRule.size())));
}

// The whole input through the converter; NUL characters would end the text early for the
// layout engine.
std::string Convert(std::string_view input, const std::string& charset) {
  std::optional<std::string> out = ToUtf8(input, charset);
  // When the conversion fails, the bytes are read as UTF-8 instead, so the caller still gets text.
  if (!out) return SanitizeUtf8(input);
  // This must follow the conversion: in UTF-16 input, zero bytes are halves of ordinary characters
  // ("A" is 41 00).
  out->erase(std::remove(out->begin(), out->end(), '\0'), out->end());
  return std::move(*out);
}

}  // namespace

std::string DetectCharset(const std::vector<std::uint8_t>& bytes, std::string_view contentType, TextKind kind) {
  // A byte order mark outranks even the content type.
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) return "UTF-8";
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) return "UTF-16LE";
  if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) return "UTF-16BE";
  std::string charset = FromContentType(contentType);
  if (charset.empty()) {
    charset = kind == TextKind::Page ? FromMeta(bytes) : kind == TextKind::StyleSheet ? FromAtCharset(bytes) : "";
    // A declaration read as ASCII cannot be in UTF-16 (the HTML rule: it means UTF-8).
    if (charset.rfind("UTF-16", 0) == 0) charset = "UTF-8";
  }
  if (!charset.empty()) return charset;
  // Plain ASCII is valid UTF-8 and ends here as such.
  return IsValidUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())) ? "UTF-8"
                                                                                                 : "GB18030";
}

std::string DecodeText(const std::vector<std::uint8_t>& bytes, std::string_view contentType, TextKind kind) {
  const std::string charset = DetectCharset(bytes, contentType, kind);
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (charset == "UTF-8") {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return SanitizeUtf8(text);
  }
  // The mark is no part of the text and would otherwise be converted into a character at its
  // start.
  if (charset.rfind("UTF-16", 0) == 0 && text.size() >= 2 &&
      ((text[0] == '\xFF' && text[1] == '\xFE') || (text[0] == '\xFE' && text[1] == '\xFF')))
    text.remove_prefix(2);
  return Convert(text, charset);
}

}  // namespace platform::web
