// The text of pages and style sheets: where the charset comes from, and what GBK, UTF-8
// and broken bytes become.

#include <gtest/gtest.h>

#include "platform/web/PageText.h"

namespace {

using platform::web::DecodeText;
using platform::web::DetectCharset;
using platform::web::TextKind;

std::vector<std::uint8_t> Bytes(const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); }

// "中文" in GBK and in UTF-8.
const std::string kGbk = "\xD6\xD0\xCE\xC4";
const std::string kUtf8 = "\xE4\xB8\xAD\xE6\x96\x87";

TEST(PageText, TheCharsetComesFromMarkHeaderDeclarationOrTheBytes) {
  struct Case {
    std::string bytes;
    const char* contentType;
    TextKind kind;
    const char* charset;
  } cases[] = {
      {"\xEF\xBB\xBF<p>" + kUtf8, "text/html; charset=gbk", TextKind::Page, "UTF-8"},  // the mark wins
      {"<p>" + kGbk, "text/html; charset=GB2312", TextKind::Page, "GB18030"},
      {"<p>" + kGbk, "text/html;charset=\"gbk\"", TextKind::Page, "GB18030"},
      {"<meta charset=\"gb2312\"><p>" + kGbk, "text/html", TextKind::Page, "GB18030"},
      {"<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=gbk\">" + kGbk, "", TextKind::Page, "GB18030"},
      {"<meta charset=\"utf-16\"><p>x", "", TextKind::Page, "UTF-8"},  // a declaration read as ASCII
      {"<meta charset=\"no-such-charset\"><p>" + kUtf8, "", TextKind::Page, "UTF-8"},
      {"<p>" + kUtf8, "", TextKind::Page, "UTF-8"},
      {"<p>" + kGbk, "", TextKind::Page, "GB18030"},  // not UTF-8: the hall's pages are Chinese
      {"@charset \"gbk\";\nbody{}", "text/css", TextKind::StyleSheet, "GB18030"},
      {"<meta charset=\"gbk\">", "text/plain", TextKind::Plain, "UTF-8"},
  };
  for (const Case& c : cases) EXPECT_EQ(DetectCharset(Bytes(c.bytes), c.contentType, c.kind), c.charset) << c.bytes;
}

TEST(PageText, TextBecomesUtf8AndBrokenBytesBecomeReplacements) {
  EXPECT_EQ(DecodeText(Bytes("<p>" + kGbk + "</p>"), "text/html; charset=gb2312", TextKind::Page),
            "<p>" + kUtf8 + "</p>");
  // A GB18030 four-byte character (the yen sign, which GBK lacks) survives too.
  EXPECT_EQ(DecodeText(Bytes("\x81\x30\x84\x36"), "text/html; charset=gb18030", TextKind::Page), "\xC2\xA5");
  EXPECT_EQ(DecodeText(Bytes("\xEF\xBB\xBF" + kUtf8), "", TextKind::Page), kUtf8);
  EXPECT_EQ(DecodeText(Bytes("a\xFF" "b"), "text/html; charset=utf-8", TextKind::Page), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(DecodeText(Bytes(std::string("a\0b", 3)), "text/html; charset=utf-8", TextKind::Page), "ab");
  EXPECT_EQ(DecodeText(Bytes("\xD6\xD0\xFF"), "text/html; charset=gbk", TextKind::Page), kUtf8.substr(0, 3) + "\xEF\xBF\xBD");
  EXPECT_EQ(DecodeText(Bytes(std::string("\xFF\xFE" "a\0b\0", 6)), "", TextKind::Page), "ab");
}

}  // namespace
