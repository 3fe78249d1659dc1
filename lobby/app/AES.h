#pragma once
// AES: the block cipher of the remembered-accounts file (AES-128, FIPS-197, ten rounds),
// whose blocks are enciphered one by one in place (ECB). The cipher itself is the
// platform's (a well-kept library); this class gives it the buffer rules of the file.
// Byte i of a block is state row i mod 4, column i div 4, as FIPS-197 lays it out.
//
// Threads: an object is used by one thread at a time (the UI thread).

#include <cstdint>

#include "platform/crypto/Aes128.h"

class AES {
 public:
  static constexpr int kBlockSize = 16;
  static constexpr int kKeySize = 16;

  explicit AES(const std::uint8_t key[kKeySize]);
  virtual ~AES();
  AES(const AES&) = delete;
  AES& operator=(const AES&) = delete;

  void EncryptBlock(std::uint8_t block[kBlockSize]);
  void DecryptBlock(std::uint8_t block[kBlockSize]);
  // Enciphers in place every block that starts below length (0: the length of the
  // zero-terminated text in the buffer plus its terminator). The last block may reach up
  // to 15 bytes beyond the length: the buffer holds the length rounded up to a multiple
  // of 16. Returns the buffer.
  std::uint8_t* EncryptBuffer(std::uint8_t* buffer, int length);
  // The same for deciphering; length 0 deciphers nothing.
  std::uint8_t* DecryptBuffer(std::uint8_t* buffer, int length);

  // length rounded up to the next multiple of the block size.
  static int RoundUp(int length) { return (length + kBlockSize - 1) / kBlockSize * kBlockSize; }

 private:
  platform::crypto::Aes128 cipher_;
};
