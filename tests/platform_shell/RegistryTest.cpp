// The registry: the keys the client reads, the Reg*A size and access rules, and the
// settings file (its text, its atomic writes, its overrides of the defaults).

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kernel/Charset.h"
#include "platform/shell/Shell.h"
#include "support/TempDir.h"

namespace {

using platform::Registry;
using platform::RegistryFile;

// Exercises the Reg*A calls over a registry that combines built-in defaults with a settings file,
// and the RegistryFile text format on its own. The fixture points the shared Registry at a file in
// a temporary folder, and the tests then open keys, read and write values and inspect the file.
// Calling UseFile again with another path swaps the stored values, which is how persistence and
// memory-only use are told apart. The RegistryFile tests need no fixture, since Parse and Format
// turn text into entries and back without touching the shared registry. This constant is the
// browser command expected when nothing overrides it.
const char kBrowserDefault[] = "\"xdg-open\" \"%1\"";

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { Registry::Instance().UseFile(File()); }
  void TearDown() override {
    Registry::Instance().UseFile("");
    // The application key names are process-wide too, so a test that sets them must not pass them
    // on to the next.
    platform::SetAppRegistryKey(nullptr, nullptr);
  }
  std::string File() const { return temp_.File("cfg/registry.reg"); }

  static LSTATUS SetText(HKEY key, const char* name, const std::string& text) {
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(text.size() + 1));
  }
  // Failure comes back as the text (none), which keeps a missing value apart from one that holds
  // an empty string. The buffer takes up to 512 bytes including the terminator.
  static std::string QueryText(HKEY key, const char* name) {
    char buffer[512] = {};
    DWORD size = sizeof buffer;
    DWORD type = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS)
      return "(none)";
    EXPECT_EQ(type, REG_SZ);
    return buffer;
  }

  testing_support::TempDir temp_;
};

// The browser key read the way the toolkit's GetDefaultBrowser reads it.
TEST_F(RegistryTest, BrowserCommandKeyHasItsBuiltInDefault) {
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "HTTP\\Shell\\Open\\command", 0, KEY_READ, &key), ERROR_SUCCESS);
  // longestName starts at 99 because the expected answer is 0: an untouched variable would
  // otherwise look correct.
  DWORD values = 0, longestName = 99, longestData = 0;
  ASSERT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, &longestName,
                             &longestData, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(values, 1u);
  EXPECT_EQ(longestName, 0u);
  // Data sizes include the terminating zero, as sizeof does for the array: 15 characters plus 1
  // make 16.
  EXPECT_EQ(longestData, sizeof kBrowserDefault);
  // The name starts as x, so reading back an empty string proves that the call wrote to it.
  char name[8] = "x";
  DWORD nameSize = sizeof name;
  DWORD type = 0;
  BYTE data[64] = {};
  DWORD dataSize = sizeof data;
  ASSERT_EQ(RegEnumValueA(key, 0, name, &nameSize, nullptr, &type, data, &dataSize), ERROR_SUCCESS);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(nameSize, 0u);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(dataSize, sizeof kBrowserDefault);
  EXPECT_STREQ(reinterpret_cast<char*>(data), kBrowserDefault);
  // The call before set nameSize to 0, the length without terminator. It has to hold the buffer
  // size again, so that index 1 fails for lack of a value and not for lack of room.
  nameSize = sizeof name;
  EXPECT_EQ(RegEnumValueA(key, 1, name, &nameSize, nullptr, &type, data, &dataSize), ERROR_NO_MORE_ITEMS);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  // A closed key stays closed.
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegQueryValueExA(key, nullptr, nullptr, &type, data, &dataSize), ERROR_INVALID_HANDLE);

  char text[64];
  LONG textSize = sizeof text;
  // RegQueryValueA reads the default value of a subkey straight from the root. The lower-case path
  // also shows that key names ignore case.
  ASSERT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, "http\\shell\\open\\command", text, &textSize), ERROR_SUCCESS);
  EXPECT_STREQ(text, kBrowserDefault);
  EXPECT_EQ(textSize, static_cast<LONG>(sizeof kBrowserDefault));
}

TEST_F(RegistryTest, MissingKeysAndValues) {
  // Starting from a non-null handle shows that the failed open resets it to null.
  HKEY key = reinterpret_cast<HKEY>(1);
  // The theme key of the owner-drawn menu does not exist here: no classic theme.
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Plus!\\Themes\\Current", 0, KEY_READ, &key),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key, nullptr);
  char text[16];
  LONG size = sizeof text;
  EXPECT_EQ(RegQueryValueA(HKEY_CURRENT_USER, "Software\\Microsoft\\Plus!\\Themes\\Current", text, &size),
            ERROR_FILE_NOT_FOUND);
  // This key exists only as a step on the way to the command key. It can be opened, yet it has no
  // values, so even its default value is reported as not found.
  ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "http\\shell", 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD dataSize = 0;
  EXPECT_EQ(RegQueryValueExA(key, "nothing", nullptr, nullptr, nullptr, &dataSize), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegQueryValueExA(key, nullptr, nullptr, nullptr, nullptr, &dataSize), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
}

TEST_F(RegistryTest, BufferSizesAndAccessRights) {
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, platform::kBrowserCommandKey, 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD type = 0;
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExA(key, "", nullptr, &type, nullptr, &size), ERROR_SUCCESS);  // size only
  EXPECT_EQ(size, sizeof kBrowserDefault);
  BYTE small[4];
  // Four bytes cannot hold the 16 needed. The call fails with ERROR_MORE_DATA but still stores the
  // required size, so a caller can allocate and ask again.
  size = sizeof small;
  EXPECT_EQ(RegQueryValueExA(key, "", nullptr, &type, small, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, sizeof kBrowserDefault);
  char name[1];
  DWORD nameSize = 0;
  // Even an empty name needs one byte for its terminator, so a name size of 0 is too small.
  EXPECT_EQ(RegEnumValueA(key, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  // Opened for reading: no writing, no new subkeys.
  EXPECT_EQ(SetText(key, "x", "y"), ERROR_ACCESS_DENIED);
  HKEY sub = nullptr;
  EXPECT_EQ(RegCreateKeyExA(key, "new", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr), ERROR_ACCESS_DENIED);
  RegCloseKey(key);
  // Opened for writing only: no reading.
  ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, platform::kBrowserCommandKey, 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExA(key, "", nullptr, &type, nullptr, &size), ERROR_ACCESS_DENIED);
  RegCloseKey(key);
  // Reading defaults and having writes refused must not create the settings file.
  EXPECT_FALSE(std::filesystem::exists(File()));  // nothing was written
}

TEST_F(RegistryTest, SettingsFileKeepsValuesAndOverridesDefaults) {
  platform::SetAppRegistryKey("应用程序向导生成的本地应用程序", "Lobby");
  EXPECT_EQ(platform::AppRegistryKeyPath(), "Software\\应用程序向导生成的本地应用程序\\Lobby");
  HKEY app = platform::OpenAppRegistryKey();
  ASSERT_NE(app, nullptr);
  ASSERT_EQ(SetText(app, "上次帐号", "玩家一号"), ERROR_SUCCESS);
  // Count begins as a number and is replaced by text below under the name count, so both the data
  // and the type of the one value must change.
  const DWORD number = 0x12345678;
  ASSERT_EQ(RegSetValueExA(app, "Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4), ERROR_SUCCESS);
  // A zero, a byte above 0x7F and a line feed would not survive as plain text, so they test that
  // binary data is stored in another form.
  const BYTE blob[] = {0x00, 0xFF, 0x0A};
  ASSERT_EQ(RegSetValueExA(app, "Blob", 0, REG_BINARY, blob, sizeof blob), ERROR_SUCCESS);
  ASSERT_EQ(SetText(app, "count", "replaced"), ERROR_SUCCESS);  // names ignore case
  RegCloseKey(app);
  HKEY browser = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, platform::kBrowserCommandKey, 0, KEY_READ | KEY_WRITE, &browser),
            ERROR_SUCCESS);
  // The null name writes the default value, which appears in the file as @. Its quotes are escaped
  // there with backslashes.
  ASSERT_EQ(SetText(browser, nullptr, "\"firefox\" \"%1\""), ERROR_SUCCESS);
  RegCloseKey(browser);

  // The file is UTF-8 text in place, with no temporary file left beside it.
  std::string text = temp_.Read("cfg/registry.reg");
  // Key and value names are GBK in the calls and UTF-8 in the file, so the search text is
  // converted first.
  EXPECT_NE(text.find(platform::GbkToUtf8("[HKEY_CURRENT_USER\\Software\\应用程序向导生成的本地应用程序\\Lobby]")),
            std::string::npos);
  EXPECT_NE(text.find(platform::GbkToUtf8("\"上次帐号\"=\"玩家一号\"")), std::string::npos);
  EXPECT_NE(text.find("@=\"\\\"firefox\\\" \\\"%1\\\"\""), std::string::npos);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(temp_.File("cfg")))
    names.push_back(entry.path().filename().string());
  // An exact match on the folder listing is what would reveal a leftover temporary file.
  EXPECT_EQ(names, (std::vector<std::string>{"registry.reg"}));

  // Memory only: the defaults alone. The file again: everything back.
  Registry::Instance().UseFile("");
  ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, platform::kBrowserCommandKey, 0, KEY_READ, &browser), ERROR_SUCCESS);
  EXPECT_EQ(QueryText(browser, ""), kBrowserDefault);
  RegCloseKey(browser);
  app = platform::OpenAppRegistryKey();
  // The application key can be opened without the file, but the account stored earlier must not
  // show through from memory.
  EXPECT_EQ(QueryText(app, "上次帐号"), "(none)");
  RegCloseKey(app);

  Registry::Instance().UseFile(File());
  ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, platform::kBrowserCommandKey, 0, KEY_READ, &browser), ERROR_SUCCESS);
  EXPECT_EQ(QueryText(browser, ""), "\"firefox\" \"%1\"");
  RegCloseKey(browser);
  DWORD disposition = 0;
  // The path is spelled in different case from the one that created the key.
  // REG_OPENED_EXISTING_KEY proves that the stored key was found and no second one was made.
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "software\\应用程序向导生成的本地应用程序\\LOBBY", 0, nullptr, 0, KEY_READ,
                            nullptr, &app, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  EXPECT_EQ(QueryText(app, "上次帐号"), "玩家一号");
  EXPECT_EQ(QueryText(app, "COUNT"), "replaced");
  BYTE data[8];
  DWORD size = sizeof data;
  DWORD type = 0;
  ASSERT_EQ(RegQueryValueExA(app, "Blob", nullptr, &type, data, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_BINARY);
  // size started as the buffer's 8 bytes and must now be 3, or the vectors would differ in length.
  EXPECT_EQ(std::vector<BYTE>(data, data + size), std::vector<BYTE>(blob, blob + sizeof blob));
  RegCloseKey(app);
}

TEST_F(RegistryTest, FailedWriteChangesNothing) {
  // plain is a file, so no registry.reg can be created beneath it and each write is bound to fail.
  temp_.Write("plain", "a file where a folder would have to be");
  Registry::Instance().UseFile(temp_.File("plain/registry.reg"));
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, platform::kBrowserCommandKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  EXPECT_EQ(SetText(key, nullptr, "\"other\""), ERROR_REGISTRY_IO_FAILED);
  EXPECT_EQ(SetText(key, "new", "value"), ERROR_REGISTRY_IO_FAILED);
  // Memory must match what could be stored: after the failed writes the default command is still
  // in force and the new value does not exist.
  EXPECT_EQ(QueryText(key, nullptr), kBrowserDefault);
  EXPECT_EQ(QueryText(key, "new"), "(none)");
  RegCloseKey(key);
}

TEST(RegistryFileTest, ParsesTheSettingsText) {
  const std::string text = platform::GbkToUtf8(
      "REGEDIT4\r\n"
      "; a comment\r\n"
      "\r\n"
      "[HKCU\\Software\\大厅]\r\n"
      "@=\"default\"\r\n"
      "\"名字\"=\"a \\\"quoted\\\" \\\\ text\"\r\n"
      "\"n\"=dword:0000000a\r\n"
      "\"hex\"=hex:01,02,\\\r\n"
      "  03\r\n"
      "\"multi\"=hex(7):61,00,00\r\n"
      "broken line\r\n"
      "\"bad\"=dword:xyz\r\n"
      "[HKEY_NOWHERE\\x]\r\n"
      "\"skipped\"=\"1\"\r\n"
      "[HKEY_CLASSES_ROOT\\http\\shell\\open\\command]\r\n"
      "@=\"\\\"firefox\\\" \\\"%1\\\"\"\r\n");
  // Six entries remain: four single-line values, the joined hex value and the browser command. The
  // broken line, the malformed dword and everything below the unknown root are dropped without
  // stopping the parse.
  const std::vector<RegistryFile::Entry> entries = RegistryFile::Parse(text);
  ASSERT_EQ(entries.size(), 6u);
  // Text data keeps its terminating zero, so the last byte is left off for the comparison.
  auto textOf = [](const RegistryFile::Entry& e) { return std::string(e.data.begin(), e.data.end() - 1); };
  EXPECT_EQ(entries[0].root, RegistryFile::Root::CurrentUser);
  // The root is held separately, so the path starts below it. HKCU is accepted as a short form of
  // HKEY_CURRENT_USER, and names come back in GBK.
  EXPECT_EQ(entries[0].path, (std::vector<std::string>{"Software", "大厅"}));
  EXPECT_EQ(entries[0].name, "");
  EXPECT_EQ(textOf(entries[0]), "default");
  EXPECT_EQ(entries[1].name, "名字");
  EXPECT_EQ(textOf(entries[1]), "a \"quoted\" \\ text");
  EXPECT_EQ(entries[2].type, REG_DWORD);
  // A dword is stored low byte first, so 0000000a becomes 10, 0, 0, 0.
  EXPECT_EQ(entries[2].data, (std::vector<BYTE>{10, 0, 0, 0}));
  EXPECT_EQ(entries[3].type, REG_BINARY);
  // The backslash at the end of the line continues the list, so 03 from the next line belongs to
  // the same value.
  EXPECT_EQ(entries[3].data, (std::vector<BYTE>{1, 2, 3}));
  EXPECT_EQ(entries[4].type, REG_MULTI_SZ);
  EXPECT_EQ(entries[5].root, RegistryFile::Root::ClassesRoot);
  EXPECT_EQ(textOf(entries[5]), "\"firefox\" \"%1\"");
}

TEST(RegistryFileTest, FormatRoundTripsTextsThatUtf8CannotHold) {
  std::vector<RegistryFile::Entry> entries(3);
  entries[0] = {RegistryFile::Root::Users, {"k"}, "plain", REG_SZ, {'o', 'k', 0}};
  // 0xFF cannot begin a GBK character, so converting this text to UTF-8 would lose data, and
  // Format has to write it as bytes.
  entries[1] = {RegistryFile::Root::Users, {"k"}, "odd", REG_SZ, {0xFF, 0x01, 'x', 0}};  // not GBK, control byte
  // Sixty bytes make 179 characters of comma-separated hex, a long value that must come back whole
  // however Format lays it out.
  std::vector<BYTE> long_(60, 0xAB);
  // The second byte of this character equals the path separator. Treating it as one would split
  // the key name, so the path must still have two parts after the round trip.
  entries[2] = {RegistryFile::Root::Users, {"k", "俓"}, "long", REG_BINARY, long_};  // trail byte 0x5C in the key
  const std::string text = RegistryFile::Format(entries);
  // hex(1) carries the type number of REG_SZ, so the value is still text after parsing. The bytes
  // are ff, 01, 78 for x and 00 for the terminator.
  EXPECT_NE(text.find("\"odd\"=hex(1):ff,01,78,00"), std::string::npos);
  const std::vector<RegistryFile::Entry> back = RegistryFile::Parse(text);
  // The count is asserted first because the loop indexes back up to 2.
  ASSERT_EQ(back.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(back[i].path, entries[i].path);
    EXPECT_EQ(back[i].name, entries[i].name);
    EXPECT_EQ(back[i].type, entries[i].type);
    EXPECT_EQ(back[i].data, entries[i].data);
  }
}

}  // namespace
