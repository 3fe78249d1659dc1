// The game program: its command line, its start, the watcher that tells the main window
// when it has ended, and the ways the room asks it to end.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "lobby/core/CGameManager.h"
#include "lobby/core/LobbyMessages.h"
#include "lobby/core/VFCliManager.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/Sync.h"
#include "platform/kernel/Time.h"
#include "platform/kernel/Thread.h"
#include "platform/shell/Shell.h"
#include "room/CUIRoom.h"
#include "room/GameCmdLine.h"
#include "room/VFTreeNode.h"

namespace {

constexpr int kPathBuffer = 256;
constexpr DWORD kKillWaitMs = 1000;

// What the watcher gets: a process handle of its own and the window to tell. It touches
// nothing of the room, which may close its own handle or go away meanwhile.
struct WatchJob {
  HWND window;
  HANDLE process;
};

DWORD GameWatchThread(void* argument) {
  std::unique_ptr<WatchJob> job(static_cast<WatchJob*>(argument));
  if (job->process) {
    WaitForSingleObject(job->process, INFINITE);
    CloseHandle(job->process);
  }
  // A window that went first drops the post.
  if (IsWindow(job->window)) PostMessageA(job->window, WM_GAMEEXITED, 0, 0);
  return 0;
}

UINT GameEndMessage() {
  static const UINT message = RegisterWindowMessageA(CUIRoom::kGameEndMessage);
  return message;
}

std::uint64_t ParseNumber(const std::string& piece) {
  const char* text = piece.c_str();
  if (piece.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) return std::strtoull(text + 2, nullptr, 16);
  return std::strtoull(text, nullptr, 10);
}

}  // namespace

MTS::_String MakeGameCmdLine(const VFGameCmdLine& line) {
  char text[1024];
  // 32-bit values print as 32-bit: the address as a signed number, kind and index small.
  int n = std::snprintf(text, sizeof text, "%d;%d;%d;%d;%lld;", static_cast<std::int32_t>(line.address), line.port,
                        line.key.kind, static_cast<std::int32_t>(line.key.index), static_cast<long long>(line.key.id));
  for (std::uint8_t byte : line.block)
    n += std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), "%d;", byte);
  return MTS::_String(text);
}

bool ParseGameCmdLine(const MTS::_String& text, VFGameCmdLine* line) {
  std::string s(text.GetString());
  if (std::size_t open = s.find('"'); open != std::string::npos) {
    const std::size_t close = s.find('"', open + 1);
    s.erase(open, close == std::string::npos ? std::string::npos : close - open + 1);
  }
  const std::size_t first = s.find_first_not_of(" \t");
  const std::size_t last = s.find_last_not_of(" \t");
  s = first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
  std::string pieces[21];
  int count = 0;
  std::size_t at = 0;
  while (count < 21 && at <= s.size()) {
    const std::size_t end = s.find(';', at);
    pieces[count++] = s.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  *line = VFGameCmdLine{};
  line->address = static_cast<std::uint32_t>(ParseNumber(pieces[0]));
  line->port = static_cast<std::uint16_t>(ParseNumber(pieces[1]));
  line->key.kind = static_cast<std::uint8_t>(ParseNumber(pieces[2]));
  line->key.index = static_cast<std::uint16_t>(ParseNumber(pieces[3]));
  line->key.id = std::strtoll(pieces[4].c_str(), nullptr, 10);
  for (int i = 0; i < 16; ++i) line->block[i] = static_cast<std::uint8_t>(ParseNumber(pieces[5 + i]));
  return true;
}

bool CUIRoom::IsGameRunning() const {
  // The process's real state: a game that ends with exit code 259 has ended all the same.
  return gameProcess_ && WaitForSingleObject(gameProcess_, 0) == WAIT_TIMEOUT;
}

void CUIRoom::CloseGameHandle() {
  if (gameProcess_) CloseHandle(gameProcess_);
  gameProcess_ = nullptr;
  gameThreadId_ = 0;
}

void CUIRoom::ForgetEndedGame() {
  if (gameProcess_ && !IsGameRunning()) CloseGameHandle();
}

void CUIRoom::PostGameEnd() {
  if (gameThreadId_) PostThreadMessageA(gameThreadId_, GameEndMessage(), 0, 0);
}

bool CUIRoom::KillGame() {
  if (!gameProcess_) return true;
  if (WaitForSingleObject(gameProcess_, kKillWaitMs) != WAIT_TIMEOUT) return true;
  return TerminateProcess(gameProcess_, 0) != FALSE;
}

void CUIRoom::StartGame(const std::uint8_t block[16]) {
  if (!server_) {
    cliManager_->LogPrintf("房间开始游戏时m_pServer为空");
    return;
  }
  if (IsGameRunning()) return;
  CloseGameHandle();
  if (watcherThread_) {
    // The watcher of an ended game ends by itself; the UI thread never waits for it.
    CloseHandle(watcherThread_);
    watcherThread_ = nullptr;
  }
  const MTS::_String module = server_->GetModule();
  if (module.IsEmpty()) return;
  const char* text = module.GetString();
  const char* cut = std::strchr(text, '\\');
  if (!cut) cut = std::strchr(text, '/');
  if (!cut) return;
  const std::string folderPart(text, static_cast<std::size_t>(cut - text));

  char here[kPathBuffer] = {};
  const DWORD length = GetCurrentDirectoryA(sizeof here, here);
  if (length == 0 || length >= sizeof here) return;
  std::string current(here);
  if (current.empty() || current.back() != '\\') current += '\\';
  const std::string folder = current + folderPart;
  const std::string program = current + text;
  // Paths that do not fit the program's 256-byte buffers start nothing.
  if (folder.size() >= kPathBuffer || program.size() >= kPathBuffer) {
    cliManager_->LogPrintf("游戏路径过长, 不能启动游戏[%s]", text);
    return;
  }

  VFGameCmdLine line;
  line.address = gameAddress_;
  line.port = gamePort_;
  line.key = gameManager_->userKey;
  std::memcpy(line.block, block, sizeof line.block);
  MTS::_String arguments = MakeGameCmdLine(line);
  std::string commandLine(arguments.GetString());

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWDEFAULT;
  PROCESS_INFORMATION started{};
  if (CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                     &started)) {
    if (started.hThread) CloseHandle(started.hThread);
    gameProcess_ = started.hProcess;
    gameThreadId_ = started.dwThreadId;
  }
  gameManager_->gameStartTime = GetTickCount();
  if (IsWindow(host_)) ShowWindow(host_, SW_HIDE);

  auto job = std::make_unique<WatchJob>(WatchJob{host_, nullptr});
  if (gameProcess_)
    DuplicateHandle(GetCurrentProcess(), gameProcess_, GetCurrentProcess(), &job->process, 0, FALSE, DUPLICATE_SAME_ACCESS);
  DWORD threadId = 0;
  watcherThread_ = CreateThread(nullptr, 0, &GameWatchThread, job.get(), 0, &threadId);
  if (watcherThread_) {
    job.release();
  } else if (IsWindow(host_)) {
    if (job->process) CloseHandle(job->process);
    // No watcher: the lobby must not stay hidden.
    PostMessageA(host_, WM_GAMEEXITED, 0, 0);
  }
}
