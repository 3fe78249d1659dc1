/*
 * Checks the scrambler against a hand-computed case and against the peer's own implementation,
 * then checks that decrypting restores the input. Both in-place use and a separate output buffer
 * are covered, with one fixed key throughout.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "TestPeer.h"
#include "socket/DataScrambler.h"

namespace testpeer {
namespace {

const std::uint8_t kKey[16] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88,
                               0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xF0, 0x0F};

Bytes Sequence(int n) {
  Bytes bytes(static_cast<std::size_t>(n));
  std::iota(bytes.begin(), bytes.end(), static_cast<std::uint8_t>(1));
  return bytes;
}

TEST(DataScrambler, TwoBytesAreXoredThenExchanged) {
  CDataScrambler scrambler(kKey);
  Bytes bytes = {0xA0, 0x0B};
  scrambler.ScrambleForward(bytes.data(), 2);
  // The XOR comes first, by position: 0xA0 ^ 0x11 = 0xB1 and 0x0B ^ 0x22 = 0x29. The exchange then
  // gives 0x29, 0xB1. A single byte has no partner and stays as it is.
  EXPECT_EQ(bytes, (Bytes{0x0B ^ 0x22, 0xA0 ^ 0x11}));
  Bytes one = {0x5A};
  scrambler.ScrambleForward(one.data(), 1);
  EXPECT_EQ(one, Bytes{0x5A});
}

TEST(DataScrambler, MatchesTheIndependentPassAndUndoesItForEveryLength) {
  CDataScrambler scrambler;
  scrambler.SetKey(kKey);
  // The first eight key bytes read as a little-endian number, so 0x11 is the lowest byte.
  EXPECT_EQ(scrambler.GetKeyLow(), 0x8877665544332211ull);
  for (int n = 0; n <= 100; ++n) {
    const Bytes original = Sequence(n);
    Bytes mine = original, theirs = original;
    // A null output pointer means the buffer is changed in place.
    scrambler.Encrypt(mine.data(), n, nullptr, kKey);
    PeerScramble(theirs.data(), n, kKey);
    ASSERT_EQ(mine, theirs) << n;  // 20 bytes: blocks 1, 3, 5, 9 and 17; XOR on 16 bytes only
    scrambler.Decrypt(mine.data(), n, nullptr, kKey);
    ASSERT_EQ(mine, original) << n;
  }
}

TEST(DataScrambler, OutputBufferLeavesTheInputAlone) {
  CDataScrambler scrambler;
  const Bytes original = Sequence(40);
  Bytes input = original, out(40);
  scrambler.Encrypt(input.data(), 40, out.data(), kKey);
  EXPECT_EQ(input, original);
  EXPECT_NE(out, original);
  Bytes back(40);
  scrambler.Decrypt(out.data(), 40, back.data(), nullptr);  // keeps the key set before
  EXPECT_EQ(back, original);
}

}  // namespace
}  // namespace testpeer
