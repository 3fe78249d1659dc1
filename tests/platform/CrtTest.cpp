/*
 * Checks number parsing, random numbers, formatted lengths and string comparison from Crt.h
 * against fixed expected results. Parsing and comparison walk tables that include null pointers,
 * and a failing row prints its own text. Random state belongs to a thread, so the test of it seeds
 * first and then looks at the same sequence from a second thread.
 */
#include <gtest/gtest.h>

#include <climits>
#include <thread>
#include <vector>

#include "platform/kernel/Crt.h"

namespace {

// Clamping happens at the width of the result: "2147483648" gives INT_MAX from atoi but 2147483648
// from atoi64. White space and one sign may come first, then digits up to the first other
// character, so "- 5" and "0x10" both give 0.
TEST(Crt, AtoiSaturatesLikeTheWindowsRuntime) {
  struct Case {
    const char* text;
    int value;
    long long value64;
  } cases[] = {
      {"42", 42, 42},
      {"  \t\n-17xyz", -17, -17},
      {"+8", 8, 8},
      {"2147483647", INT_MAX, 2147483647LL},
      {"2147483648", INT_MAX, 2147483648LL},
      {"-2147483648", INT_MIN, -2147483648LL},
      {"-2147483649", INT_MIN, -2147483649LL},
      {"99999999999999999999", INT_MAX, LLONG_MAX},
      {"9223372036854775807", INT_MAX, LLONG_MAX},
      {"-9223372036854775808", INT_MIN, LLONG_MIN},
      {"-9223372036854775809", INT_MIN, LLONG_MIN},
      {"", 0, 0},
      {"abc", 0, 0},
      {"- 5", 0, 0},
      {"0x10", 0, 0},
      {nullptr, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(crt::atoi(c.text), c.value) << (c.text ? c.text : "null");
    EXPECT_EQ(crt::atoi64(c.text), c.value64) << (c.text ? c.text : "null");
  }
  EXPECT_DOUBLE_EQ(crt::atof(" 2.5e1x"), 25.0);
  EXPECT_EQ(crt::atof(nullptr), 0.0);
}

TEST(Crt, RandSequenceFromSeedOneIsPerThread) {
  const std::vector<int> expected = {41, 18467, 6334, 26500, 19169, 15724};
  crt::srand(1);
  std::vector<int> got;
  for (size_t i = 0; i < expected.size(); ++i) got.push_back(crt::rand());
  EXPECT_EQ(got, expected);

  // Moving this thread off seed 1 is what makes the check below meaningful: a shared state would
  // not give the new thread 41.
  crt::srand(12345);
  (void)crt::rand();
  // A new thread starts from seed 1 whatever this one did.
  int first = -1;
  std::thread([&] { first = crt::rand(); }).join();
  EXPECT_EQ(first, 41);

  // A RandGen keeps its own state, so it starts at 41 although this thread was seeded with 12345.
  crt::RandGen gen(1);
  EXPECT_EQ(gen.Next(), 41);
  for (int i = 0; i < 10000; ++i) {
    const int v = gen.Next();
    ASSERT_TRUE(v >= 0 && v <= crt::kRandMax);
  }
}

TEST(Crt, PrintfSizing) {
  EXPECT_EQ(crt::scprintf("%d-%s", 1234, "ab"), 7);
  EXPECT_EQ(crt::scprintf("%s", ""), 0);
  EXPECT_EQ(crt::scprintf("%s", "中文"), 4);  // GBK bytes, not characters
}

TEST(Crt, ComparisonsFoldAsciiOnlyAndNeverTrailBytes) {
  struct Case {
    const char* a;
    const char* b;
    int sign;      // lstrcmpiA
    int sensitive;  // lstrcmpA
  } cases[] = {
      {"Config.INI", "config.ini", 0, -1},
      {"abc", "abd", -1, -1},
      {"ab", "abc", -1, -1},
      {"\x81\x41", "\x81\x61", -1, -1},  // two characters whose trail bytes differ by case
      {"\x81\x41X", "\x81\x41x", 0, -1},
      // Runs of lead-range bytes pair up from their start: 81 81 is one character, so the
      // next byte starts a character; 81 81 81 leaves a lead whose trail follows.
      {"\x81\x81\x41", "\x81\x81\x61", 0, -1},
      {"\x81\x81\x81\x41", "\x81\x81\x81\x61", -1, -1},
      {"A\x81\x41", "a\x81\x61", -1, -1},
      {"Ab\x81\x41" "c", "aB\x81\x41" "C", 0, -1},
      {"中文", "中文", 0, 0},
      {nullptr, "", -1, -1},
      {"", nullptr, 1, 1},
      {nullptr, nullptr, 0, 0},
  };
  // Only the direction of a comparison is promised, so results are cut down to -1, 0 or 1.
  auto sign = [](int v) { return (v > 0) - (v < 0); };
  for (const Case& c : cases) {
    EXPECT_EQ(sign(lstrcmpiA(c.a, c.b)), c.sign) << (c.a ? c.a : "null") << " / " << (c.b ? c.b : "null");
    EXPECT_EQ(sign(lstrcmpA(c.a, c.b)), c.sensitive) << (c.a ? c.a : "null") << " / " << (c.b ? c.b : "null");
  }
  EXPECT_EQ(lstrlenA(nullptr), 0);
  EXPECT_EQ(lstrlenA("中"), 2);
}

}  // namespace
