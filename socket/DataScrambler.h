#pragma once
// CDataScrambler: the scrambling routine of the scrambling layer. The forward pass XORs
// the first (at most 16) bytes with the key and then swaps the first s bytes with the
// (at most s) bytes after them, for block sizes s = 1, 3, 5, 9, 17, 33, ... below the
// length; the backward pass undoes it exactly for every length.
//
// Threads: one object per call. The layer builds one on its stack for each scramble, so
// concurrent scrambles never share a key.

#include <cstdint>

class CDataScrambler {
 public:
  static constexpr int kKeySize = 16;

  CDataScrambler() = default;
  explicit CDataScrambler(const unsigned char key[kKeySize]) { SetKey(key); }

  void SetKey(const unsigned char key[kKeySize]);
  const unsigned char* GetKey() const { return m_key; }
  // The two halves of the key.
  std::uint64_t GetKeyLow() const;
  std::uint64_t GetKeyHigh() const;

  // A given key16 becomes this object's key first. With out, data is copied there and out
  // is worked on; else data is worked on in place.
  void Encrypt(unsigned char* data, int length, unsigned char* out, const unsigned char* key16);
  void Decrypt(unsigned char* data, int length, unsigned char* out, const unsigned char* key16);

  void ScrambleForward(unsigned char* bytes, int length) const;
  void ScrambleBackward(unsigned char* bytes, int length) const;

 private:
  void XorKey(unsigned char* bytes, int length) const;

  unsigned char m_key[kKeySize] = {};
};
