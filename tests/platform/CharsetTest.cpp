#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/Charset.h"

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

}  // namespace
