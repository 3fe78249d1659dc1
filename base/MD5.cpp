/*
 * Computes MD5 digests and converts them to and from hexadecimal text. Init, any number of Update
 * calls and then Final share one caller-owned context, which GetDigest wraps for a single range.
 * Update collects bytes in the context's buffer and passes each full 64-byte block to Transform,
 * which folds it into the four state words. Final pads the message through Update itself, so the
 * bit count must be saved first.
 */
#include "base/MD5.h"

#include <cstring>

namespace MTS {

namespace {

constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613,
    0xfd469501, 0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193,
    0xa679438e, 0x49b40821, 0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d,
    0x02441453, 0xd8a1e681, 0xe7d3fbc8, 0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed,
    0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a, 0xfffa3942, 0x8771f681, 0x6d9d6122,
    0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70, 0x289b7ec6, 0xeaa127fa,
    0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665, 0xf4292244,
    0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb,
    0xeb86d391};

constexpr int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                            5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                            4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                            6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// n must be 1 to 31, since a shift by 32 is undefined; kShift stays within 4 to 23.
constexpr std::uint32_t Rotate(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// length counts bytes and must be a multiple of four. The low byte goes first: 0x67452301 becomes
// 01 23 45 67.
void Encode(std::uint8_t* out, const std::uint32_t* in, int length) {
  for (int i = 0, j = 0; j < length; ++i, j += 4) {
    out[j] = static_cast<std::uint8_t>(in[i]);
    out[j + 1] = static_cast<std::uint8_t>(in[i] >> 8);
    out[j + 2] = static_cast<std::uint8_t>(in[i] >> 16);
    out[j + 3] = static_cast<std::uint8_t>(in[i] >> 24);
  }
}

int Nibble(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

}  // namespace

void _MD5::Init(Context* context) {
  context->count[0] = context->count[1] = 0;
  context->state[0] = 0x67452301;
  context->state[1] = 0xefcdab89;
  context->state[2] = 0x98badcfe;
  context->state[3] = 0x10325476;
  std::memset(context->buffer, 0, sizeof context->buffer);
}

void _MD5::Decode(std::uint32_t* out, const std::uint8_t* in, int length) {
  for (int i = 0, j = 0; j < length; ++i, j += 4) {
    out[i] = static_cast<std::uint32_t>(in[j]) | (static_cast<std::uint32_t>(in[j + 1]) << 8) |
             (static_cast<std::uint32_t>(in[j + 2]) << 16) |
             (static_cast<std::uint32_t>(in[j + 3]) << 24);
  }
}

void _MD5::Transform(std::uint32_t state[4], const std::uint8_t block[64]) {
  std::uint32_t x[16];
  Decode(x, block, 64);
  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (int i = 0; i < 64; ++i) {
    std::uint32_t f;
    int g;
    if (i < 16) {
      f = (b & c) | (~b & d);
      g = i;
    } else if (i < 32) {
      f = (b & d) | (c & ~d);
      // Each round visits all sixteen words in its own order; here steps 16, 17 and 18 read words
      // 1, 6 and 11.
      g = (5 * i + 1) % 16;
    } else if (i < 48) {
      f = b ^ c ^ d;
      g = (3 * i + 5) % 16;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) % 16;
    }
    // Computed before the words change places, because it needs the old a and b.
    const std::uint32_t rotated = b + Rotate(a + f + kSine[i] + x[g], kShift[i]);
    a = d;
    d = c;
    c = b;
    b = rotated;
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
  std::memset(x, 0, sizeof x);
}

void _MD5::Update(Context* context, const void* data, int length) {
  if (!context || !data || length <= 0) return;
  const auto* input = static_cast<const std::uint8_t*>(data);
  const auto n = static_cast<std::uint32_t>(length);
  std::uint32_t index = (context->count[0] >> 3) & 0x3F;
  // A sum smaller than its addend has wrapped, so a carry goes to the high word: 0xFFFFFFF8 + 8
  // gives 0.
  if ((context->count[0] += n << 3) < (n << 3)) ++context->count[1];
  // These are the top bits that n << 3 pushed out.
  context->count[1] += n >> 29;
  const std::uint32_t partLength = 64 - index;
  std::uint32_t i = 0;
  if (n >= partLength) {
    std::memcpy(&context->buffer[index], input, partLength);
    Transform(context->state, context->buffer);
    // With 10 bytes buffered and n = 130, 54 bytes fill the buffer, one block is read directly
    // from input, and 12 bytes remain.
    for (i = partLength; i + 63 < n; i += 64) Transform(context->state, &input[i]);
    index = 0;
  }
  std::memcpy(&context->buffer[index], &input[i], n - i);
}

void _MD5::Final(std::uint8_t* out, Context* context) {
  static const std::uint8_t kPadding[64] = {0x80};
  std::uint8_t bits[8];
  // Taken before padding, because the Update calls below also advance the count.
  Encode(bits, context->count, 8);
  const std::uint32_t index = (context->count[0] >> 3) & 0x3F;
  // Leaves 56 bytes in the last block, with room for the 8-byte length: index 55 adds 1 byte,
  // index 56 adds 64.
  const std::uint32_t padLength = index < 56 ? 56 - index : 120 - index;
  Update(context, kPadding, static_cast<int>(padLength));
  Update(context, bits, 8);
  Encode(out, context->state, 16);
  std::memset(context, 0, sizeof *context);
}

void _MD5::GetDigest(std::uint8_t* out, const void* data, int length) {
  if (!out || !data || length < 0) return;
  Context context;
  Init(&context);
  // A zero length adds nothing here, so Final still yields the digest of an empty message.
  Update(&context, data, length);
  Final(out, &context);
}

void _MD5::DigestToHex(const std::uint8_t* digest, char* out) {
  if (!digest || !out) return;
  static const char kDigits[] = "0123456789ABCDEF";
  for (int i = 0; i < 16; ++i) {
    // Because of this reversal, HexToDigest on the resulting text returns the digest's bytes in
    // reverse order.
    const std::uint8_t byte = digest[15 - i];
    out[2 * i] = kDigits[byte >> 4];
    out[2 * i + 1] = kDigits[byte & 0x0F];
  }
  out[32] = '\0';
}

void _MD5::HexToDigest(std::uint8_t* out, const char* text) {
  if (!out || !text) return;
  bool ended = false;
  // Once the NUL is met, every later digit is 0: "A3F" gives 0xA3, 0xF0, then zeros.
  auto next = [&]() {
    if (ended || *text == '\0') {
      ended = true;
      return 0;
    }
    return Nibble(*text++);
  };
  for (int i = 0; i < 16; ++i) {
    // Separate statements fix the reading order; inside one expression the two calls could run
    // either way round.
    const int high = next();
    const int low = next();
    out[i] = static_cast<std::uint8_t>((high << 4) | low);
  }
}

}  // namespace MTS
