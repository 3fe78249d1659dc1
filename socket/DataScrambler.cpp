/*
 * Scrambles a byte buffer reversibly without changing its length. Encrypt and Decrypt go the same
 * way: take the new key if one is given, choose the buffer to work on, then run the forward or the
 * backward pass over it. Both passes derive their block sizes from the length alone, so undoing a
 * scramble takes only the same key and the same length.
 */
#include "socket/DataScrambler.h"

#include <algorithm>
#include <cstring>

void CDataScrambler::SetKey(const unsigned char key[kKeySize]) { std::memcpy(m_key, key, kKeySize); }

std::uint64_t CDataScrambler::GetKeyLow() const {
  std::uint64_t half;
  std::memcpy(&half, m_key, sizeof half);
  return half;
}

std::uint64_t CDataScrambler::GetKeyHigh() const {
  std::uint64_t half;
  std::memcpy(&half, m_key + 8, sizeof half);
  return half;
}

void CDataScrambler::Encrypt(unsigned char* data, int length, unsigned char* out,
                             const unsigned char* key16) {
  if (!data || length <= 0) return;
  if (key16) SetKey(key16);
  unsigned char* work = data;
  if (out) {
    // memmove allows out to overlap data.
    std::memmove(out, data, static_cast<std::size_t>(length));
    work = out;
  }
  ScrambleForward(work, length);
}

void CDataScrambler::Decrypt(unsigned char* data, int length, unsigned char* out,
                             const unsigned char* key16) {
  if (!data || length <= 0) return;
  if (key16) SetKey(key16);
  unsigned char* work = data;
  if (out) {
    std::memmove(out, data, static_cast<std::size_t>(length));
    work = out;
  }
  ScrambleBackward(work, length);
}

void CDataScrambler::XorKey(unsigned char* bytes, int length) const {
  // A buffer shorter than the key uses only the key's first bytes: length 5 takes m_key[0] to
  // m_key[4].
  const int n = std::min(kKeySize, length);
  for (int i = 0; i < n; ++i) bytes[i] ^= m_key[i];
}

void CDataScrambler::ScrambleForward(unsigned char* bytes, int length) const {
  if (!bytes || length <= 1) return;
  for (long s = 1, k = 1; s < length; k *= 2, s = k + 1) {
    XorKey(bytes, length);
    const long g = std::min<long>(s, length - s);
    // [first s][next g] -> [next g][first s]
    std::rotate(bytes, bytes + s, bytes + s + g);
  }
}

void CDataScrambler::ScrambleBackward(unsigned char* bytes, int length) const {
  if (!bytes || length <= 1) return;
  long sizes[40];
  int count = 0;
  // For length 4 the forward pass used s = 1, then 3, so this one runs 3, then 1. At s = 3, g is
  // 1, and rotating left by 1 undoes the rotation by 3.
  for (long s = 1, k = 1; s < length; k *= 2, s = k + 1) sizes[count++] = s;
  while (count > 0) {
    const long s = sizes[--count];
    const long g = std::min<long>(s, length - s);
    // [first g][next s] -> [next s][first g]
    std::rotate(bytes, bytes + g, bytes + g + s);
    XorKey(bytes, length);
  }
}
