#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/Charset.h"
#include "platform/kernel/Thread.h"
#include "platform/kernel/WinError.h"

namespace {

std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

const std::string kReplacement = "\xEF\xBF\xBD";

TEST(Charset, GbkAndUtf8RoundTrip) {
  const std::string gbk = "中文 abc 红黑树有错误! \x81\x41\x81\x5C";  // the last two: 丄 乗
  const std::string utf8 = Utf8(u8"中文 abc 红黑树有错误! 丄乗");
  EXPECT_EQ(platform::GbkToUtf8(gbk), utf8);
  EXPECT_EQ(platform::Utf8ToGbk(utf8), gbk);
  EXPECT_EQ(platform::GbkToUtf8(""), "");
  EXPECT_EQ(platform::GbkToCodepoints("a中"), (std::vector<char32_t>{U'a', U'中'}));
}

TEST(Charset, BadBytesAreReplacedAndConversionGoesOn) {
  struct Case {
    std::string gbk;
    std::string utf8;
  } toUtf8[] = {
      {"a\x81", "a" + kReplacement},              // lead byte cut off at the end
      {"\x81 b", kReplacement + " b"},            // a bad trail byte loses only the lead
      {"\xFF" "x", kReplacement + "x"},
  };
  for (const Case& c : toUtf8) EXPECT_EQ(platform::GbkToUtf8(c.gbk), c.utf8);

  struct Back {
    std::string utf8;
    std::string gbk;
  } toGbk[] = {
      {Utf8(u8"a😀b"), "a?b"},           // no GBK form
      {"\xE4" "AB", "?AB"},               // a truncated sequence does not eat what follows
      {"\xC3", "?"},
      {"x\x80y", "x?y"},
  };
  for (const Back& c : toGbk) EXPECT_EQ(platform::Utf8ToGbk(c.utf8), c.gbk) << c.utf8;
}

// Well-formed UTF-8 as the web reads it: every byte that starts no valid sequence is
// one replacement, and what follows it survives.
TEST(Charset, Utf8SequencesAndTheirRepair) {
  struct Case {
    std::string bytes;
    std::size_t length;  // of the sequence at 0
  } cases[] = {
      {"a", 1},           {Utf8(u8"é"), 2},      {Utf8(u8"中"), 3},      {Utf8(u8"😀"), 4},
      {"\xC0\x80", 0},    {"\xE0\x80\x80", 0},  {"\xED\xA0\x80", 0},  // over-long, over-long, surrogate
      {"\xF4\x90\x80\x80", 0}, {"\xF5\x80\x80\x80", 0}, {"\xE4\xB8", 0},  // beyond U+10FFFF, cut off
      {"\x80", 0},        {"\xE4" "AB", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::ValidUtf8Sequence(c.bytes, 0), c.length) << c.bytes;
    EXPECT_EQ(platform::IsValidUtf8(c.bytes), c.length == c.bytes.size()) << c.bytes;
  }
  EXPECT_EQ(platform::SanitizeUtf8(std::string("a\xE4\xB8" "b\0c", 6)), "a" + kReplacement + kReplacement + "bc");
  std::size_t n = 0;
  EXPECT_EQ(platform::DecodeUtf8(Utf8(u8"x中"), 1, &n), U'中');
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(platform::DecodeUtf8("\xE4", 0, &n), U'\xE4');  // cut off: one byte, nothing read past the end
  EXPECT_EQ(n, 1u);

  EXPECT_EQ(platform::ToUtf8("\xD6\xD0\xFF", "GB18030"), std::optional<std::string>(Utf8(u8"中") + kReplacement));
  EXPECT_EQ(platform::ToUtf8("x", "no-such-charset"), std::nullopt);
  EXPECT_TRUE(platform::IsKnownCharset("BIG5-HKSCS"));
  EXPECT_TRUE(platform::IsAscii("plain text, long enough for words"));
  EXPECT_FALSE(platform::IsAscii("plain text, long enough \x80 words"));
}

TEST(Charset, AsciiCase) {
  EXPECT_EQ(platform::AsciiLower("Content-Type: TEXT/Html; Charset=GBK"), "content-type: text/html; charset=gbk");
  EXPECT_EQ(platform::AsciiLower(Utf8(u8"ÀB")), Utf8(u8"Àb"));  // only ASCII letters fold
  EXPECT_TRUE(platform::EqualsNoCaseAscii("LocalHost", "localhost"));
  EXPECT_FALSE(platform::EqualsNoCaseAscii("localhost.", "localhost"));
  EXPECT_FALSE(platform::EqualsNoCaseAscii("[", "{"));  // 0x5B and 0x7B are not letters
}

TEST(Charset, Utf16BothWays) {
  EXPECT_EQ(platform::GbkToUtf16("退出 a\x81\x41"), u"退出 a丄");
  EXPECT_EQ(platform::GbkToUtf16("a\x81"), u"a\uFFFD");
  EXPECT_EQ(platform::Utf16ToGbk(u"关于 x"), "关于 x");
  // Without a GBK form: a whole surrogate pair is one '?', so is a lone surrogate.
  EXPECT_EQ(platform::Utf16ToGbk(u"a\U0001F600b"), "a?b");
  const char16_t lone[] = {u'a', 0xD800, u'b', 0};
  EXPECT_EQ(platform::Utf16ToGbk(lone), "a?b");
}

TEST(Charset, MultiByteToWideCharCountsAndFills) {
  // -1 converts the terminating NUL too; a length converts exactly that many bytes.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "关于", -1, nullptr, 0), 3);
  EXPECT_EQ(MultiByteToWideChar(CP_THREAD_ACP, 0, "关于", 2, nullptr, 0), 1);
  WCHAR buffer[8] = {};
  ASSERT_EQ(MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, "退出x", -1, buffer, 8), 4);
  EXPECT_EQ(std::u16string(buffer), u"退出x");

  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "退出x", -1, buffer, 3), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "x", -1, buffer, 8), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, nullptr, -1, buffer, 8), 0);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "", 0, buffer, 8), 0);
}

}  // namespace
