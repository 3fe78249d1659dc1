// The remembered-accounts file and its cipher: the FIPS-197 block, the buffer rules, the
// sizes of the file, records read back in order, the file's key from config.ini, the
// password texts a record holds, and files that are short, damaged or of another key.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "LoginFixture.h"
#include "base/MD5.h"
#include "framework/DataFile.h"
#include "framework/VFFileVarBase.h"
#include "lobby/app/AES.h"
#include "lobby/app/LoginAccounts.h"

namespace logintest {
namespace {

using login::AccountList;

std::vector<std::uint8_t> Hex(const char* text) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; text[i] && text[i + 1]; i += 2) bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(text + i, 2), nullptr, 16)));
  return bytes;
}

LoginAccountInfo Record(const char* account, const char* password, std::uint8_t remember) {
  LoginAccountInfo record;
  login::CopyField(record.account, sizeof record.account, account, static_cast<int>(std::strlen(account)));
  login::CopyField(record.password, sizeof record.password, password, static_cast<int>(std::strlen(password)));
  record.remember = remember;
  return record;
}

AccountList List(std::initializer_list<LoginAccountInfo> records) {
  AccountList list;
  for (const auto& r : records) list.Add(r);
  return list;
}

class AccountFileTest : public ::testing::Test {
 protected:
  // The folder is the installation's, copied once for the whole process: it is put aside
  // for the test's own and back afterwards, so the tests that run the program find it.
  void SetUp() override {
    std::error_code error;
    std::filesystem::remove_all(kKept, error);
    std::filesystem::rename("Dynamic", kKept, error);
    std::filesystem::create_directory("Dynamic");
  }
  void TearDown() override {
    std::filesystem::remove_all("Dynamic");
    std::error_code error;
    std::filesystem::rename(kKept, "Dynamic", error);
  }
  static constexpr const char* kKept = "Dynamic.kept";
  static constexpr const char* kFile = login::kAccountFile;
  const login::AccountKey& key = login::BuiltInAccountKey();
};

TEST(AES, EnciphersTheStandardsBlockAndBack) {
  // FIPS-197, appendix C.1.
  const auto key = Hex("000102030405060708090a0b0c0d0e0f");
  auto block = Hex("00112233445566778899aabbccddeeff");
  AES cipher(key.data());
  cipher.EncryptBlock(block.data());
  EXPECT_EQ(block, Hex("69c4e0d86a7b0430d8cdb78070b4c55a"));
  cipher.DecryptBlock(block.data());
  EXPECT_EQ(block, Hex("00112233445566778899aabbccddeeff"));
}

TEST(AES, BuffersGoByWholeBlocksBelowTheLength) {
  const auto key = Hex("2b7e151628aed2a6abf7158809cf4f3c");
  AES cipher(key.data());
  // Length 0: the text, its terminator and the rest of their one block; the next block
  // stays as it was.
  std::uint8_t buffer[32];
  std::memset(buffer, 0x5A, sizeof buffer);
  std::memcpy(buffer, "abc", 4);
  std::uint8_t expected[16];
  std::memcpy(expected, buffer, 16);
  AES(key.data()).EncryptBlock(expected);
  cipher.EncryptBuffer(buffer, 0);
  EXPECT_EQ(std::memcmp(buffer, expected, 16), 0);
  for (int i = 16; i < 32; ++i) EXPECT_EQ(buffer[i], 0x5A) << i;
  // A length inside the second block takes it whole; deciphering gives everything back.
  std::uint8_t plain[32];
  for (int i = 0; i < 32; ++i) plain[i] = static_cast<std::uint8_t>(i);
  std::uint8_t data[32];
  std::memcpy(data, plain, 32);
  cipher.EncryptBuffer(data, 17);
  EXPECT_NE(std::memcmp(data + 16, plain + 16, 16), 0);
  cipher.DecryptBuffer(data, 17);
  EXPECT_EQ(std::memcmp(data, plain, 32), 0);
}

TEST_F(AccountFileTest, RecordsComeBackInOrderFromAFileOfWholeBlocks) {
  const struct {
    AccountList list;
    std::uintmax_t size;
  } cases[] = {
      {List({Record("demo", "", 0)}), 80},  // 67 bytes and 13 zeros
      {List({Record("demo", "0123456789ABCDEF0123456789ABCDEF", 1), Record("张三丰", "", 0),
             Record("a_32_character_long_account_name", "abc", 1)}),
       208},  // 201 bytes of records
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(login::WriteAccountFile(kFile, key, c.list));
    EXPECT_EQ(std::filesystem::file_size(kFile), c.size);
    AccountList back;
    EXPECT_EQ(login::ReadAccountFile(kFile, key, back), 0);
    ASSERT_EQ(back.GetCount(), c.list.GetCount());
    for (unsigned i = 0; i < back.GetCount(); ++i)
      EXPECT_EQ(std::memcmp(&back.GetAt(i), &c.list.GetAt(i), sizeof(LoginAccountInfo)), 0) << i;
    // Nothing of the records is readable in the file.
    EXPECT_EQ(ReadFile(kFile).find("demo"), std::string::npos);
  }
  EXPECT_FALSE(std::filesystem::exists(std::string(kFile) + ".tmp~"));
}

TEST_F(AccountFileTest, AFileOfAnotherKeyOrDamagedIsReadRecordByRecordAndNeverTrusted) {
  ASSERT_TRUE(login::WriteAccountFile(kFile, key, List({Record("first", "", 0), Record("second", "", 1), Record("third", "", 0)})));
  const std::string good = ReadFile(kFile);

  // Under another key no record makes sense.
  login::AccountKey other = key;
  other[0] ^= 1;
  AccountList none;
  EXPECT_EQ(login::ReadAccountFile(kFile, other, none), 3);
  EXPECT_EQ(none.GetCount(), 0u);

  // A damaged block spoils the records it holds; the others are kept.
  std::string damaged = good;
  damaged[70] ^= 0x40;  // block 4 (bytes 64 to 79): the end of the first record, the start of the second
  WriteFile(kFile, damaged);
  AccountList kept;
  EXPECT_EQ(login::ReadAccountFile(kFile, key, kept), 2);
  ASSERT_EQ(kept.GetCount(), 1u);
  EXPECT_STREQ(kept.GetAt(0).account, "third");

  // Cut inside the third record: the two whole ones.
  WriteFile(kFile, good.substr(0, 150));
  AccountList cut;
  login::ReadAccountFile(kFile, key, cut);
  ASSERT_EQ(cut.GetCount(), 2u);
  EXPECT_STREQ(cut.GetAt(1).account, "second");

  // Shorter than a record, empty, missing: nothing.
  for (const std::string& bytes : {good.substr(0, 66), std::string()}) {
    WriteFile(kFile, bytes);
    AccountList empty;
    EXPECT_EQ(login::ReadAccountFile(kFile, key, empty), 0);
    EXPECT_EQ(empty.GetCount(), 0u);
  }
  std::filesystem::remove(kFile);
  AccountList missing;
  EXPECT_EQ(login::ReadAccountFile(kFile, key, missing), 0);
  EXPECT_EQ(missing.GetCount(), 0u);
}

TEST_F(AccountFileTest, RecordsThatAreNotTextAreDropped) {
  const struct {
    LoginAccountInfo record;
    bool plausible;
  } cases[] = {
      {Record("demo", "demo123", 0), true},
      {Record("演示", "", 1), true},
      {Record("", "demo123", 0), false},         // no account
      {Record("demo", "", 2), false},            // a flag that is neither 0 nor 1
      {Record("de\x01mo", "", 0), false},        // a control character
      {Record("demo", "pass\x7F", 0), false},
      {Record("de\xB0", "", 0), false},          // a lead byte without its trail
      {Record("de\x81\x30", "", 0), false},      // a trail byte GBK never has
  };
  for (const auto& c : cases) EXPECT_EQ(login::IsPlausible(c.record), c.plausible) << c.record.account;
  // Terminated inside the field: the reader clears the last byte of each text.
  LoginAccountInfo full;
  std::memset(full.account, 'a', sizeof full.account);
  full.account[32] = 0;
  EXPECT_TRUE(login::IsPlausible(full));
}

TEST_F(AccountFileTest, TheFolderIsNeverCreatedAndAnUnwritableFileKeepsItsContents) {
  std::filesystem::remove_all("Dynamic");
  EXPECT_FALSE(login::WriteAccountFile(kFile, key, List({Record("demo", "", 0)})));
  EXPECT_FALSE(std::filesystem::exists("Dynamic"));
  std::filesystem::create_directory("Dynamic");
  EXPECT_FALSE(login::WriteAccountFile(kFile, key, AccountList()));
  EXPECT_FALSE(std::filesystem::exists(kFile));
}

TEST(AccountPassword, ThirtyTwoHexDigitsAreADigestAnythingElseIsHashed) {
  const std::string digestText = "000102030405060708090A0B0C0D0E0F";
  const struct {
    std::string text;
    bool isDigest;
  } cases[] = {
      {digestText, true},
      {"000102030405060708090a0b0c0d0e0f", true},
      {digestText.substr(0, 31), false},       // 31 characters
      {digestText + "0", false},               // 33
      {"00010203040506070809 A0B0C0D0E0F", false},
      {"g00102030405060708090A0B0C0D0E0F", false},  // 32 characters, not all of them digits
      {"demo123", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(login::IsDigestText(c.text.c_str(), static_cast<int>(c.text.size())), c.isDigest) << c.text;
    std::uint8_t digest[16];
    login::PasswordDigest(c.text.c_str(), static_cast<int>(c.text.size()), digest);
    std::uint8_t expected[16];
    if (c.isDigest) {
      for (int i = 0; i < 16; ++i) expected[i] = static_cast<std::uint8_t>(i);
    } else {
      MTS::_MD5::GetDigest(expected, c.text.data(), static_cast<int>(c.text.size()));
    }
    EXPECT_EQ(std::memcmp(digest, expected, 16), 0) << c.text;
  }
  // The remembered text of a digest is taken back as that very digest.
  std::uint8_t md5[16];
  MTS::_MD5::GetDigest(md5, "demo123", 7);
  char text[33];
  login::DigestText(md5, text);
  EXPECT_TRUE(login::IsDigestText(text, 32));
  std::uint8_t again[16];
  login::PasswordDigest(text, 32, again);
  EXPECT_EQ(std::memcmp(again, md5, 16), 0);
}

TEST(AccountField, KeepsEveryCharacterThatFitsAndNeverHalfOfOne) {
  const struct {
    std::string text;
    std::string kept;
  } cases[] = {
      {"a_32_character_long_account_name", "a_32_character_long_account_name"},  // all 32
      {std::string(40, 'x'), std::string(32, 'x')},
      {std::string(31, 'x') + "张", std::string(31, 'x')},  // the character would need 33 bytes
      {"张三", "张三"},
  };
  for (const auto& c : cases) {
    char field[33];
    std::memset(field, 0x7F, sizeof field);
    login::CopyField(field, sizeof field, c.text.c_str(), static_cast<int>(c.text.size()));
    EXPECT_EQ(std::string(field), c.kept);
    for (std::size_t i = c.kept.size(); i < sizeof field; ++i) EXPECT_EQ(field[i], 0);
  }
}

TEST(AccountKey, ConfigIniMayGiveTheKeyElseTheBuiltInOneApplies) {
  apptest::PrepareInstallation();
  login::AccountKey parsed{};
  EXPECT_TRUE(login::ParseAccountKey(MTS::_String("00112233445566778899aabbccddeeff"), &parsed));
  EXPECT_EQ(parsed[1], 0x11);
  EXPECT_EQ(parsed[15], 0xFF);
  for (const char* bad : {"0011", "00112233445566778899aabbccddeefg", "00112233445566778899aabbccddeeff00"})
    EXPECT_FALSE(login::ParseAccountKey(MTS::_String(bad), &parsed)) << bad;

  const struct {
    const char* line;
    login::AccountKey key;
  } cases[] = {
      {"", login::BuiltInAccountKey()},
      {"\t\tAccountKey = \"\"\r\n", login::BuiltInAccountKey()},
      {"\t\tAccountKey = \"not a key\"\r\n", login::BuiltInAccountKey()},
      {"\t\tAccountKey = \"000102030405060708090A0B0C0D0E0F\"\r\n",
       login::AccountKey{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
  };
  for (const auto& c : cases) {
    WriteFile("key.ini", LoginServersConfig({17000}, 0, 0, c.line));
    VField::VFFileVarBase* config = nullptr;
    ASSERT_TRUE(VField::LoadDataFile(MTS::_String("key.ini"), &config));
    EXPECT_EQ(login::AccountKeySetting(), c.key) << c.line;
    delete config;
  }
}

}  // namespace
}  // namespace logintest
