#pragma once
// Helpers of the room tests: the installation's type definitions loaded as the program
// loads them, texts of the game tree written as the hall writes them (tab-indented
// entries, CRLF lines), and the hall's tree messages as packages.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/String.h"
#include "lobby/core/VFPayload.h"
#include "support/Text.h"

namespace room_test {

using Bytes = std::vector<std::uint8_t>;

using testing_support::Str;
MTS::_String Text(const std::string& text);

// Resets the type registry and loads the installation's UI types and the hall's tree
// types (UI/Toolkit.h, UI/Lobby.h, Update/GameServer.h). False when one does not load.
bool LoadInstallationTypes();
// Copies the installation's images of the grid (Res/MainWin, Res/Server, Res/Game) into
// the current folder, once per process.
void CopyGridImages();

struct ServerDef {
  std::string entry = "Server_a";
  std::string type = "VFServerType";
  int kind = 4;
  int number = 1;
  std::string ip = "127.0.0.1";
  int port = 17100;
  std::string name = "新手房";
  std::string module = "DouDiZhu/DouDiZhu";
  int count = 0;
  std::optional<int> desks;
  std::optional<int> state;
  int roomMode = 0;
  std::string properties;
  std::string subs;  // entries written into Subs as they stand
  int subsCount = 1;
};

struct GameDef {
  std::string entry = "Game_a";
  std::string type = "VFGameType";
  std::string name = "斗地主";
  std::string res = "ddz";
  int gameType = 0;
  int state = 0;
  int category = 0;
  std::string url;
  std::string ruleUrl;
  std::vector<ServerDef> servers;
};

// One server entry (5/6's text), one game entry, a plain node holding entries as they
// stand (count of them), and the whole tree (5/5's text).
std::string ServerText(const ServerDef& server, int depth = 0);
std::string GameText(const GameDef& game, int depth);
std::string GroupText(const std::string& entry, const std::string& inner, int count, int depth);
// extraEntries (extraCount of them) follow the games in the root list as they stand.
std::string TreeText(const std::vector<GameDef>& games, const std::string& extraEntries = "", int extraCount = 0);

// The packages of the hall.
Bytes TreeChunk(std::uint8_t flags, const std::string& text, int lengthDelta = 0);
Bytes NodeChunk(std::uint8_t kind, std::uint16_t number, std::uint8_t flags, const std::string& text);
struct StateEntry {
  std::uint8_t kind;
  std::uint16_t number;
  std::uint8_t state;
  std::int32_t online;
};
Bytes StateMessage(const std::vector<StateEntry>& entries, int countDelta = 0);
inline VFPayload PayloadOf(const Bytes& bytes) { return VFPayload(bytes.data(), static_cast<int>(bytes.size())); }

}  // namespace room_test
