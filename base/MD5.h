#pragma once
// MTS::_MD5: the MD5 message digest (RFC 1321) of a byte range, and the hexadecimal
// texts of digests. DigestToHex writes the LAST byte first; HexToDigest fills the bytes
// first to last. The servers and the web service expect exactly these orders.
// Stateless: every function works on the caller's context; any thread.

#include <cstdint>

namespace MTS {

class _MD5 {
 public:
  struct Context {
    std::uint32_t state[4];  // A, B, C, D
    std::uint32_t count[2];  // message length in bits, low word first
    std::uint8_t buffer[64];
  };

  static void Init(Context* context);
  static void Update(Context* context, const void* data, int length);
  // Writes A, B, C, D (each little-endian) into the 16 bytes at out and zeroes the context.
  static void Final(std::uint8_t* out, Context* context);
  // One-shot digest into out[16]; nothing when out or data is null or length negative.
  static void GetDigest(std::uint8_t* out, const void* data, int length);

  // 32 upper-case digits and a NUL into out[33], digest[15] first.
  static void DigestToHex(const std::uint8_t* digest, char* out);
  // Reads 32 digits (either case) into out[16], out[0] from the first two. A byte that
  // is not a digit counts as 0; the text is never read past its NUL.
  static void HexToDigest(std::uint8_t* out, const char* text);

  static void Transform(std::uint32_t state[4], const std::uint8_t block[64]);
  static void Decode(std::uint32_t* out, const std::uint8_t* in, int length);
};

}  // namespace MTS
