// The library graph stays acyclic: a folder includes only folders below it in the order
// platform < base < socket < framework < ui < lobby/core < room < services < lobby/app <
// tools. The check reads every source's quoted includes (the project's own headers are
// named from the repository root); a small tree shows it finds an upward one.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Lower first.
const std::vector<std::string>& Layers() {
  static const std::vector<std::string> layers = {"platform",   "base", "socket",   "framework", "ui",
                                                  "lobby/core", "room", "services", "lobby/app", "tools"};
  return layers;
}

// The rank of the layer a repository path lies in (the longest folder that holds it), or -1.
int RankOf(const std::string& path) {
  int best = -1;
  std::size_t bestLength = 0;
  for (std::size_t i = 0; i < Layers().size(); ++i) {
    const std::string& layer = Layers()[i];
    if ((path == layer || path.rfind(layer + "/", 0) == 0) && layer.size() > bestLength) {
      best = static_cast<int>(i);
      bestLength = layer.size();
    }
  }
  return best;
}

// "file: include" for every include of a layer's source that names a higher layer.
std::vector<std::string> UpwardIncludes(const fs::path& root) {
  static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<std::string> found;
  for (const std::string& layer : Layers()) {
    if (!fs::is_directory(root / layer)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / layer)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      const std::string file = fs::relative(entry.path(), root).generic_string();
      const int own = RankOf(file);
      std::ifstream in(entry.path());
      std::string line;
      std::smatch match;
      while (std::getline(in, line))
        if (std::regex_search(line, match, kInclude) && RankOf(match[1].str()) > own)
          found.push_back(file + ": " + match[1].str());
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

TEST(LayerTest, AnIncludeOfAHigherFolderIsFound) {
  testing_support::TempDir dir;
  const fs::path root(dir.Native());
  Write(root / "lobby/core/Low.h", "#pragma once\n#include \"ui/core/UIWnd.h\"\n#include \"room/High.h\"\n");
  Write(root / "lobby/core/Low.cpp", "#include \"lobby/core/Low.h\"\n  #  include \"services/Bank.h\"\n");
  Write(root / "room/High.h", "#include \"lobby/core/Low.h\"\n#include <vector>\n// #include is text here\n");
  Write(root / "room/High.cpp", "#include \"lobby/app/CLobbyClientDlg.h\"\n");
  Write(root / "services/Bank.cpp", "#include \"room/High.h\"\n#include \"lobby/app/PageModules.h\"\n");
  Write(root / "lobby/app/Top.cpp", "#include \"services/Bank.h\"\n#include \"tools/hall/Main.h\"\n");
  EXPECT_EQ(UpwardIncludes(root), (std::vector<std::string>{
                                      "lobby/app/Top.cpp: tools/hall/Main.h",
                                      "lobby/core/Low.cpp: services/Bank.h",
                                      "lobby/core/Low.h: room/High.h",
                                      "room/High.cpp: lobby/app/CLobbyClientDlg.h",
                                      "services/Bank.cpp: lobby/app/PageModules.h",
                                  }));
}

TEST(LayerTest, NoFolderOfTheRepositoryIncludesAHigherOne) {
  const std::vector<std::string> upward = UpwardIncludes(fs::path(HALL_SOURCE_ROOT));
  EXPECT_TRUE(upward.empty()) << ::testing::PrintToString(upward);
  EXPECT_TRUE(fs::is_regular_file(fs::path(HALL_SOURCE_ROOT) / "lobby/core/PageModule.h")) << "the check reads the sources";
}

}  // namespace
