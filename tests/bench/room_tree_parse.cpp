// Reading the hall's game tree of 100 games and 2,000 servers (the restricted read of its
// data-language text and the nodes built from it) against RapidJSON's DOM parse of the same
// content as JSON, in the same run. BM_TreeRatio reports ours over RapidJSON's as "ratio".

#include <benchmark/benchmark.h>

#include <rapidjson/document.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "framework/TypeFile.h"
#include "framework/VFTypeManager.h"
#include "room/VFGameTree.h"
#include "room/VFGameTreeWire.h"

namespace {

constexpr int kGames = 100;
// Servers are numbered through all games as g * 20 + s, so game 3's server 5 is Server_65 and the
// last is Server_1999.
constexpr int kServersPerGame = 20;

// The two texts must carry the same members and values; a member added to one alone would skew the
// ratio.
struct Tree {
  std::string data;  // as the hall sends it
  std::string json;
};

// Appends one line, indented by depth tabs and ended with CR LF.
void Line(std::string& text, int depth, const std::string& line) {
  text.append(static_cast<std::size_t>(depth), '\t');
  text += line + "\r\n";
}

// Built on the first call and shared from then on. The benchmarks call it ahead of their timed
// loops, so neither the building nor the loading of the types is measured.
const Tree& TheTree() {
  static const Tree tree = [] {
    VField::VFTypeManager::GetInstance();
    // A failed load is only reported on stderr and the texts are still built; the count check in
    // BM_GameTreeRead is what marks the run as failed when the games are not there.
    if (!VField::LoadTypeFiles(MTS::_String(HALL_DATA_DIR "/Update/GameServer.h"), MTS::_String()))
      std::fprintf(stderr, "the tree's types do not load\n");
    Tree t;
    std::string& d = t.data;
    Line(d, 0, "GameList = [VFListType]");
    Line(d, 0, "{");
    // The stated count and the loop below use the same constant and have to agree.
    Line(d, 1, "Count = " + std::to_string(kGames));
    Line(d, 1, "ObjectType = VFNullType");
    Line(d, 1, "EnumName = \"\"");
    // Games and servers are array elements in the JSON, so the name that stands before the equals
    // sign in the hall's text becomes a "name" member there.
    t.json = "{\"GameList\":[";
    for (int g = 0; g < kGames; ++g) {
      const std::string game = std::to_string(g);
      Line(d, 1, "Game_" + game + " = [VFGameType]");
      Line(d, 1, "{");
      // The plain literals are wrapped in std::string because a braced list in a range-for needs a
      // single element type.
      for (const std::string& member : {"SID = " + game, std::string("SType = 0"), "Res = \"game" + game + "\"",
                                        "Name = \"游戏" + game + "\"", std::string("Category = 1"), std::string("Type = 0"),
                                        std::string("State = 0"), std::string("Url = \"\""),
                                        "RuleUrl = \"http://www.example.com/rules/" + game + ".html\""})
        Line(d, 2, member);
      // Subs, and GID further down, open without a type in brackets, unlike the entries of the
      // lists.
      Line(d, 2, "Subs = ");
      Line(d, 2, "{");
      Line(d, 3, "Count = " + std::to_string(kServersPerGame));
      Line(d, 3, "ObjectType = VFNullType");
      Line(d, 3, "EnumName = \"\"");
      // The comma goes before each game but the first, as JSON allows none after the last element.
      t.json += std::string(g ? "," : "") + "{\"name\":\"Game_" + game + "\",\"SID\":" + game +
                ",\"SType\":0,\"Res\":\"game" + game + "\",\"Name\":\"游戏" + game +
                "\",\"Category\":1,\"Type\":0,\"State\":0,\"Url\":\"\",\"RuleUrl\":\"http://www.example.com/rules/" +
                game + ".html\",\"Subs\":[";
      for (int s = 0; s < kServersPerGame; ++s) {
        const std::string n = std::to_string(g * kServersPerGame + s);
        Line(d, 3, "Server_" + n + " = [VFServerType]");
        Line(d, 3, "{");
        for (const std::string& member :
             {"SID = " + n, std::string("SType = 0"), std::string("Res = \"\"")})
          Line(d, 4, member);
        Line(d, 4, "GID = ");
        Line(d, 4, "{");
        Line(d, 5, "Kind = 4");
        Line(d, 5, "Num = " + n);
        Line(d, 4, "}");
        // The port depends on s alone, so server 5 of any game has 17005, while Count and SName
        // follow the running number n.
        for (const std::string& member :
             {std::string("OIp = \"127.0.0.1\""), "OPort = " + std::to_string(17000 + s),
              "Module = \"Game" + game + "/Game" + game + "\"", "SName = \"房间" + n + "\"", "Count = " + n,
              std::string("DskNum = 30"), std::string("State = 0"), std::string("RoomMode = 0"),
              std::string("PStr = \"级别:1;星币:1000-5w;底分:10\"")})
          Line(d, 4, member);
        Line(d, 3, "}");
        t.json += std::string(s ? "," : "") + "{\"name\":\"Server_" + n + "\",\"SID\":" + n +
                  ",\"SType\":0,\"Res\":\"\",\"GID\":{\"Kind\":4,\"Num\":" + n +
                  "},\"OIp\":\"127.0.0.1\",\"OPort\":" + std::to_string(17000 + s) + ",\"Module\":\"Game" + game +
                  "/Game" + game + "\",\"SName\":\"房间" + n + "\",\"Count\":" + n +
                  ",\"DskNum\":30,\"State\":0,\"RoomMode\":0,\"PStr\":\"级别:1;星币:1000-5w;底分:10\"}";
      }
      Line(d, 2, "}");
      Line(d, 1, "}");
      // Closes the game's Subs array and the game itself; the same two characters after the loop
      // close GameList and the document.
      t.json += "]}";
    }
    Line(d, 0, "}");
    t.json += "]}";
    return t;
  }();
  return tree;
}

// The whole text in one chunk, read into the tree's nodes.
unsigned ReadTree(VFGameTree& gameTree, const MTS::_String& text) {
  // With both flags set the text counts as a complete tree, which lets the callers read it into
  // the same VFGameTree again and again.
  gameTree.OnTreeText(text, TreeMsg::kFirstChunk | TreeMsg::kLastChunk, MTS::_String());
  return gameTree.GetRoot()->GetChildCount();
}

void BM_GameTreeRead(benchmark::State& state) {
  const Tree& tree = TheTree();
  // Converted once before the loop, so the copy into the string type is not timed.
  const MTS::_String text(tree.data.c_str(), static_cast<int>(tree.data.size()));
  VFGameTree gameTree;
  for (auto _ : state) benchmark::DoNotOptimize(ReadTree(gameTree, text));
  // Tested after the last read: exactly 100 games must be there however many reads went before, so
  // games piling up would fail it as well as missing ones.
  if (gameTree.GetRoot()->GetChildCount() != kGames) state.SkipWithError("the tree does not read");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(tree.data.size()));
}
BENCHMARK(BM_GameTreeRead)->Unit(benchmark::kMillisecond);

void BM_RapidJsonTreeParse(benchmark::State& state) {
  const Tree& tree = TheTree();
  for (auto _ : state) {
    // A new document each round, so its allocations and their release are part of this time. Parse
    // leaves the source text unchanged, which is why the same string serves all rounds.
    rapidjson::Document document;
    document.Parse(tree.json.c_str(), tree.json.size());
    benchmark::DoNotOptimize(document.IsObject());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(tree.json.size()));
}
BENCHMARK(BM_RapidJsonTreeParse)->Unit(benchmark::kMillisecond);

// Both in each iteration; "ratio" is ours over RapidJSON's (the aim is at most 5).
void BM_TreeRatio(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const Tree& tree = TheTree();
  const MTS::_String text(tree.data.c_str(), static_cast<int>(tree.data.size()));
  VFGameTree gameTree;
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    benchmark::DoNotOptimize(ReadTree(gameTree, text));
    // One reading of the clock ends our span and starts RapidJSON's. The document is destroyed
    // after the last reading, so its release is in neither sum.
    const auto read = Clock::now();
    rapidjson::Document document;
    document.Parse(tree.json.c_str(), tree.json.size());
    benchmark::DoNotOptimize(document.IsObject());
    const auto parsed = Clock::now();
    ours += std::chrono::duration<double>(read - start).count();
    theirs += std::chrono::duration<double>(parsed - read).count();
  }
  // The ratio of the summed times, not a mean of the rounds' ratios: 0.3 s against 0.1 s gives 3.
  // The test avoids a division by zero when nothing was measured.
  state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
  state.counters["text_bytes"] = static_cast<double>(tree.data.size());
}
BENCHMARK(BM_TreeRatio)->Unit(benchmark::kMillisecond);

}  // namespace
