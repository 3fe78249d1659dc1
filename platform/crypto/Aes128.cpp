/*
 * Keeps nettle's two AES-128 key schedules behind the Keys type, so that users of the class do not
 * need nettle's header.
 */
#include "platform/crypto/Aes128.h"

#include <nettle/aes.h>
#include <string.h>

namespace platform::crypto {

struct Aes128::Keys {
  aes128_ctx encrypt;
  aes128_ctx decrypt;
};

Aes128::Aes128(const std::uint8_t key[kKeySize]) : keys_(std::make_unique<Keys>()) {
  aes128_set_encrypt_key(&keys_->encrypt, key);
  // Derived from the encryption schedule, which must therefore be set first.
  aes128_invert_key(&keys_->decrypt, &keys_->encrypt);
}

// Runs before keys_ frees its memory, so the schedules are wiped while still owned.
Aes128::~Aes128() { SecureZero(keys_.get(), sizeof(Keys)); }

void Aes128::EncryptBlock(std::uint8_t block[kBlockSize]) const {
  aes128_encrypt(&keys_->encrypt, kBlockSize, block, block);
}

void Aes128::DecryptBlock(std::uint8_t block[kBlockSize]) const {
  aes128_decrypt(&keys_->decrypt, kBlockSize, block, block);
}

void SecureZero(void* memory, std::size_t size) {
  if (memory && size) explicit_bzero(memory, size);
}

}  // namespace platform::crypto
