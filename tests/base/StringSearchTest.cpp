/*
 * Tests searching, cutting, replacing, number parsing and bounded copying of strings that may hold
 * double-byte GBK characters. Positions count from 1, and a search returns 0 when it finds
 * nothing. Replace and RemoveChars change the string they are called on, while SubString, Trim,
 * ToLower, ReplaceBetween and the GetBetween calls return a new text. Results are mostly compared
 * through Text, which goes by the stored length.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/String.h"

namespace {

using MTS::_String;

// Takes the stored length instead of stopping at the terminator, so a wrong length shows up in the
// comparison.
std::string Text(const _String& s) { return std::string(s.GetString(), s.GetLength()); }

TEST(StringSearch, FindAndContains) {
  const _String abc("abcabc");
  EXPECT_EQ(abc.Find(_String("b")), 2);
  EXPECT_EQ(abc.Find(_String("x")), 0);
  // An empty text is found at once, at the first position.
  EXPECT_EQ(abc.Find(_String()), 1);
  EXPECT_EQ(abc.FindFrom(3, _String("b")), 5);
  // The start position itself is searched: 6 is the last character, while 7 lies past the end and
  // finds nothing.
  EXPECT_EQ(abc.FindFrom(6, _String("c")), 6);
  EXPECT_EQ(abc.FindFrom(7, _String("c")), 0);
  EXPECT_EQ(abc.Find(_String("B")), 0);  // search is byte-exact
  EXPECT_TRUE(abc.Contains("cab"));
  EXPECT_FALSE(abc.Contains("cb"));
  EXPECT_FALSE(abc.Contains(nullptr));
}

TEST(StringSearch, SubStringTrimAndLower) {
  struct Sub {
    int start, count;
    const char* expected;
  };
  // A start below 1 is taken as 1 without shortening the count, so {-3, 1} gives "a". A start past
  // the end gives an empty text. The count is cut to what is left, and with 0x7FFFFFFF a plain
  // start + count would overflow an int.
  for (const Sub& c : std::vector<Sub>{{2, 10, "bcd"}, {0, 2, "ab"}, {6, 1, ""}, {5, 1, ""},
                                       {4, 1, "d"}, {2, 0, ""}, {-3, 1, "a"},
                                       {2, 0x7FFFFFFF, "bcd"}}) {
    EXPECT_EQ(Text(_String("abcd").SubString(c.start, c.count)), c.expected)
        << c.start << "," << c.count;
  }

  struct TrimCase {
    const char* text;
    int start;
    const char* expected;
  };
  // Spaces and tabs are stripped at both ends, but CR and LF stay. The text is first cut at the
  // start position: "xy  z " from 3 is "  z ", which leaves "z".
  for (const TrimCase& c : std::vector<TrimCase>{{" \t a b \t", 1, "a b"},
                                                 {"\r\n", 1, "\r\n"},
                                                 {"   ", 1, ""},
                                                 {"", 1, ""},
                                                 {"xy  z ", 3, "z"}}) {
    EXPECT_EQ(Text(_String(c.text).Trim(c.start)), c.expected) << c.text;
  }

  // '@' and '[' are the direct neighbours of 'A' and 'Z' in ASCII, so both ends of the letter
  // range are tested.
  EXPECT_EQ(Text(_String("AbC-Z@[").ToLower()), "abc-z@[");
  // The trail byte 0x41 of a GBK character stays as it is.
  EXPECT_EQ(Text(_String("\x81\x41X").ToLower()), "\x81\x41x");
}

TEST(StringSearch, ReplaceAllOccurrences) {
  struct Case {
    const char* text;
    const char* from;
    const char* to;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"abcab", "ab", "xyz", "xyzcxyz"},  // ends with an occurrence, still terminated
      {"abcab", "ab", "", "c"},
      {"abcab", "ab", "XY", "XYcXY"},
      {"aaaa", "aa", "b", "bb"},
      {"aaa", "aa", "xyz", "xyza"},  // non-overlapping, left to right
      {"abc", "q", "z", "abc"},
      {"abc", "", "z", "abc"},
  };
  for (const Case& c : cases) {
    _String s(c.text);
    s.Replace(_String(c.from), _String(c.to));
    EXPECT_EQ(Text(s), c.expected) << c.text << " " << c.from << "->" << c.to;
    // Text stops at the length, so the terminator behind it and the room for it are checked
    // separately.
    EXPECT_EQ(s.GetString()[s.GetLength()], '\0');
    EXPECT_GE(s.GetCapacity(), s.GetLength() + 1);
  }

  _String shorter("abcab");
  shorter.Replace(_String("ab"), _String("x"));
  // The result "xcx" needs only 4 bytes, but a shorter replacement does not shrink the capacity.
  EXPECT_EQ(shorter.GetCapacity(), 6);  // the old length + 1

  _String unchanged("abc");
  const MTS::_StringData* block = unchanged.GetData();
  unchanged.Replace(_String("q"), _String("z"));
  // Without an occurrence the string keeps its data block, so nothing is reallocated.
  EXPECT_EQ(unchanged.GetData(), block);

  int length = -1;
  EXPECT_EQ(MTS::ReplaceAllText("abc", nullptr, "x", &length), nullptr);
}

TEST(StringSearch, RemoveChars) {
  _String s(" a\tb c;d ");
  // An empty set stands for a default one, which here removes spaces and tabs.
  s.RemoveChars(_String());
  EXPECT_EQ(Text(s), "abc;d");
  // The argument is a set of single characters and not a text to search for.
  s.RemoveChars(_String(";c"));
  EXPECT_EQ(Text(s), "abd");
  _String gbk("\x81\xB0\xA1x");
  gbk.RemoveChars(_String("\xB0"));  // bytes above 127 index the table unsigned
  EXPECT_EQ(Text(gbk), "\x81\xA1x");
}

TEST(StringSearch, NumberConversions) {
  struct Case {
    const char* text;
    int asInt;
  };
  // Hexadecimal reads at most eight digits and skips spaces among them, so "0x 1 2" is 0x12 and
  // the ninth digit of "0x123456789" is dropped. A space may stand before "0x", but a tab there
  // gives 0. Eight F digits become -1, while a decimal number that is too large is held at
  // 2147483647.
  const std::vector<Case> ints = {
      {"12", 12},          {" 0x1F", 31},       {"0X10", 16},    {"0x123456789", 0x12345678},
      {"0x1G", 1},         {"x5", 0},           {"1x5", 1},      {"-7", -7},
      {"", 0},             {"0xFFFFFFFF", -1},  {"0x 1 2", 0x12}, {"00x0", 0},
      {"0x", 0},           {"\t0x10", 0},       {"0xx1", 0},     {"99999999999", 2147483647},
      {"  +42abc", 42},    {"0a", 0},
  };
  for (const Case& c : ints) {
    EXPECT_EQ(_String(c.text).ToInt(), c.asInt) << '"' << c.text << '"';
    // Despite its name, ToByte does not cut the value to 8 bits: 2147483647 comes back whole.
    EXPECT_EQ(_String(c.text).ToByte(), c.asInt) << '"' << c.text << '"';
  }

  EXPECT_EQ(_String("4294967295").ToUInt(), 0xFFFFFFFFu);
  // One above the 32-bit maximum gives 0 and is not held at the maximum, unlike ToInt and ToInt64.
  EXPECT_EQ(_String("4294967296").ToUInt(), 0u);
  EXPECT_EQ(_String("0xFFFFFFFF").ToUInt(), 0xFFFFFFFFu);
  EXPECT_EQ(_String("-9223372036854775808").ToInt64(), -9223372036854775807LL - 1);
  EXPECT_EQ(_String("99999999999999999999").ToInt64(), 9223372036854775807LL);
  EXPECT_EQ(_String("").ToInt64(), 0);
  EXPECT_EQ(_String("0x10").ToInt64(), 0);  // no hexadecimal form
  EXPECT_FLOAT_EQ(_String(" 2.5e1x").ToFloat(), 25.0f);
  EXPECT_FLOAT_EQ(_String("").ToFloat(), 0.0f);

  // True is the word "true" in any case with blanks around it, or a number other than 0. "7abc"
  // counts by its leading 7, while "yes" has no number and is false.
  for (const char* yes : {"true", " TRUE ", "1", "7abc", "0x10", "\tTrue"}) {
    EXPECT_TRUE(_String(yes).ToBool()) << '"' << yes << '"';
  }
  for (const char* no : {"", "0", "false", "0x0", "yes"}) {
    EXPECT_FALSE(_String(no).ToBool()) << '"' << no << '"';
  }

  std::uint16_t word = 0;
  MTS::AssignWord(word, _String("0x12345"));
  // Only the low 16 bits are kept: 0x12345 & 0xFFFF is 0x2345.
  EXPECT_EQ(word, 0x2345);
}

TEST(StringSearch, TextBetweenDelimiters) {
  const _String quoted("key = \"value\" rest");
  EXPECT_EQ(Text(quoted.GetBetween(_String("\""), _String("\""), 1)), "value");
  // If the closing delimiter does not occur, the result runs to the end of the text. A missing
  // opening one gives an empty result.
  EXPECT_EQ(Text(quoted.GetBetween(_String("= "), _String("#"), 1)), "\"value\" rest");
  EXPECT_EQ(Text(quoted.GetBetween(_String("<"), _String(">"), 1)), "");
  // An empty opening delimiter matches at the start position, and an empty closing one means the
  // end of the text. Position 8 is the 'v' of value.
  EXPECT_EQ(Text(quoted.GetBetween(_String(), _String(" "), 1)), "key");
  EXPECT_EQ(Text(quoted.GetBetween(_String(), _String(), 8)), "value\" rest");

  const _String escaped("say \"a \\\"b\\\" c\" end");
  // Quotes behind a backslash are passed over, and the backslashes stay in the result. The plain
  // GetBetween stops at the first of these quotes and so returns the backslash before it.
  EXPECT_EQ(Text(escaped.GetBetweenEscaped(_String("\""), _String("\""), 1)), "a \\\"b\\\" c");
  EXPECT_EQ(Text(escaped.GetBetween(_String("\""), _String("\""), 1)), "a \\");
  // An occurrence right at the search's start is taken without looking back.
  EXPECT_EQ(Text(_String("\\\"x\"").GetBetweenEscaped(_String("\""), _String("\""), 2)), "x");

  struct Nested {
    const char* text;
    const char* expected;
  };
  // Each further "(" adds a level and each ")" closes one, so in "a(b(c)d)e" the second ")" ends
  // the result. If the levels never close, the result is empty and does not run to the end as in
  // GetBetween.
  for (const Nested& c : std::vector<Nested>{{"a(b(c)d)e", "b(c)d"},
                                             {"((x)(y))z", "(x)(y)"},
                                             {"a(b(c)d", ""},
                                             {"none", ""},
                                             {"f(x) g(y)", "x"}}) {
    EXPECT_EQ(Text(_String(c.text).GetBetweenNested(_String("("), _String(")"), 1)), c.expected)
        << c.text;
  }
  // When both delimiters are the same, the second occurrence closes the first and does not open a
  // level.
  EXPECT_EQ(Text(_String("|a|b|").GetBetweenNested(_String("|"), _String("|"), 1)), "a");

  const _String tagged("x<b>old</b>y");
  // The delimiters are replaced together with the text between them.
  EXPECT_EQ(Text(tagged.ReplaceBetween(_String("<b>"), _String("</b>"), _String("NEW"), 1)),
            "xNEWy");
  // With an empty closing delimiter, or one that is not found, everything from the opening one to
  // the end is replaced. A missing opening one changes nothing, and an empty one starts the
  // replacement at the start position.
  EXPECT_EQ(Text(tagged.ReplaceBetween(_String("<b>"), _String(), _String("NEW"), 1)), "xNEW");
  EXPECT_EQ(Text(tagged.ReplaceBetween(_String("<b>"), _String("<i>"), _String("NEW"), 1)),
            "xNEW");
  EXPECT_EQ(Text(tagged.ReplaceBetween(_String("<q>"), _String("</b>"), _String("NEW"), 1)),
            "x<b>old</b>y");
  EXPECT_EQ(Text(tagged.ReplaceBetween(_String(), _String("</b>"), _String("NEW"), 1)), "NEWy");
}

TEST(StringSearch, StrCopyNStopsAtTheSourceTerminator) {
  // The source is a heap block of exactly its text and NUL: reading past it is caught by
  // the address sanitizer.
  auto source = std::make_unique<char[]>(3);
  std::memcpy(source.get(), "ab", 3);
  char buf[8];
  std::memset(buf, '#', sizeof buf);
  EXPECT_EQ(MTS::StrCopyN(buf, source.get(), 8), buf);
  EXPECT_STREQ(buf, "ab");
  // The last byte within the given size becomes NUL even though the text ended long before it.
  EXPECT_EQ(buf[7], '\0');

  std::memset(buf, '#', sizeof buf);
  // The size includes the terminator: 4 allows three characters and a NUL, and the byte after them
  // is untouched.
  MTS::StrCopyN(buf, "abcdefghij", 4);
  EXPECT_EQ(std::string(buf, 4), std::string("abc\0", 4));
  EXPECT_EQ(buf[4], '#');

  // A negative size sets no limit, so the caller must have room for the whole source; here that is
  // 6 of 8 bytes.
  MTS::StrCopyN(buf, "whole", -1);
  EXPECT_STREQ(buf, "whole");
  EXPECT_EQ(MTS::StrCopyN(nullptr, "x", 2), nullptr);
  EXPECT_EQ(MTS::StrCopyN(buf, nullptr, 2), nullptr);
  // Copying a buffer onto itself leaves it alone: a size of 2 would otherwise have cut "whole" to
  // "w".
  EXPECT_EQ(MTS::StrCopyN(buf, buf, 2), buf);
  EXPECT_STREQ(buf, "whole");
  std::memset(buf, '#', sizeof buf);
  EXPECT_EQ(MTS::StrCopyN(buf, "x", 0), buf);  // nothing to write into
  EXPECT_EQ(buf[0], '#');
}

}  // namespace
