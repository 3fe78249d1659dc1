#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/String.h"
#include "platform/kernel/Crt.h"

namespace {

using MTS::_String;

std::string Text(const _String& s) { return std::string(s.GetString(), s.GetLength()); }

TEST(String, ValueConstructorsPrintTheirTextsIntoTheirCapacities) {
  struct Case {
    _String value;
    std::string text;
    int capacity;
  };
  const std::vector<Case> cases = {
      {_String(true), "True", 6},
      {_String(false), "false", 6},
      {_String('a'), "a", 2},
      {_String(static_cast<unsigned char>(200)), "200", 4},
      {_String(-2), "-2", 13},
      {_String(static_cast<unsigned short>(65535)), "65535", 9},
      {_String(4294967295u), "4294967295", 13},
      {_String(1.5f), "    1.500000", 33},
      {_String(-0.25), "   -0.250000", 33},
      {_String(-9223372036854775807LL - 1), "-9223372036854775808", 34},
      {_String(18446744073709551615ULL), "18446744073709551615", 34},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(c.value), c.text);
    EXPECT_EQ(c.value.GetCapacity(), c.capacity) << c.text;
    EXPECT_EQ(c.value.GetString()[c.value.GetLength()], '\0') << c.text;
  }

  // A double whose text passes 32 characters gets a block large enough for it.
  const _String huge(1e30);
  EXPECT_GT(huge.GetLength(), 32);
  EXPECT_GE(huge.GetCapacity(), huge.GetLength() + 1);
  EXPECT_EQ(Text(huge).substr(Text(huge).size() - 7), ".000000");
}

TEST(String, EmptyTextsAreNeverNull) {
  const _String byDefault;
  const _String fromLiteral("");
  const _String fromNull(static_cast<const char*>(nullptr));
  const _String adoptedNull(nullptr, true);
  for (const _String* s : {&byDefault, &fromLiteral, &fromNull, &adoptedNull}) {
    ASSERT_NE(s->GetString(), nullptr);
    EXPECT_EQ(s->GetLength(), 0);
    EXPECT_TRUE(s->IsEmpty());
    EXPECT_TRUE(s->IsEnd());
    EXPECT_STREQ(s->GetAt(0), "");
  }
  EXPECT_TRUE(byDefault.IsSharedEmpty());
  EXPECT_TRUE(adoptedNull.IsSharedEmpty());
  EXPECT_FALSE(fromLiteral.IsSharedEmpty());
  EXPECT_FALSE(fromNull.IsSharedEmpty());  // a block of its own on the static empty text

  const _String nul('\0');
  EXPECT_EQ(nul.GetLength(), 1);
  EXPECT_TRUE(nul.IsEmpty());

  // The static empty text of a null-made string is never written: appending gives the
  // block characters of its own.
  _String grown(static_cast<const char*>(nullptr));
  grown += _String("xy");
  EXPECT_EQ(Text(grown), "xy");
  EXPECT_STREQ(fromNull.GetString(), "");
}

TEST(String, LengthConstructorAndAdoption) {
  EXPECT_EQ(Text(_String("abcdef", 3)), "abc");
  EXPECT_EQ(_String("abcdef", 3).GetCapacity(), 4);

  char* buffer = MTS::_StringData::AllocChars(16);
  std::memcpy(buffer, "hello", 6);
  const _String adopted(buffer, true, 5);
  EXPECT_EQ(adopted.GetString(), buffer);  // no copy
  EXPECT_EQ(adopted.GetCapacity(), 6);
  EXPECT_EQ(Text(adopted), "hello");

  const char source[] = "copy";
  const _String copied(source, false);
  EXPECT_NE(copied.GetString(), source);
  EXPECT_EQ(Text(copied), "copy");
}

TEST(String, ChangingACopyNeverChangesTheOriginal) {
  const std::vector<std::pair<const char*, std::function<void(_String&)>>> changes = {
      {"+=", [](_String& s) { s += _String("!"); }},
      {"Append", [](_String& s) { _String::Append(_String("!"), s); }},
      {"Fill", [](_String& s) { s.Fill('z', 3); }},
      {"= text", [](_String& s) { s = "other"; }},
      {"Assign", [](_String& s) { s.Assign("other"); }},
      {"Reserve+write", [](_String& s) {
         s.Reserve(64);
         s.GetString()[0] = 'X';
       }},
      {"Replace", [](_String& s) { s.Replace(_String("b"), _String("BBB")); }},
      {"RemoveChars", [](_String& s) { s.RemoveChars(_String("a")); }},
  };
  for (const auto& [name, change] : changes) {
    // Both a string with room to spare and a tight one.
    for (int room : {0, 40}) {
      _String original("abc");
      if (room) original.Reserve(room);
      original = "abc";
      _String copy(original);
      ASSERT_EQ(copy.GetData(), original.GetData()) << "copies share the block";
      change(copy);
      EXPECT_EQ(Text(original), "abc") << name;
      EXPECT_EQ(original.GetLength(), 3) << name;
      EXPECT_NE(copy.GetData(), original.GetData()) << name;
      EXPECT_EQ(original.GetData()->refs.load(), 1) << name;
    }
  }
}

TEST(String, ReserveKeepsAUniqueBlockWithRoomAndOtherwiseRebuildsIt) {
  _String s("abcdef");
  EXPECT_FALSE(s.Reserve(7));  // sole holder, capacity 7
  EXPECT_TRUE(s.Reserve(100));
  EXPECT_EQ(s.GetCapacity(), 101);
  EXPECT_EQ(Text(s), "abcdef");
  const MTS::_StringData* block = s.GetData();
  EXPECT_FALSE(s.Reserve(50));
  EXPECT_EQ(s.GetData(), block);

  _String shared(s);
  EXPECT_TRUE(s.Reserve(4));  // shared: rebuilt, text cut to n - 1 bytes
  EXPECT_EQ(s.GetCapacity(), 5);
  EXPECT_EQ(Text(s), "abc");
  EXPECT_EQ(Text(shared), "abcdef");

  _String exact("abcd");
  _String holder(exact);
  EXPECT_TRUE(exact.Reserve(4));  // length == n: the whole text stays
  EXPECT_EQ(Text(exact), "abcd");

  _String empty;
  EXPECT_TRUE(empty.Reserve(10));  // the shared empty block is never written into
  EXPECT_FALSE(empty.IsSharedEmpty());

  _String negative("xy");
  negative.Fill('q', -5);
  EXPECT_EQ(Text(negative), "");
}

TEST(String, AppendingGrowsByHalfAgain) {
  _String s;
  s += _String("abcd");  // from the shared empty block: L + L/2 + 2
  EXPECT_EQ(s.GetCapacity(), 4 + 2 + 2);
  s += _String("efgh");  // L + 1 = 9 > 8: grows to L + L/2 + 1
  EXPECT_EQ(s.GetCapacity(), 8 + 4 + 1);
  EXPECT_EQ(Text(s), "abcdefgh");

  _String d("ab");
  _String::Append(_String("cdef"), d);  // capacity 3 < 7: grows to 6 + 3 + 1
  EXPECT_EQ(d.GetCapacity(), 10);
  EXPECT_EQ(Text(d), "abcdef");

  _String fromEmpty;
  EXPECT_EQ(Text(_String::Append(_String("xyz"), fromEmpty)), "xyz");
  EXPECT_FALSE(fromEmpty.IsSharedEmpty());

  // A string appended to itself.
  _String twice("ab");
  twice += twice;
  EXPECT_EQ(Text(twice), "abab");
  _String::Append(twice, twice);
  EXPECT_EQ(Text(twice), "abababab");
}

TEST(String, AssignmentFromTextInsideItsOwnBlock) {
  _String s("hello world");
  s = s.GetString() + 6;
  EXPECT_EQ(Text(s), "world");

  _String shared("abcdef");
  _String other(shared);
  shared = shared.GetString() + 2;  // the block is shared, so it is replaced
  EXPECT_EQ(Text(shared), "cdef");
  EXPECT_EQ(Text(other), "abcdef");

  _String same("keep");
  same.Assign(same.GetString());
  same = static_cast<const char*>(nullptr);
  EXPECT_EQ(Text(same), "keep");
}

TEST(String, ConcatenationAndPrinting) {
  const _String a("ab");
  EXPECT_EQ(Text(a + _String("cd")), "abcd");
  EXPECT_EQ(Text(a + "cd"), "abcd");
  EXPECT_EQ(Text(a + static_cast<const char*>(nullptr)), "ab");
  EXPECT_EQ(Text(a + 12), "ab12");
  EXPECT_EQ(Text(a + static_cast<unsigned char>(7)), "ab7");
  EXPECT_EQ(Text(a + 4000000000ul), "ab4000000000");
  EXPECT_EQ(Text(a + 4000000000u), "ab4000000000");
  EXPECT_EQ(Text(a), "ab");

  EXPECT_EQ(Text(_String::Format("%s-%d-%05.1f", "x", 42, 2.5)), "x-42-002.5");
  EXPECT_EQ(Text(_String::Format(_String("[%s]"), "y")), "[y]");
  _String self("me");
  self = _String::Format("%s+%s", self.GetString(), self.GetString());
  EXPECT_EQ(Text(self), "me+me");

  std::string wide(5000, 'w');
  EXPECT_EQ(_String::Format("%s", wide.c_str()).GetLength(), 5000);
}

TEST(String, ComparisonsFoldAsciiOnlyAndFollowTheCaseSwitch) {
  const _String upper("Abc");
  const _String lower("aBC");
  EXPECT_TRUE(upper == lower);
  EXPECT_FALSE(upper != lower);
  EXPECT_TRUE(upper == "ABC");
  EXPECT_FALSE(upper == static_cast<const char*>(nullptr));
  EXPECT_TRUE(upper != static_cast<const char*>(nullptr));
  EXPECT_TRUE(_String("apple") < _String("Banana"));
  EXPECT_TRUE(_String("Banana") > _String("apple"));

  // GBK: the trail byte 0x41 ('A') of a double-byte character never folds to 0x61.
  const _String gbkA("\x81\x41");
  const _String gbkLowerA("\x81\x61");
  EXPECT_FALSE(gbkA == gbkLowerA);
  EXPECT_TRUE(_String("中文Abc") == _String("中文aBC"));

  MTS::g_StringCaseSensitive = true;
  EXPECT_FALSE(upper == lower);
  EXPECT_TRUE(upper != "abc");
  EXPECT_EQ(upper.Compare(lower), 0);  // Compare always folds
  MTS::g_StringCaseSensitive = false;
  EXPECT_EQ(upper.Compare(lower), 0);
  EXPECT_LT(_String("a").Compare(_String("B")), 0);
}

// The order of operator< and Order is the system comparison's, with and without the case
// switch, wherever the first difference lies: a capital letter against a byte between the
// capitals and the small letters, digits, a prefix, the trail byte of a character.
TEST(String, OrderIsTheSystemComparisonsOrder) {
  const char* const texts[] = {"a_", "aB", "ab", "a", "A", "_", "Ctl7", "Ctl12", "ctl12", "[x]", "Z",
                               "\x81\x41", "\x81\x61", "\x81\x5F", "中文Abc", "中文aBC", "中文_"};
  const auto sign = [](int n) { return (n > 0) - (n < 0); };
  for (const bool caseSensitive : {false, true}) {
    MTS::g_StringCaseSensitive = caseSensitive;
    for (const char* a : texts) {
      for (const char* b : texts) {
        const int expected = sign(caseSensitive ? lstrcmpA(a, b) : lstrcmpiA(a, b));
        EXPECT_EQ(sign(_String(a).Order(_String(b))), expected) << a << " " << b << " " << caseSensitive;
        EXPECT_EQ(_String(a) < _String(b), expected < 0) << a << " " << b << " " << caseSensitive;
        EXPECT_EQ(_String(a) == _String(b), expected == 0) << a << " " << b << " " << caseSensitive;
      }
    }
  }
  MTS::g_StringCaseSensitive = false;
}

TEST(String, CopiesSharingABlockMayLiveOnDifferentThreads) {
  const _String shared("shared text");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([shared, t] {
      for (int i = 0; i < 2000; ++i) {
        _String copy(shared);  // counted on this thread, released here
        _String empty;         // the shared empty block is counted by every thread
        copy += _String(t);
        EXPECT_EQ(copy.GetLength(), 12);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(Text(shared), "shared text");
  EXPECT_EQ(shared.GetData()->refs.load(), 1);
}

}  // namespace
