// Assembles the installation folder from the repository's data/ folder:
//
//   hall_assemble DATA_FOLDER INSTALL_FOLDER
//
// Every file is copied (text files written in UTF-8 become GBK, the program's text;
// anything else is copied byte for byte, files that did not change are left alone; no
// file learns where the installation stands, so it can be copied or moved),
// except the UI script sources: the files of data/UIConfig/ become the one UIConfig.ini
// (each file holds the windows' nodes, its include lines name the type files it needs)
// and data/UIFont.ini is expanded the same way (ScriptExpander.h). The result is then
// read back through the framework, as the program reads it; any problem stops the build
// with the file and line it comes from.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "ScriptExpander.h"
#include "base/String.h"
#include "framework/DataFile.h"
#include "framework/TypeFile.h"
#include "framework/VFFileVarBase.h"
#include "framework/VFTypeManager.h"
#include "framework/VFVarRef.h"
#include "framework/VFListT.h"
#include "platform/kernel/Charset.h"
#include "platform/kernel/MessageBox.h"
#include "platform/kernel/Path.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Writes the file unless it holds these bytes already (so the build's timestamps only
// move for what changed); through a temporary file, then a rename.
bool WriteIfChanged(const fs::path& path, const std::string& bytes) {
  std::error_code error;
  if (fs::exists(path, error) && Read(path) == bytes) return true;
  fs::create_directories(path.parent_path(), error);
  const fs::path temporary = path.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) return false;
  }
  fs::rename(temporary, path, error);
  return !error;
}

bool IsUtf8(const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    const int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= bytes.size() + 1) return false;
    if (extra > 0 && i + static_cast<std::size_t>(extra) >= bytes.size()) return false;
    for (int k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]) & 0xC0) != 0x80) return false;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

bool HasHighBytes(const std::string& bytes) {
  return std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// Text the program reads is GBK: UTF-8 sources are converted; a file already in GBK (not
// valid UTF-8) is taken as it is.
std::string ForProgram(const std::string& bytes) {
  return HasHighBytes(bytes) && IsUtf8(bytes) ? platform::Utf8ToGbk(bytes) : bytes;
}

bool IsText(const fs::path& path) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".ini" || ext == ".txt" || ext == ".h" || ext == ".cfg";
}

struct Header {
  std::vector<std::string> includes;  // the type files named, in order
  std::size_t bodyStart = 0;          // the first line after the header
};

Header ReadHeader(const std::vector<assemble::SourceLine>& lines) {
  Header header;
  for (; header.bodyStart < lines.size(); ++header.bodyStart) {
    const std::string t = assemble::Trim(lines[header.bodyStart].text);
    if (t.empty() || t.rfind("//", 0) == 0) continue;
    std::string lower = t.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower != "#include") break;
    const std::size_t open = t.find('"'), close = open == std::string::npos ? open : t.find('"', open + 1);
    if (close == std::string::npos) continue;
    std::stringstream names(t.substr(open + 1, close - open - 1));
    for (std::string name; std::getline(names, name, ';');)
      if (!assemble::Trim(name).empty()) header.includes.push_back(assemble::Trim(name));
  }
  return header;
}

std::string IncludeLine(const std::vector<std::string>& includes) {
  std::string line = "#include \"";
  for (std::size_t i = 0; i < includes.size(); ++i) line += (i ? ";" : "") + includes[i];
  return line + "\"";
}

class Assembler {
 public:
  Assembler(fs::path data, fs::path install) : data_(std::move(data)), install_(std::move(install)) {}

  int Run() {
    // A box of the framework (a type or a file it cannot read) is a build error here.
    platform::SetMessageBoxHandler([this](HWND, const char* text, const char* caption, UINT) {
      Error(std::string("the framework says: ") + platform::GbkToUtf8(caption ? caption : "") + ": " +
            platform::GbkToUtf8(text ? text : ""));
      return IDOK;
    });
    VField::VFTypeManager::GetInstance();
    if (!CopyFiles()) return 1;
    if (!BuildFonts() || !BuildUiConfig()) return 1;
    return failed_ ? 1 : 0;
  }

 private:
  void Error(const std::string& message) {
    std::fprintf(stderr, "hall_assemble: %s\n", message.c_str());
    failed_ = true;
  }

  bool Excluded(const fs::path& relative) const {
    const std::string first = relative.begin()->string();
    return first == "UIConfig" || relative == "README.md" || relative == "UIFont.ini";
  }

  bool CopyFiles() {
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(data_, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
      if (!it->is_regular_file()) continue;
      const fs::path relative = fs::relative(it->path(), data_);
      if (Excluded(relative)) continue;
      const std::string bytes = Read(it->path());
      if (!WriteIfChanged(install_ / relative, IsText(relative) ? ForProgram(bytes) : bytes)) {
        Error("cannot write " + (install_ / relative).string());
        return false;
      }
    }
    if (error) Error("cannot read " + data_.string() + ": " + error.message());
    return !error;
  }

  bool LoadTypes(const std::vector<std::string>& includes, const std::string& where) {
    for (const std::string& name : includes) {
      if (loadedTypes_.count(name)) continue;
      loadedTypes_.insert(name);
      if (!fs::exists(install_ / name)) {
        Error(where + ": the type file " + name + " is not in the installation folder");
        return false;
      }
      VField::LoadTypeFiles(MTS::_String(platform::Utf8ToGbk(name).c_str()),
                            MTS::_String((platform::WindowsPath(install_.string()) + "\\").c_str()));
    }
    return !failed_;
  }

  // Reads a data file of the installation back as the program will.
  VField::VFFileVarBase* Verify(const char* file) {
    VField::VFFileVarBase* variable = nullptr;
    const std::string path = platform::WindowsPath((install_ / file).string());
    if (!VField::LoadDataFile(MTS::_String(path.c_str()), &variable) || !variable) {
      Error(std::string(file) + " does not read back");
      return nullptr;
    }
    return variable;
  }

  bool BuildFonts() {
    const fs::path source = data_ / "UIFont.ini";
    if (!fs::exists(source)) return true;
    const auto lines = assemble::SplitLines(Read(source), source.string());
    const Header header = ReadHeader(lines);
    if (!LoadTypes(header.includes, source.string())) return false;
    std::vector<std::string> out;
    if (!header.includes.empty()) out.push_back(IncludeLine(header.includes));
    out.push_back("");
    int entries = 0;
    std::string error;
    assemble::ScriptExpander expander;
    if (!expander.ExpandEntries(lines, header.bodyStart, 0, &out, &entries, &error)) {
      Error(error);
      return false;
    }
    if (entries != 1) {
      Error(source.string() + ": a data file holds one variable, this one holds " + std::to_string(entries));
      return false;
    }
    if (!Write("UIFont.ini", out)) return false;
    VField::VFFileVarBase* fonts = Verify("UIFont.ini");
    delete fonts;
    return fonts != nullptr && !failed_;
  }

  bool BuildUiConfig() {
    std::vector<fs::path> sources;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(data_ / "UIConfig", error))
      if (entry.is_regular_file() && entry.path().extension() == ".ini") sources.push_back(entry.path());
    std::sort(sources.begin(), sources.end());
    std::vector<std::string> includes, body;
    int total = 0;
    for (const fs::path& source : sources) {
      const auto lines = assemble::SplitLines(Read(source), fs::relative(source, data_).string());
      const Header header = ReadHeader(lines);
      for (const std::string& name : header.includes)
        if (std::find(includes.begin(), includes.end(), name) == includes.end()) includes.push_back(name);
      if (!LoadTypes(header.includes, source.string())) return false;
      int entries = 0;
      std::string message;
      assemble::ScriptExpander expander;
      if (!expander.ExpandEntries(lines, header.bodyStart, 1, &body, &entries, &message)) {
        Error(message);
        return false;
      }
      total += entries;
    }
    std::vector<std::string> out;
    if (!includes.empty()) out.push_back(IncludeLine(includes));
    out.push_back("");
    out.push_back("UIRes = [VFListType]");
    out.push_back("{");
    out.push_back("\tCount = " + std::to_string(total));
    out.push_back("\tObjectType = VFNullType");
    out.push_back("\tEnumName = \"\"");
    out.insert(out.end(), body.begin(), body.end());
    out.push_back("}");
    if (!Write("UIConfig.ini", out)) return false;
    VField::VFFileVarBase* config = Verify("UIConfig.ini");
    if (!config) return false;
    int read = -1;
    VField::FindVarByPath(MTS::_String("UIRes.Count")).GetValue(read);
    if (read != total) Error("UIConfig.ini reads back " + std::to_string(read) + " windows' nodes, not " + std::to_string(total));
    delete config;
    return !failed_;
  }

  bool Write(const char* file, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    if (!WriteIfChanged(install_ / file, platform::Utf8ToGbk(text))) {
      Error(std::string("cannot write ") + (install_ / file).string());
      return false;
    }
    return true;
  }

  fs::path data_;
  fs::path install_;
  std::set<std::string> loadedTypes_;
  bool failed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s DATA_FOLDER INSTALL_FOLDER\n", argv[0]);
    return 2;
  }
  return Assembler(fs::absolute(argv[1]), fs::absolute(argv[2])).Run();
}
