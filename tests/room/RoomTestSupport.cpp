/*
 * Builds the input of the room tests in two layers. The text functions run the definitions of
 * servers and games through one writer, nesting servers in games and games in the root list, and
 * the chunk functions put such a text behind a binary head with its flags and length. Counts and
 * lengths can be made to disagree with the content on purpose, which lets a test produce damaged
 * input. Type loading has to come before any text is read, since the entries name their types.
 */
#include "RoomTestSupport.h"

#include <filesystem>
#include <system_error>

#include "framework/TypeFile.h"
#include "framework/VFTypeManager.h"
#include "platform/kernel/Path.h"
#include "tools/hall_server/core/DataWriter.h"

namespace room_test {

namespace {

using Writer = demohall::DataWriter;

// The number goes out twice, as SID and as Num inside GID, so both agree in every entry written
// here.
void WriteServer(Writer& w, const ServerDef& s) {
  w.Open(s.entry, s.type);
  w.Int("SID", s.number);
  w.Int("SType", 0);
  w.Text("Res", "");
  w.OpenMember("GID");
  w.Int("Kind", s.kind);
  w.Int("Num", s.number);
  w.Close();
  w.Text("OIp", s.ip);
  w.Int("OPort", s.port);
  w.Text("Module", s.module);
  w.Text("SName", s.name);
  w.Int("Count", s.count);
  // An unset optional leaves the key out altogether, which is how a test reaches the reader's
  // default instead of a written 0.
  if (s.desks) w.Int("DskNum", *s.desks);
  if (s.state) w.Int("State", *s.state);
  w.Int("RoomMode", s.roomMode);
  w.Text("PStr", s.properties);
  if (!s.subs.empty()) {
    w.OpenMember("Subs");
    // The count comes from the definition and not from the text, which is copied raw; a caller
    // with several entries in subs must set subsCount to match.
    w.ListHead(static_cast<std::size_t>(s.subsCount));
    w.Raw(s.subs);
    w.Close();
  }
  w.Close();
}

}  // namespace

// The size is handed over explicitly, since chunks may end in the middle of a character.
MTS::_String Text(const std::string& text) { return MTS::_String(text.c_str(), static_cast<int>(text.size())); }

bool LoadInstallationTypes() {
  // Types from an earlier test are dropped first, so each load starts from the same state.
  VField::ResetTypeSystem();
  VField::VFTypeManager::GetInstance();
  const MTS::_String base((platform::WindowsPath(HALL_INSTALL_DIR) + "\\").c_str());
  return VField::LoadTypeFiles(MTS::_String("UI/Toolkit.h;UI/Lobby.h;Update/GameServer.h"), base);
}

void CopyGridImages() {
  // The initializer of a local static runs once per process; later calls find it set and copy
  // nothing.
  static const bool copied = [] {
    namespace fs = std::filesystem;
    // With an error code the file functions report failure without throwing. The code is not
    // looked at, so a missing folder shows up only in the tests that need its images.
    std::error_code error;
    for (const char* folder : {"Res/MainWin", "Res/Server", "Res/Game"}) {
      fs::create_directories(folder, error);
      fs::copy(fs::path(HALL_INSTALL_DIR) / folder, folder, fs::copy_options::recursive | fs::copy_options::skip_existing,
               error);
    }
    return true;
  }();
  (void)copied;
}

// The depth is the starting indentation: 0 for an entry sent alone, 1 for one placed directly in
// the root list.
std::string ServerText(const ServerDef& server, int depth) {
  Writer w(depth);
  WriteServer(w, server);
  return w.Result();
}

static void WriteGame(Writer& w, const GameDef& g) {
  w.Open(g.entry, g.type);
  w.Int("SID", 1);
  w.Int("SType", 0);
  w.Text("Res", g.res);
  w.Text("Name", g.name);
  w.Int("Category", g.category);
  w.Int("Type", g.gameType);
  w.Int("State", g.state);
  w.Text("Url", g.url);
  w.Text("RuleUrl", g.ruleUrl);
  w.OpenMember("Subs");
  w.ListHead(g.servers.size());
  for (const ServerDef& s : g.servers) WriteServer(w, s);
  w.Close();
  w.Close();
}

std::string GameText(const GameDef& game, int depth) {
  Writer w(depth);
  WriteGame(w, game);
  return w.Result();
}

// The inner text is opaque here, so the caller states how many entries it holds and indents them
// for their place.
std::string GroupText(const std::string& entry, const std::string& inner, int count, int depth) {
  Writer w(depth);
  w.Open(entry, "VFTreeNodeType");
  w.Int("SID", 0);
  w.Int("SType", 0);
  w.Text("Res", "");
  w.OpenMember("Subs");
  w.ListHead(static_cast<std::size_t>(count));
  w.Raw(inner);
  w.Close();
  w.Close();
  return w.Result();
}

std::string TreeText(const std::vector<GameDef>& games, const std::string& extraEntries, int extraCount) {
  Writer w(0);
  w.Open("GameList", "VFListType");
  // The head announces games and extra entries together, as both follow in the same list.
  w.ListHead(games.size() + static_cast<std::size_t>(extraCount));
  for (const GameDef& g : games) WriteGame(w, g);
  w.Raw(extraEntries);
  w.Close();
  return w.Result();
}

// The head is 17 bytes: flags at offset 14, then the length, low byte first. The delta alters only
// the stated length: 300 bytes of text with a delta of 4000 state 4300, written CC 10, while 300
// bytes follow.
Bytes TreeChunk(std::uint8_t flags, const std::string& text, int lengthDelta) {
  const int length = static_cast<int>(text.size()) + lengthDelta;
  Bytes bytes = {5, 0, 5, 6, 1, 0, 0x11, 0x27, 0, 0, 0, 0, 0, 0, flags,
                 static_cast<std::uint8_t>(length & 0xFF), static_cast<std::uint8_t>((length >> 8) & 0xFF)};
  bytes.insert(bytes.end(), text.begin(), text.end());
  return bytes;
}

// The head is 9 bytes, number and length both low byte first; number 300 is written 2C 01. The
// text must stay below 65536 bytes for its length to fit.
Bytes NodeChunk(std::uint8_t kind, std::uint16_t number, std::uint8_t flags, const std::string& text) {
  const auto length = static_cast<std::uint16_t>(text.size());
  Bytes bytes = {5,     0, 6, kind, static_cast<std::uint8_t>(number & 0xFF), static_cast<std::uint8_t>(number >> 8),
                 flags, static_cast<std::uint8_t>(length & 0xFF), static_cast<std::uint8_t>(length >> 8)};
  bytes.insert(bytes.end(), text.begin(), text.end());
  return bytes;
}

Bytes StateMessage(const std::vector<StateEntry>& entries, int countDelta) {
  // Three entries with a delta of 5 state a count of 8 while only 48 bytes of records follow.
  const int count = static_cast<int>(entries.size()) + countDelta;
  Bytes bytes = {5, 0, 3, 0, static_cast<std::uint8_t>(count & 0xFF), static_cast<std::uint8_t>(count >> 8)};
  for (const StateEntry& e : entries) {
    // Each record is 16 bytes: kind at 0, number at 1, state at 3, online count at 8, the rest
    // zero. An online count of 37 is written 25 00 00 00.
    const std::uint8_t entry[16] = {e.kind,
                                    static_cast<std::uint8_t>(e.number & 0xFF),
                                    static_cast<std::uint8_t>(e.number >> 8),
                                    e.state,
                                    0,
                                    0,
                                    0,
                                    0,
                                    static_cast<std::uint8_t>(e.online & 0xFF),
                                    static_cast<std::uint8_t>((e.online >> 8) & 0xFF),
                                    static_cast<std::uint8_t>((e.online >> 16) & 0xFF),
                                    static_cast<std::uint8_t>((e.online >> 24) & 0xFF),
                                    0,
                                    0,
                                    0,
                                    0};
    bytes.insert(bytes.end(), entry, entry + 16);
  }
  return bytes;
}

}  // namespace room_test
