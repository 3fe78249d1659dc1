#pragma once
// The remembered accounts of the log-in dialog: the 67-byte account record, the file
// Dynamic/Account.cfg that keeps them (the records back to back, zero bytes up to a
// multiple of 16, enciphered block by block with AES-128; no header, the count is the
// size divided by 67), the key of that file, and the password texts a record holds.
//
// A record keeps the password as the 32 hexadecimal digits of its MD5 digest (first byte
// first), never the typed password; the log-in takes a password of exactly 32 hex digits
// as such a digest, so a remembered digest logs in like the password it came from.
// Records written before this rule hold the password itself, and still work: it is typed
// into the field and digested at the log-in like any other.
//
// The key is a setting of the installation, 游戏["GameSetting"].AccountKey in config.ini
// (32 hex digits); without it (or with a malformed one) the built-in key applies, which is
// the key every installation had before there was a setting.
//
// The file is never trusted: a record whose texts are not text or whose flag is neither 0
// nor 1 (a damaged file, or one written under another key) is dropped by itself, and the
// others are kept. Writing goes to a temporary file beside it, renamed over it; the folder
// Dynamic belongs to the installation and is never created.
//
// Threads: the UI thread.

#include <array>
#include <cstdint>

#include "base/ArrayList.h"
#include "base/String.h"

#pragma pack(push, 1)
struct LoginAccountInfo {
  static constexpr int kTextWidth = 33;

  char account[kTextWidth] = {};   // GBK, zero-terminated, zeros after it
  char password[kTextWidth] = {};  // the digest's 32 digits (or an old record's password); zeros when not kept
  std::uint8_t remember = 0;       // 1: the remember-password box was ticked at saving
};
#pragma pack(pop)
static_assert(sizeof(LoginAccountInfo) == 67, "an account record is 67 bytes");

namespace login {

using AccountKey = std::array<std::uint8_t, 16>;
using AccountList = MTLN::_ArrayList<LoginAccountInfo>;

inline constexpr char kAccountFile[] = "Dynamic/Account.cfg";
inline constexpr char kAccountKeySetting[] = "游戏[\"GameSetting\"].AccountKey";
inline constexpr int kDigestTextLength = 32;

const AccountKey& BuiltInAccountKey();
// 32 hexadecimal digits (either case), first pair into the first byte; false otherwise.
bool ParseAccountKey(const MTS::_String& text, AccountKey* key);
// The key of config.ini as loaded, else the built-in key (a malformed setting is logged).
AccountKey AccountKeySetting();

// The plausible records of the file, in file order, appended to out. A missing or short
// file gives none. The result counts the records dropped as implausible.
int ReadAccountFile(const char* path, const AccountKey& key, AccountList& out);
// False when the file cannot be written (its old contents stay); an empty list writes
// nothing and answers false.
bool WriteAccountFile(const char* path, const AccountKey& key, const AccountList& list);
// Texts that are text (terminated inside their fields, GBK without control characters),
// an account that is not empty and a flag of 0 or 1.
bool IsPlausible(const LoginAccountInfo& record);

// True for exactly 32 hexadecimal digits.
bool IsDigestText(const char* text, int length);
// The digest a password text stands for: the 16 bytes of 32 hex digits, else the MD5 of
// all of its bytes.
void PasswordDigest(const char* text, int length, std::uint8_t digest[16]);
// The 32 upper-case digits of a digest, first byte first, and a NUL into out[33].
void DigestText(const std::uint8_t digest[16], char out[33]);
// Up to width - 1 bytes of text into out[width] without cutting a double-byte character;
// the rest of out is zeroed.
void CopyField(char* out, int width, const char* text, int length);

}  // namespace login
