/*
 * Walks a buffer in 16-byte steps and hands each block to the platform's cipher in place, carrying
 * nothing from block to block.
 */
#include "lobby/app/AES.h"

#include <cstring>

AES::AES(const std::uint8_t key[kKeySize]) : cipher_(key) {}

AES::~AES() = default;

void AES::EncryptBlock(std::uint8_t block[kBlockSize]) { cipher_.EncryptBlock(block); }

void AES::DecryptBlock(std::uint8_t block[kBlockSize]) { cipher_.DecryptBlock(block); }

std::uint8_t* AES::EncryptBuffer(std::uint8_t* buffer, int length) {
  if (!buffer) return buffer;
  // The terminator counts too: a text of 16 bytes gives 17, hence two blocks.
  if (length == 0) length = static_cast<int>(std::strlen(reinterpret_cast<const char*>(buffer))) + 1;
  for (int at = 0; at < length; at += kBlockSize) EncryptBlock(buffer + at);
  return buffer;
}

std::uint8_t* AES::DecryptBuffer(std::uint8_t* buffer, int length) {
  if (!buffer) return buffer;
  for (int at = 0; at < length; at += kBlockSize) DecryptBlock(buffer + at);
  return buffer;
}
