#pragma once
// The AES-128 block cipher (FIPS-197) of a well-kept library, for the few files the
// program enciphers itself. One object holds the expanded encryption and decryption keys
// of one 16-byte key; blocks are enciphered one at a time, in place (the callers choose
// their mode). Destroying the object wipes the expanded keys.
//
// SecureZero clears memory that held a secret in a way the compiler may not leave out.
//
// Threads: an object is used by one thread at a time; SecureZero anywhere.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform::crypto {

class Aes128 {
 public:
  static constexpr std::size_t kBlockSize = 16;
  static constexpr std::size_t kKeySize = 16;

  explicit Aes128(const std::uint8_t key[kKeySize]);
  ~Aes128();
  Aes128(const Aes128&) = delete;
  Aes128& operator=(const Aes128&) = delete;

  void EncryptBlock(std::uint8_t block[kBlockSize]) const;
  void DecryptBlock(std::uint8_t block[kBlockSize]) const;

 private:
  struct Keys;
  std::unique_ptr<Keys> keys_;
};

void SecureZero(void* memory, std::size_t size);

}  // namespace platform::crypto
