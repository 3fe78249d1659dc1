// The real program in its screenshot mode against the demo hall: it logs in by itself
// through the remembered-account file and the automatic log-in setting, takes its
// screenshot once the log-in is over, and leaves both files as it found them; and that
// log-in's setup on its own, with a run that never reached its end.

#include <gtest/gtest.h>

#include <filesystem>

#include "DemoLogIn.h"
#include "HallFixture.h"
#include "LoginFixture.h"
#include "support/ChildProcess.h"

namespace logintest {
namespace {

TEST(ScreenshotMode, LogsInByItselfAndLeavesTheSettingsAsItFoundThem) {
  apptest::PrepareInstallation();
  halltest::Hall hall;
  const std::string config = LoginServersConfig({hall.LoginPort()});
  WriteFile("config.ini", config);
  std::filesystem::remove(login::kAccountFile);
  std::filesystem::remove("shot.png");
  testing_support::Child program = testing_support::Child::Start(
      {HALL_INSTALL_DIR "/hall", "--screenshot", "shot.png"}, {"HALL_DISPLAY=headless", "HALL_SOUND=fake"});
  ASSERT_TRUE(program.Started());
  EXPECT_EQ(program.Wait(), 0);
  EXPECT_TRUE(hall.Logged("REQ 4/0 log-in account=demo result=7"));
  EXPECT_TRUE(hall.Logged("REQ 5/0 enter-hall account=demo result=24"));
  EXPECT_EQ(hall.Violations(), 0u) << hall.ViolationLines();
  EXPECT_TRUE(std::filesystem::exists("shot.png"));
  EXPECT_EQ(ReadFile("config.ini"), config);
  EXPECT_FALSE(std::filesystem::exists(login::kAccountFile));
}

// The files the demo log-in touches, and its side files, as they stand now (absent: "-").
struct Files {
  std::string config, configKept, accounts, accountsKept, accountsNone;
  bool operator==(const Files&) const = default;
};

std::string BytesOr(const std::string& file) {
  return std::filesystem::exists(file) ? ReadFile(file) : "-";
}

Files Now() {
  const std::string accounts = login::kAccountFile;
  return {BytesOr("config.ini"), BytesOr("config.ini.screenshot"), BytesOr(accounts),
          BytesOr(accounts + ".screenshot"), BytesOr(accounts + ".screenshot-none")};
}

void Put(const Files& files) {
  const std::string accounts = login::kAccountFile;
  const std::pair<std::string, const std::string*> all[] = {
      {"config.ini", &files.config}, {"config.ini.screenshot", &files.configKept}, {accounts, &files.accounts},
      {accounts + ".screenshot", &files.accountsKept}, {accounts + ".screenshot-none", &files.accountsNone}};
  for (const auto& [name, bytes] : all) {
    if (*bytes == "-") std::filesystem::remove(name);
    else WriteFile(name, *bytes);
  }
}

std::vector<std::string> Remembered(const login::AccountKey& key) {
  login::AccountList list;
  login::ReadAccountFile(login::kAccountFile, key, list);
  std::vector<std::string> accounts;
  for (unsigned i = 0; i < list.GetCount(); ++i) accounts.emplace_back(list.GetAt(i).account);
  return accounts;
}

TEST(ScreenshotMode, DemoLogInChangesOnlyTheGameSettingsAndKeepsTheOriginalsAside) {
  apptest::PrepareInstallation();
  // The words of the two settings also stand in a comment before the settings' block and
  // in a log-in server's name: only the block's own entries may be read or changed.
  const std::string decoys = "// AutoLogin = 0, AccountKey = \"000102030405060708090A0B0C0D0E0F\"\r\n";
  const std::string keyLine = "\t\tAccountKey = \"F0E0D0C0B0A090807060504030201000\"\r\n";
  login::AccountKey key{};
  ASSERT_TRUE(login::ParseAccountKey(MTS::_String("F0E0D0C0B0A090807060504030201000"), &key));
  auto config = [&](int autoLogin) {
    std::string text = decoys + LoginServersConfig({17000}, autoLogin, 0, keyLine);
    const std::string name = "Name = \"线路0\"";
    text.replace(text.find(name), name.size(), "Name = \"AutoLogin = 0\"");
    return text;
  };
  // AutoLogin off, then already on: either way config.ini waits aside, for the run's
  // log-in writes it back in the data writer's own layout.
  for (const int autoLogin : {0, 1}) {
    const std::string original = config(autoLogin);

    // The file of remembered accounts missing, then holding another player's account.
    login::AccountList other;
    LoginAccountInfo player;
    login::CopyField(player.account, sizeof player.account, "player", 6);
    other.Add(player);
    for (const bool remembered : {false, true}) {
      SCOPED_TRACE(remembered ? "with remembered accounts" : "without remembered accounts");
      SCOPED_TRACE(autoLogin ? "AutoLogin on" : "AutoLogin off");
      Put(Files{original, "-", "-", "-", "-"});
      if (remembered) {
        ASSERT_TRUE(login::WriteAccountFile(login::kAccountFile, key, other));
      }
      const Files before = Now();
      Files during;
      {
        hall::DemoLogIn demo;
        during = Now();
        EXPECT_EQ(during.config, config(1));
        EXPECT_EQ(during.configKept, original);
        EXPECT_EQ(during.accountsKept, remembered ? before.accounts : "-");
        EXPECT_EQ(during.accountsNone, remembered ? "-" : "");
        EXPECT_EQ(Remembered(key), remembered ? (std::vector<std::string>{"demo", "player"})
                                              : (std::vector<std::string>{"demo"}));
        // The log-in writes the settings back as the data writer lays them out.
        WriteFile("config.ini", "rewritten by the log-in\r\n");
      }
      EXPECT_EQ(Now(), before);

      // A run killed while it ran leaves its files as they were then: the next start, and the
      // next screenshot run, give the player's back first.
      Put(during);
      hall::DemoLogIn::PutBackInterrupted();
      EXPECT_EQ(Now(), before);
      Put(during);
      {
        hall::DemoLogIn demo;
        EXPECT_EQ(Now(), during);
      }
      EXPECT_EQ(Now(), before);
    }
  }
}

}  // namespace
}  // namespace logintest
