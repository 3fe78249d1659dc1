/*
 * Tests MD5 digests against known values, then the conversions between digest and hex text, then
 * null and short input. UsualHex gives the tests a plain lower-case text in byte order,
 * independent of the class's own writer, which puts the last byte first. Hashing in pieces needs
 * Init, then an Update for each piece, then Final, and must agree with one GetDigest call over the
 * whole text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/MD5.h"

namespace {

using MTS::_MD5;

std::string UsualHex(const std::uint8_t* digest) {
  std::string text;
  // Two digits and the terminator that snprintf adds.
  char pair[3];
  for (int i = 0; i < 16; ++i) {
    std::snprintf(pair, sizeof pair, "%02x", digest[i]);
    text += pair;
  }
  return text;
}

TEST(MD5, Rfc1321TestSuite) {
  const std::pair<const char*, const char*> suite[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& [message, expected] : suite) {
    std::uint8_t digest[16];
    _MD5::GetDigest(digest, message, static_cast<int>(std::strlen(message)));
    EXPECT_EQ(UsualHex(digest), expected) << message;
  }

  // Fed in uneven pieces through the context, across block boundaries.
  const std::string thousand(1000, 'a');
  _MD5::Context context;
  _MD5::Init(&context);
  // 27 pieces of 37 bytes make 999, so the 28th holds a single byte; the min keeps it from reading
  // past the text.
  for (std::size_t at = 0; at < thousand.size(); at += 37) {
    _MD5::Update(&context, thousand.data() + at,
                 static_cast<int>(std::min<std::size_t>(37, thousand.size() - at)));
  }
  std::uint8_t pieces[16];
  _MD5::Final(pieces, &context);
  std::uint8_t whole[16];
  _MD5::GetDigest(whole, thousand.data(), static_cast<int>(thousand.size()));
  EXPECT_EQ(UsualHex(pieces), UsualHex(whole));
  EXPECT_EQ(context.state[0], 0u);  // Final zeroes the context
}

TEST(MD5, HexTextsHaveTheirOwnByteOrders) {
  std::uint8_t digest[16];
  _MD5::GetDigest(digest, "abc", 3);  // 90 01 50 ... 7f 72
  char text[33];
  // With '#' in all 33 bytes, the comparison below holds only if DigestToHex writes the terminator
  // as well as the 32 digits.
  std::memset(text, '#', sizeof text);
  _MD5::DigestToHex(digest, text);
  EXPECT_STREQ(text, "727FE1287D3F96D6B04FD23C98500190");  // last byte first, upper case

  std::uint8_t back[16];
  _MD5::HexToDigest(back, "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(std::memcmp(back, digest, 16), 0);
  std::uint8_t lower[16];
  _MD5::HexToDigest(lower, "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(std::memcmp(lower, digest, 16), 0);

  // Reading back the reversed text gives the digest with its bytes reversed.
  std::uint8_t reversed[16];
  _MD5::HexToDigest(reversed, text);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(reversed[i], digest[15 - i]);
}

TEST(MD5, NullPointersAndShortTextsLeaveOutputAlone) {
  std::uint8_t out[16];
  std::memset(out, 0xAA, sizeof out);
  _MD5::GetDigest(out, nullptr, 3);
  _MD5::GetDigest(nullptr, "abc", 3);
  _MD5::HexToDigest(out, nullptr);
  _MD5::DigestToHex(out, nullptr);
  // The pattern survives only if GetDigest without data and HexToDigest without text leave out
  // untouched.
  for (std::uint8_t b : out) EXPECT_EQ(b, 0xAA);

  // A text shorter than 32 digits is not read past its NUL.
  const std::string shortText = "12AB";
  _MD5::HexToDigest(out, shortText.c_str());
  EXPECT_EQ(out[0], 0x12);
  EXPECT_EQ(out[1], 0xAB);
  // Missing digits count as zero and are still stored: these bytes held 0xAA until this call.
  EXPECT_EQ(out[2], 0x00);
  EXPECT_EQ(out[15], 0x00);
}

}  // namespace
