#include <gtest/gtest.h>

#include "platform/kernel/Dbcs.h"

namespace {

TEST(Dbcs, LeadBytesAreTheGbkRange) {
  EXPECT_FALSE(IsDBCSLeadByte(0x7F));
  EXPECT_FALSE(IsDBCSLeadByte(0x80));
  EXPECT_TRUE(IsDBCSLeadByte(0x81));
  EXPECT_TRUE(IsDBCSLeadByte(0xFE));
  EXPECT_FALSE(IsDBCSLeadByte(0xFF));
}

TEST(Dbcs, NextAndPreviousStepOverWholeCharacters) {
  // "a", then a character whose trail byte is "\" (0x5C), then one whose trail byte is
  // itself in the lead range, then "b".
  const char text[] = "a\x81\x5C\xB0\xA1" "b";
  const char* p = text;
  p = CharNextA(p);
  EXPECT_EQ(p, text + 1);
  p = CharNextA(p);
  EXPECT_EQ(p, text + 3);
  p = CharNextA(p);
  EXPECT_EQ(p, text + 5);
  p = CharNextA(p);
  EXPECT_EQ(p, text + 6);
  EXPECT_EQ(CharNextA(p), p) << "the terminator is not passed";

  EXPECT_EQ(CharPrevA(text, text + 6), text + 5);
  EXPECT_EQ(CharPrevA(text, text + 5), text + 3);
  // From the middle of a character the walk from the start still lands on its lead byte.
  EXPECT_EQ(CharPrevA(text, text + 4), text + 3);
  EXPECT_EQ(CharPrevA(text, text + 3), text + 1);
  EXPECT_EQ(CharPrevA(text, text), text);
}

TEST(Dbcs, ALeadByteBeforeTheEndIsOneByte) {
  const char text[] = "x\xB0";
  EXPECT_EQ(CharNextA(text + 1), text + 2);
  EXPECT_EQ(CharPrevA(text, text + 2), text + 1);
}

}  // namespace
