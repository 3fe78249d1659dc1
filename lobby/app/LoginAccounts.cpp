/*
 * Loads and saves the remembered accounts and converts between password texts and digests. Reading
 * deciphers the whole file in a buffer that is wiped afterwards, checks each fixed-size record by
 * itself and appends the plausible ones. Writing packs the list into the same layout, enciphers it
 * and swaps it in through a temporary file. Both directions need the same key, which comes from
 * the configuration or the built-in default. Records are copied as plain bytes, so the layout of
 * the struct is also the file format.
 */
#include "lobby/app/LoginAccounts.h"

#include <cstring>
#include <memory>
#include <vector>

#include "base/MD5.h"
#include "framework/VFGSManager.h"
#include "framework/VFVarRef.h"
#include "lobby/app/AES.h"
#include "platform/crypto/Aes128.h"
#include "platform/kernel/Dbcs.h"
#include "platform/kernel/File.h"

namespace login {

namespace {

constexpr int kRecordSize = static_cast<int>(sizeof(LoginAccountInfo));
// Far more than the account box ever lists; a larger file is not an account file.
constexpr long kMaxFileSize = 1 << 20;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A byte buffer that holds deciphered records: wiped when it goes.
class SecretBuffer {
 public:
  // The size is fixed here and the vector never grows, so no earlier copy of the bytes is left
  // behind in freed memory.
  explicit SecretBuffer(std::size_t size) : bytes_(size, 0) {}
  ~SecretBuffer() { platform::crypto::SecureZero(bytes_.data(), bytes_.size()); }
  SecretBuffer(const SecretBuffer&) = delete;
  SecretBuffer& operator=(const SecretBuffer&) = delete;
  std::uint8_t* Data() { return bytes_.data(); }
  std::size_t Size() const { return bytes_.size(); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// unique_ptr skips the closer for a null stream, so a failed open never reaches fclose.
struct FileCloser {
  void operator()(std::FILE* stream) const { std::fclose(stream); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// GBK text without control characters, terminated inside the field.
bool IsFieldText(const char* field, int width) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(field);
  int i = 0;
  while (i < width && bytes[i] != 0) {
    const unsigned char c = bytes[i];
    if (c < 0x20 || c == 0x7F || c == 0x80 || c == 0xFF) return false;
    if (IsDBCSLeadByte(c)) {
      if (i + 1 >= width) return false;
      const unsigned char trail = bytes[i + 1];
      // A zero trail byte fails here too, so the terminator is never stepped over as the second
      // half of a character.
      if (trail < 0x40 || trail == 0x7F || trail == 0xFF) return false;
      i += 2;
    } else {
      ++i;
    }
  }
  return i < width;
}

}  // namespace

const AccountKey& BuiltInAccountKey() {
  static const AccountKey key{0x3A, 0x7C, 0x15, 0xE2, 0x94, 0x5B, 0x0D, 0x6F,
                              0xC1, 0x28, 0x8E, 0x47, 0xB3, 0x59, 0xF0, 0x1D};
  return key;
}

bool ParseAccountKey(const MTS::_String& text, AccountKey* key) {
  // The key is written as a digest is: 32 hexadecimal digits, first byte first.
  const MTS::_String trimmed = text.Trim(1);
  // The digits are checked before anything is written, so a refused text leaves key untouched.
  if (!IsDigestText(trimmed.GetString(), trimmed.GetLength())) return false;
  MTS::_MD5::HexToDigest(key->data(), trimmed.GetString());
  return true;
}

AccountKey AccountKeySetting() {
  MTS::_String text;
  FindVarByPath(MTS::_String(kAccountKeySetting)).GetValue(text);
  AccountKey key = BuiltInAccountKey();
  // An empty setting counts as absent and takes the built-in key without a log line; a malformed
  // one is reported.
  if (!text.Trim(1).IsEmpty() && !ParseAccountKey(text, &key)) {
    VField::VFGSManager::GetMainLog().Printf("config.ini的AccountKey不是32位十六进制数字, 使用内置密钥");
    key = BuiltInAccountKey();
  }
  return key;
}

bool IsPlausible(const LoginAccountInfo& record) {
  return record.account[0] != 0 && IsFieldText(record.account, LoginAccountInfo::kTextWidth) &&
         IsFieldText(record.password, LoginAccountInfo::kTextWidth) && record.remember <= 1;
}

int ReadAccountFile(const char* path, const AccountKey& key, AccountList& out) {
  File file(_fsopen(path, "rb", _SH_DENYNO));
  if (!file) return 0;
  if (std::fseek(file.get(), 0, SEEK_END) != 0) return 0;
  const long size = std::ftell(file.get());
  if (size < kRecordSize || size > kMaxFileSize || std::fseek(file.get(), 0, SEEK_SET) != 0) return 0;
  // The padding is at most 15 bytes, less than a record, so the division drops it: two records are
  // 134 bytes, stored as 144, and 144 / 67 gives 2 again.
  const int count = static_cast<int>(size / kRecordSize);
  SecretBuffer buffer(static_cast<std::size_t>(AES::RoundUp(static_cast<int>(size))));
  if (std::fread(buffer.Data(), 1, static_cast<std::size_t>(size), file.get()) != static_cast<std::size_t>(size))
    return 0;
  AES cipher(key.data());
  cipher.DecryptBuffer(buffer.Data(), static_cast<int>(size));
  int dropped = 0;
  for (int i = 0; i < count; ++i) {
    LoginAccountInfo record;
    std::memcpy(&record, buffer.Data() + i * kRecordSize, sizeof record);
    // Terminators are forced so that a damaged record cannot be read as text beyond its fields. A
    // lead byte at index 31 then meets a zero trail byte, and the record is dropped.
    record.account[LoginAccountInfo::kTextWidth - 1] = 0;
    record.password[LoginAccountInfo::kTextWidth - 1] = 0;
    if (IsPlausible(record)) {
      out.Add(record);
    } else {
      ++dropped;
    }
    platform::crypto::SecureZero(&record, sizeof record);
  }
  return dropped;
}

bool WriteAccountFile(const char* path, const AccountKey& key, const AccountList& list) {
  const int count = static_cast<int>(list.GetCount());
  if (count == 0) return false;
  // The buffer starts zeroed, so whatever follows the last record is already the zero padding.
  SecretBuffer buffer(static_cast<std::size_t>(AES::RoundUp(count * kRecordSize)));
  for (int i = 0; i < count; ++i)
    std::memcpy(buffer.Data() + i * kRecordSize, &list.GetAt(static_cast<unsigned>(i)), sizeof(LoginAccountInfo));
  AES cipher(key.data());
  cipher.EncryptBuffer(buffer.Data(), static_cast<int>(buffer.Size()));

  const MTS::_String target(path);
  const MTS::_String temporary = target + ".tmp~";
  bool ok = false;
  {
    File file(_fsopen(temporary.GetString(), "wb", _SH_DENYNO));
    if (!file) return false;
    ok = std::fwrite(buffer.Data(), 1, buffer.Size(), file.get()) == buffer.Size();
    // ok stands on the right so that the flush and the close still run after a failed write.
    ok = std::fflush(file.get()) == 0 && ok;
    // release() gives up the stream, so the closer does not close it a second time and the result
    // of the close is not lost. The file has to be closed before it is renamed.
    ok = std::fclose(file.release()) == 0 && ok;
  }
  ok = ok && MoveFileExA(temporary.GetString(), target.GetString(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) DeleteFileA(temporary.GetString());
  return ok;
}

bool IsDigestText(const char* text, int length) {
  if (!text || length != kDigestTextLength) return false;
  for (int i = 0; i < length; ++i)
    if (HexValue(text[i]) < 0) return false;
  return true;
}

void PasswordDigest(const char* text, int length, std::uint8_t digest[16]) {
  if (IsDigestText(text, length)) {
    MTS::_MD5::HexToDigest(digest, text);
  } else {
    MTS::_MD5::GetDigest(digest, text ? text : "", text ? length : 0);
  }
}

void DigestText(const std::uint8_t digest[16], char out[33]) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (int i = 0; i < 16; ++i) {
    // The high half comes first, so the byte 0x5C is written as 5C.
    out[2 * i] = kDigits[digest[i] >> 4];
    out[2 * i + 1] = kDigits[digest[i] & 0x0F];
  }
  out[32] = 0;
}

void CopyField(char* out, int width, const char* text, int length) {
  std::memset(out, 0, static_cast<std::size_t>(width));
  if (!text || length <= 0 || width <= 1) return;
  int n = 0;
  while (n < length && n < width - 1 && text[n] != 0) {
    const bool pair = IsDBCSLeadByte(static_cast<BYTE>(text[n])) && n + 1 < length && text[n + 1] != 0;
    const int step = pair ? 2 : 1;
    // A width of 33 leaves 32 bytes for text: after 31 letters a double-byte character would need
    // 33, so the copy ends at 31 and zeros fill the rest.
    if (n + step > width - 1) break;
    n += step;
  }
  std::memcpy(out, text, static_cast<std::size_t>(n));
}

}  // namespace login
