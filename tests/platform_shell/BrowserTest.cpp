// The default browser: only http and https addresses, each handed over as one argument.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ShellTestUtil.h"
#include "platform/kernel/Charset.h"
#include "platform/kernel/Path.h"
#include "platform/shell/Shell.h"
#include "platform/user/ShellLauncher.h"
#include "support/TempDir.h"

namespace {

// Checks which addresses platform::OpenInBrowser takes and how the registry's browser command
// turns into a started program. One test installs a launcher that only records, so acceptance is
// seen without running anything. The other writes real commands under kBrowserCommandKey, lets a
// copied child program run and compares the arguments it reports. The launchers and the registry
// are process-wide, so the fixture resets the launchers before each test and points the registry
// at a file in its temporary folder.
class AddressRecorder final : public platform::ShellLauncher {
 public:
  bool StartProcess(const std::string&, const std::string&, const std::string&) override { return false; }
  bool OpenAddress(const std::string& address) override {
    addresses.push_back(address);
    return true;
  }
  std::vector<std::string> addresses;
};

class BrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetShellLauncher(nullptr);
    platform::SetProcessLauncher(nullptr);
    // The tests overwrite the browser command, so the registry must use a file of its own before
    // the first write.
    platform::Registry::Instance().UseFile(temp_.File("registry.reg"));
  }
  void TearDown() override {
    platform::SetShellLauncher(nullptr);
    platform::Registry::Instance().UseFile("");
  }

  // A null value name selects the key's default value, which is where the browser command is kept.
  static void SetBrowserCommand(const std::string& command) {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, platform::kBrowserCommandKey, 0, KEY_WRITE, &key), ERROR_SUCCESS);
    // REG_SZ data is counted with its terminating zero, hence size() + 1.
    ASSERT_EQ(RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                             static_cast<DWORD>(command.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }

  // The browser is not waited for: its report appears when it has run.
  static bool WaitForFile(const std::string& native) {
    // The steady clock keeps the 20 second limit independent of changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(native)) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  testing_support::TempDir temp_;
};

TEST_F(BrowserTest, OpensOnlyHttpAndHttpsAddresses) {
  auto recorder = std::make_shared<AddressRecorder>();
  platform::SetShellLauncher(recorder);
  const std::vector<std::string> accepted = {
      "http://www.example.com/",
      "HTTPS://pay.example.com/top?uid=5&x=\"a b\"",
      "https://example.com/中文",
  };
  const std::vector<std::string> refused = {
      "",                                // the signed link before log-in
      "www.example.com",
      "ftp://example.com/",
      "file:///etc/passwd",
      "javascript:alert(1)",
      " http://example.com/",
      "-http://example.com/",
      "http:/example.com",
      "C:\\Windows\\notepad.exe",
      "\"http://a\" --new-window",
  };
  for (const std::string& address : accepted) EXPECT_TRUE(platform::OpenInBrowser(address)) << address;
  for (const std::string& address : refused) EXPECT_FALSE(platform::OpenInBrowser(address)) << address;
  // Comparing the whole list also checks that accepted addresses arrive in order and unaltered,
  // with quotes, capitals and non-ASCII text intact.
  EXPECT_EQ(recorder->addresses, accepted);  // refused ones never reached the launcher
}

TEST_F(BrowserTest, StartsTheConfiguredCommandWithTheAddressAsOneArgument) {
  const std::string child = temp_.File("browser");
  shell_test::CopyChild(child);
  // Quotes, spaces and a trailing switch are the hard part: pasted in unescaped, the Windows split
  // would drop the quotes and make --kiosk an argument of its own.
  const std::string address = "http://h/p?a=\"1 2\"&b=中 --kiosk";
  struct Case {
    std::string command;
    std::vector<std::string> args;  // after "report <file>"
  };
  const std::string win = platform::WindowsPath(child);
  // With %1 the address is joined to the text around it, giving a single --url=... argument. The
  // child sees UTF-8, so the expected GBK text is converted.
  const std::vector<Case> cases = {
      {"\"" + win + "\" report " + temp_.File("r1") + " --url=%1", {"--url=" + platform::GbkToUtf8(address)}},
      {"\"" + win + "\" report " + temp_.File("r2"), {platform::GbkToUtf8(address)}},  // no %1: appended
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].command);
    SetBrowserCommand(cases[i].command);
    ASSERT_TRUE(platform::OpenInBrowser(address));
    // Reports are numbered from 1, so case 0 must have written r1, the name inside its command.
    const std::string report = temp_.File("r" + std::to_string(i + 1));
    ASSERT_TRUE(WaitForFile(report));
    std::vector<std::string> expected = {"report", report};
    expected.insert(expected.end(), cases[i].args.begin(), cases[i].args.end());
    EXPECT_EQ(shell_test::ReadReport(report).args, expected);
  }
  // A command whose program does not exist must make the call itself return false.
  SetBrowserCommand("\"" + platform::WindowsPath(temp_.File("missing")) + "\" %1");
  EXPECT_FALSE(platform::OpenInBrowser("http://example.com/"));
}

}  // namespace
