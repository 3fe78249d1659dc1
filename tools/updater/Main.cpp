// The stand-in of the updater program "Lobby.exe" that the lobby runs before every entry
// into a game server. It only checks what the lobby hands it and says so in one line of
// Log/Updater.log (in the current folder, the installation):
//
//   Lobby.exe ThreadID:<id>,GameID:<id>,GamePath:<folder>/
//
// Exit code 0 when the argument has that form with a plain folder name (one name, no
// separator, drive, blank, quote or ".."), 2 otherwise. Nothing is downloaded or changed.

#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

bool TakeNumber(const std::string& text, std::size_t& at, const char* key) {
  const std::string prefix = key;
  if (text.compare(at, prefix.size(), prefix) != 0) return false;
  at += prefix.size();
  const std::size_t start = at;
  if (at < text.size() && text[at] == '-') ++at;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
  return at > start && std::isdigit(static_cast<unsigned char>(text[at - 1]));
}

bool PlainFolder(const std::string& folder) {
  if (folder.empty() || folder == "." || folder == "..") return false;
  for (unsigned char c : folder)
    if (c < 0x20 || c == ' ' || c == '/' || c == '\\' || c == ':' || c == '"' || c == '\'' || c == ',') return false;
  return true;
}

// The folder named by a well-formed argument, or empty.
std::string CheckArgument(const std::string& text) {
  std::size_t at = 0;
  if (!TakeNumber(text, at, "ThreadID:") || text.compare(at, 1, ",") != 0) return "";
  ++at;
  if (!TakeNumber(text, at, "GameID:") || text.compare(at, 1, ",") != 0) return "";
  ++at;
  const std::string key = "GamePath:";
  if (text.compare(at, key.size(), key) != 0) return "";
  at += key.size();
  if (text.empty() || text.back() != '/') return "";
  const std::string folder = text.substr(at, text.size() - at - 1);
  return PlainFolder(folder) ? folder : "";
}

}  // namespace

int main(int argc, char** argv) {
  const std::string argument = argc == 2 ? argv[1] : "";
  const std::string folder = argc == 2 ? CheckArgument(argument) : "";
  char stamp[32] = {};
  const std::time_t now = std::time(nullptr);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
  std::error_code ignored;
  std::filesystem::create_directories("Log", ignored);
  std::ofstream log("Log/Updater.log", std::ios::app);
  if (folder.empty()) {
    log << stamp << " updater refused: " << (argc == 2 ? argument : std::to_string(argc - 1) + " arguments") << "\n";
    return 2;
  }
  log << stamp << " updater checked " << folder << ": up to date (" << argument << ")\n";
  return 0;
}
