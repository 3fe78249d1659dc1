// The stand-in game program that the lobby starts when the player takes a seat. It reads
// the command line the lobby gives it, shows the table, the seat and the player, and ends
// when the lobby posts the registered message "Lobby-And-Game-Register-Name" to its main
// thread or when its window is closed. The game's name comes from config.cfg in the
// current folder (the game's folder), a line "title=..." in UTF-8.
//
//   DouDiZhu 2130706433;17100;6;0;10001;0;1;0;3;1;0;0;0;...;
//   demo_game --screenshot FILE <command line>   draws the window headless, saves it, ends
//
// Standard output gets one line when the game starts and one when it ends, for the tests:
//   demo_game started table=1 seat=2 player=10001 server=127.0.0.1:17100
//   demo_game ended: the lobby asked | demo_game ended: window closed

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/kernel/Charset.h"
#include "platform/user/Harness.h"
#include "tools/demo_game/core/GameWindow.h"

namespace {

std::string TitleFromConfig() {
  std::ifstream in("config.cfg");
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("title=", 0) == 0 && line.size() > 6) return platform::Utf8ToGbk(line.substr(6));
  }
  return "演示游戏";
}

}  // namespace

int main(int argc, char** argv) {
  std::string screenshot, commandLine;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--screenshot" && i + 1 < argc) {
      screenshot = argv[++i];
      continue;
    }
    if (!commandLine.empty()) commandLine += ' ';
    commandLine += platform::Utf8ToGbk(arg);
  }
  // The queue exists and the message is known before anything else, so that a request to
  // end that comes early is not lost.
  MSG msg;
  PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
  const UINT endMessage = RegisterWindowMessageA("Lobby-And-Game-Register-Name");

  demogame::GameInfo info;
  info.title = TitleFromConfig();
  info.raw = commandLine;
  info.valid = demogame::ParseGameCommandLine(commandLine, &info.line);
  if (info.valid) {
    std::printf("demo_game started table=%d seat=%d player=%lld server=%s:%u\n", info.line.Table() + 1,
                info.line.Seat() + 1, static_cast<long long>(info.line.id), info.line.AddressText().c_str(),
                info.line.port);
  } else {
    std::printf("demo_game started without a valid command line\n");
  }
  std::fflush(stdout);

  if (!screenshot.empty()) {
    platform::user::Harness harness;
    harness.Run([&] { demogame::CreateGameWindow(info, nullptr); });
    harness.WaitIdle();
    return harness.SaveScreenshot(screenshot) ? 0 : 1;
  }

  HWND window = demogame::CreateGameWindow(info, [] { PostQuitMessage(0); });
  if (!window) return 1;
  bool asked = false;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == endMessage && !msg.hwnd) {
      asked = true;
      DestroyWindow(window);
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  std::printf("demo_game ended: %s\n", asked ? "the lobby asked" : "window closed");
  std::fflush(stdout);
  return 0;
}
