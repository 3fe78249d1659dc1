// CreateProcessA over real programs (the child program of these tests) and over the
// test seams: arguments, folders, program lookup, descriptors, the hidden start, waits,
// exit codes and termination.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ShellTestUtil.h"
#include "platform/kernel/Charset.h"
#include "platform/kernel/Path.h"
#include "platform/shell/Shell.h"
#include "platform/user/ShellLauncher.h"
#include "platform/user/UserTypes.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

using testing_support::ScopedEnv;

// Runs CreateProcessA along three routes: real child programs, a recording process launcher that
// hands out simulated processes, and a shell launcher that reports only success or failure. The
// tests begin a program through Start, then use the returned handles to wait, read exit codes or
// terminate, and WaitExit finishes by closing both handles. Real children show what they received
// through a report file or their exit code. The launchers are process-wide, so the fixture clears
// them before and after each test; with none set, real programs are started.
class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetProcessLauncher(nullptr);
    platform::SetShellLauncher(nullptr);
    // Tests name programs and reports relatively, such as child and out.txt, but create or read
    // them under temp_, so the current folder has to be the temporary one.
    temp_.Enter();
  }
  void TearDown() override {
    platform::SetProcessLauncher(nullptr);
    platform::SetShellLauncher(nullptr);
  }

  static std::string Win(const std::string& native) { return platform::WindowsPath(native); }
  std::string Native(const std::string& utf8Name) const { return temp_.File(utf8Name); }

  // CreateProcessA as the client calls it; show < 0 leaves STARTF_USESHOWWINDOW out.
  static BOOL Start(const char* application, const std::string& commandLine, const char* folder, int show,
                    PROCESS_INFORMATION& info) {
    // The structure is zeroed, so with show below 0 wShowWindow stays 0, which equals SW_HIDE,
    // while the flag that makes it count is missing.
    STARTUPINFOA si{};
    si.cb = sizeof si;
    if (show >= 0) {
      si.dwFlags = STARTF_USESHOWWINDOW;
      si.wShowWindow = static_cast<WORD>(show);
    }
    // CreateProcessA takes a writable command line, so it gets a local copy. An empty string is
    // passed as null, meaning no line at all.
    std::string line = commandLine;
    return CreateProcessA(application, line.empty() ? nullptr : line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          folder, &si, &info);
  }

  // Waits at most 20 seconds and returns the exit code. Both handles are closed here, so info must
  // not be used for further calls afterwards. The checks are EXPECT rather than ASSERT, so the
  // handles are closed even when one of them fails.
  static DWORD WaitExit(const PROCESS_INFORMATION& info) {
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 20000), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return code;
  }

  testing_support::TempDir temp_;
};

TEST_F(ProcessTest, PassesArgumentsAndFolderConvertedFromGbk) {
  // The literals are GBK, as the client passes them, while names on disk are UTF-8. Folders are
  // therefore created under the converted name and turned back into Windows paths for the call.
  const std::string games = platform::GbkToUtf8("游戏");
  const std::string work = platform::GbkToUtf8("工作 目录");
  shell_test::CopyChild(Native(games + "/Lobby"));
  std::filesystem::create_directories(Native(work));
  // The file on disk is Lobby, but the line asks for Lobby.exe. After the split, \"a b\" is one
  // argument and c\\\"d becomes c\"d.
  const std::string line = "\"" + Win(Native(games)) + "\\Lobby.exe\" report out.txt \"a b\" c\\\"d 中文";
  const std::string folder = Win(Native(work));
  PROCESS_INFORMATION info{};
  ASSERT_TRUE(Start(nullptr, line, folder.c_str(), SW_SHOWDEFAULT, info));
  EXPECT_NE(info.dwProcessId, 0u);
  EXPECT_EQ(info.dwThreadId, info.dwProcessId);  // the main thread's id is the process id
  EXPECT_EQ(GetProcessId(info.hProcess), info.dwProcessId);
  // The child ends with 7 after writing a report, so this code shows that it ran in report mode.
  EXPECT_EQ(WaitExit(info), 7u);

  // The report name was relative, so finding it in the work folder proves that the child started
  // there.
  const shell_test::Report report = shell_test::ReadReport(Native(work + "/out.txt"));
  EXPECT_EQ(report.args, (std::vector<std::string>{"report", "out.txt", "a b", "c\"d", platform::GbkToUtf8("中文")}));
  EXPECT_EQ(report.cwd, std::filesystem::canonical(Native(work)).string());
}

TEST_F(ProcessTest, FindsProgramsTheWayTheClientNamesThem) {
  shell_test::CopyChild(Native("Updater"));
  shell_test::CopyChild(Native("Game.exe"));
  shell_test::CopyChild(Native("sub/Tool"));
  shell_test::CopyChild(Native("bin/pathtool"));
  // pathtool exists only in bin, so a bare name reaches it through PATH and not through the
  // current folder.
  ScopedEnv path("PATH", (Native("bin") + ":/usr/bin:/bin").c_str());
  struct Case {
    const char* application;
    std::string commandLine;
    DWORD exitCode;
  };
  // Each case has its own exit code, which the child takes from its argument. A match therefore
  // proves both that a program was found and that its arguments arrived.
  const std::vector<Case> cases = {
      {nullptr, "Updater.exe exit 3", 3},  // "X.exe" runs X when there is no X.exe
      {nullptr, "updater exit 4", 4},      // no extension; the name's case does not matter
      {nullptr, "Game.exe exit 5", 5},     // X.exe itself when it exists
      {nullptr, "pathtool exit 8", 8},     // a bare name through PATH
      {nullptr, "sub\\Tool.exe exit 9", 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commandLine);
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(Start(c.application, c.commandLine, nullptr, SW_HIDE, info));
    EXPECT_EQ(WaitExit(info), c.exitCode);
  }
  // With an application name the whole line is arguments, as the game start passes them.
  const std::string tool = Win(Native("sub")) + "\\Tool.exe";
  // The child must receive both exit and 6; if the first item were taken for the program name,
  // exit would be lost. The second spelling adds forward slashes and different case for the file
  // sub/Tool.
  for (const std::string& application : {tool, std::string("sub/tool.EXE")}) {
    SCOPED_TRACE(application);
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(Start(application.c_str(), "exit 6", nullptr, SW_SHOWDEFAULT, info));
    EXPECT_EQ(WaitExit(info), 6u);
  }
}

TEST_F(ProcessTest, ClosesOtherDescriptorsAndHidesTheWindowOnlyForSwHide) {
  const int leaked = ::open("/dev/null", O_RDONLY);  // inheritable on purpose
  // The check below allows descriptors 0 to 2, so this one has to lie above them for a leak to be
  // noticed.
  ASSERT_GE(leaked, 3);
  shell_test::CopyChild(Native("child"));
  ScopedEnv display("HALL_DISPLAY", "sdl");
  struct Case {
    int show;
    const char* display;
  };
  // SW_HIDE is 0, the same as a zeroed wShowWindow. The -1 case makes sure that a start without
  // STARTF_USESHOWWINDOW is not mistaken for a hidden one and keeps the parent's HALL_DISPLAY.
  for (const Case c : {Case{SW_HIDE, "headless"}, Case{SW_SHOWDEFAULT, "sdl"}, Case{-1, "sdl"}}) {
    SCOPED_TRACE(c.show);
    // Removing the previous report keeps a child that wrote nothing from passing on old contents.
    std::filesystem::remove(Native("out.txt"));
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(Start(nullptr, "child report out.txt", nullptr, c.show, info));
    EXPECT_EQ(WaitExit(info), 7u);
    const shell_test::Report report = shell_test::ReadReport(Native("out.txt"));
    EXPECT_EQ(report.display, c.display);
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(report.fds.empty());
    for (int fd : report.fds) EXPECT_LE(fd, 2);
  }
  ::close(leaked);
}

TEST_F(ProcessTest, WaitsReportsStillActiveAndTerminates) {
  shell_test::CopyChild(Native("child"));
  PROCESS_INFORMATION info{};
  ASSERT_TRUE(Start(nullptr, "child wait", nullptr, SW_HIDE, info));
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  // A timeout of 0 only polls, so it tells a running process from an ended one without blocking.
  // The thread handle must give the same answer as the process handle.
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(info.hThread, 0), WAIT_TIMEOUT);

  // A second thread waits on the process (as the game watcher does) while this one ends it.
  DWORD watcherResult = WAIT_FAILED;
  std::thread watcher([&] { watcherResult = WaitForSingleObject(info.hProcess, INFINITE); });
  ASSERT_TRUE(TerminateProcess(info.hProcess, 42));
  // The watcher writes watcherResult through a reference, so it may be read only after the join.
  watcher.join();
  EXPECT_EQ(watcherResult, WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(info.hThread, 20000), WAIT_OBJECT_0);
  ASSERT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_EQ(code, 42u);
  // Ending an ended program changes nothing and is not an error.
  EXPECT_TRUE(TerminateProcess(info.hProcess, 5));
  ASSERT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  // The first exit code is final: 42 stays although the second call passed 5.
  EXPECT_EQ(code, 42u);

  EXPECT_TRUE(CloseHandle(info.hThread));
  EXPECT_TRUE(CloseHandle(info.hProcess));
  // The closed handle value is used on purpose: both calls must fail instead of reaching the ended
  // process.
  EXPECT_FALSE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_FALSE(TerminateProcess(info.hProcess, 0));
}

TEST_F(ProcessTest, ClosedHandlesLeaveTheProgramRunningAndItIsReaped) {
  shell_test::CopyChild(Native("child"));
  PROCESS_INFORMATION info{};
  ASSERT_TRUE(Start(nullptr, "child wait", nullptr, SW_HIDE, info));
  // The id is kept because the process can no longer be reached through its handles once they are
  // closed.
  const pid_t pid = static_cast<pid_t>(info.dwProcessId);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  // Signal 0 delivers nothing and only checks that the process exists, so closing the handles has
  // not ended it.
  EXPECT_EQ(::kill(pid, 0), 0);
  ::kill(pid, SIGKILL);
  // Its watcher reaps it: no zombie stays behind.
  const std::string proc = "/proc/" + std::to_string(pid);
  // A killed child keeps its /proc entry as a zombie until its parent collects it, so the entry
  // disappearing is the sign of reaping. The loop gives up after 20 seconds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::filesystem::exists(proc) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(std::filesystem::exists(proc));
}

TEST_F(ProcessTest, RefusesWhatCannotBeStarted) {
  temp_.Write("data.exe", "not a program");
  shell_test::CopyChild(Native("child"));
  struct Case {
    const char* what;
    const char* application;
    std::string commandLine;
    const char* folder;
    DWORD creationFlags;
    bool environment;
    DWORD startFlags;
  };
  // The child exists and can run, so each \"child exit 0\" row differs from a valid start in one
  // setting only, and that setting must cause the refusal.
  const std::vector<Case> cases = {
      {"missing program", nullptr, "nosuch.exe x", nullptr, 0, false, 0},
      {"empty line", nullptr, "", nullptr, 0, false, 0},
      {"blank line", nullptr, "   ", nullptr, 0, false, 0},
      {"not executable", nullptr, "data.exe", nullptr, 0, false, 0},
      {"missing folder", nullptr, "child exit 0", "C:\\no\\such\\folder", 0, false, 0},
      {"creation flags", nullptr, "child exit 0", nullptr, 0x10, false, 0},
      {"environment block", nullptr, "child exit 0", nullptr, 0, true, 0},
      {"standard handles", nullptr, "child exit 0", nullptr, 0, false, STARTF_USESTDHANDLES},
  };
  // The written \\0 and the literal's own terminator give the two zeros that end an environment
  // block.
  char environment[] = "A=B\0";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = c.startFlags;
    std::string line = c.commandLine;
    PROCESS_INFORMATION info{};
    // line.data() is never null, so the empty row passes a real empty string, unlike Start, which
    // would turn it into null.
    EXPECT_FALSE(CreateProcessA(c.application, line.data(), nullptr, nullptr, FALSE, c.creationFlags,
                                c.environment ? environment : nullptr, c.folder, &si, &info));
    // A failed start must leave no process handle that a caller could wait on or close.
    EXPECT_EQ(info.hProcess, nullptr);
  }
}

TEST_F(ProcessTest, ProcessLauncherGivesWaitableSimulatedProcesses) {
  auto launcher = std::make_shared<platform::RecordingProcessLauncher>();
  platform::SetProcessLauncher(launcher);
  PROCESS_INFORMATION info{};
  ASSERT_TRUE(Start(nullptr, "Lobby.exe ThreadID:77,GameID:0,GamePath:qipai/", "C:\\games", SW_HIDE, info));
  ASSERT_EQ(launcher->Starts().size(), 1u);
  const platform::RecordingProcessLauncher::Started started = launcher->Starts()[0];
  // A null application name is recorded as an empty string, and the command line is recorded
  // whole, not split.
  EXPECT_EQ(started.start.application, "");
  EXPECT_EQ(started.start.commandLine, "Lobby.exe ThreadID:77,GameID:0,GamePath:qipai/");
  EXPECT_EQ(started.start.folder, "C:\\games");
  EXPECT_TRUE(started.start.hidden);
  ASSERT_TRUE(started.process);
  EXPECT_EQ(info.dwProcessId, started.process->Id());
  EXPECT_EQ(info.dwThreadId, started.process->Id());

  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), WAIT_TIMEOUT);
  // The test decides when a simulated process ends. Exit(3) must signal both the process and the
  // thread handle, and 3 must come back as the exit code.
  started.process->Exit(3);
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(info.hThread, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitExit(info), 3u);

  // TerminateProcess ends a simulated process with its code.
  ASSERT_TRUE(Start("C:\\games\\ddz.exe", "1;80;6;12;345;", nullptr, SW_SHOWDEFAULT, info));
  // The launcher keeps earlier starts, so the newest is the last entry, not entry 0.
  const auto game = launcher->Starts().back();
  EXPECT_FALSE(game.start.hidden);
  ASSERT_TRUE(TerminateProcess(info.hProcess, 0));
  EXPECT_TRUE(game.process->WasTerminated());
  EXPECT_EQ(WaitExit(info), 0u);

  // When the launcher refuses, CreateProcessA itself must fail.
  launcher->SetStartResult(false);
  EXPECT_FALSE(Start(nullptr, "WebWin.exe http://a,0", nullptr, SW_HIDE, info));
}

// This launcher returns only a bool, with no process to follow. A success therefore yields handles
// that are already signalled with exit code 0, so callers that wait do not hang, and a false
// result makes the start fail.
TEST_F(ProcessTest, ShellLauncherStartsEndAtOnce) {
  class Recorder final : public platform::ShellLauncher {
   public:
    bool StartProcess(const std::string& application, const std::string& commandLine,
                      const std::string& folder) override {
      lines.push_back(commandLine);
      return result;
    }
    bool OpenAddress(const std::string&) override { return false; }
    std::vector<std::string> lines;
    bool result = true;
  };
  auto recorder = std::make_shared<Recorder>();
  platform::SetShellLauncher(recorder);
  PROCESS_INFORMATION info{};
  ASSERT_TRUE(Start(nullptr, "WebWin.exe http://a,0", nullptr, SW_HIDE, info));
  EXPECT_EQ(recorder->lines, (std::vector<std::string>{"WebWin.exe http://a,0"}));
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitExit(info), 0u);
  recorder->result = false;
  EXPECT_FALSE(Start(nullptr, "WebWin.exe http://a,0", nullptr, SW_HIDE, info));
}

}  // namespace
