/*
 * Turns registry settings text into a flat list of Entry records and back. Parse walks the text
 * line by line: a section header sets the root and path that the value lines after it inherit, and
 * ParseData reads what follows the equals sign. Format goes the other way, with FormatData picking
 * a notation that ParseData reads back to the same type and bytes. Quoting and unquoting are done
 * on UTF-8, where a quote or backslash byte is never part of a longer character; in GBK the second
 * byte of a character can equal a backslash.
 */
#include "platform/shell/RegistryFile.h"

#include <cstdio>
#include <optional>

#include "platform/kernel/Charset.h"
#include "platform/kernel/Dbcs.h"
#include "platform/kernel/Crt.h"
#include "platform/shell/ShellTypes.h"

namespace platform {

namespace {

struct RootSpelling {
  const char* longName;
  const char* shortName;
  RegistryFile::Root root;
};

// One table serves both directions: ParseRoot accepts either spelling in any letter case, while
// RootName gives the long one for writing.
constexpr RootSpelling kRoots[] = {
    {"HKEY_CLASSES_ROOT", "HKCR", RegistryFile::Root::ClassesRoot},
    {"HKEY_CURRENT_USER", "HKCU", RegistryFile::Root::CurrentUser},
    {"HKEY_LOCAL_MACHINE", "HKLM", RegistryFile::Root::LocalMachine},
    {"HKEY_USERS", "HKU", RegistryFile::Root::Users},
};

std::optional<RegistryFile::Root> ParseRoot(const std::string& name) {
  for (const RootSpelling& r : kRoots)
    if (lstrcmpiA(name.c_str(), r.longName) == 0 || lstrcmpiA(name.c_str(), r.shortName) == 0) return r.root;
  return std::nullopt;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The '\r' is dropped at the end so that files with CRLF line ends parse like those with plain
// newlines.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// A quoted text at the start of s (after the opening quote has been checked); on success
// pos is just past the closing quote.
std::optional<std::string> ParseQuoted(std::string_view s, std::size_t& pos) {
  if (pos >= s.size() || s[pos] != '"') return std::nullopt;
  std::string out;
  for (std::size_t i = pos + 1; i < s.size(); ++i) {
    const char c = s[i];
    // A backslash escapes just a backslash or a quote; before anything else it is a literal
    // character. So "a\"b" yields a"b, while "C:\temp" keeps its backslash.
    if (c == '\\' && i + 1 < s.size() && (s[i + 1] == '\\' || s[i + 1] == '"')) {
      out.push_back(s[++i]);
    } else if (c == '"') {
      pos = i + 1;
      return out;
    } else {
      out.push_back(c);
    }
  }
  return std::nullopt;
}

std::optional<std::vector<BYTE>> ParseHexList(std::string_view s) {
  std::vector<BYTE> out;
  s = Trim(s);
  if (s.empty()) return out;
  std::size_t i = 0;
  for (;;) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    // Two digits must follow a comma, so "01,2" and a list left open, "01,", fail as a whole. An
    // empty list was accepted above as zero bytes.
    if (i + 1 >= s.size()) return std::nullopt;
    const int hi = HexDigit(s[i]);
    const int lo = HexDigit(s[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<BYTE>(hi * 16 + lo));
    i += 2;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i == s.size()) return out;
    if (s[i] != ',') return std::nullopt;
    ++i;
  }
}

std::vector<BYTE> TextData(const std::string& gbk) {
  std::vector<BYTE> data(gbk.begin(), gbk.end());
  data.push_back(0);
  return data;
}

// The value part of a line: "text", dword:..., hex:..., hex(N):...
bool ParseData(std::string_view s, RegistryFile::Entry& entry) {
  s = Trim(s);
  if (!s.empty() && s.front() == '"') {
    std::size_t pos = 0;
    std::optional<std::string> text = ParseQuoted(s, pos);
    if (!text || !Trim(s.substr(pos)).empty()) return false;
    entry.type = REG_SZ;
    entry.data = TextData(Utf8ToGbk(*text));
    return true;
  }
  if (s.size() > 6 && lstrcmpiA(std::string(s.substr(0, 6)).c_str(), "dword:") == 0) {
    const std::string_view digits = s.substr(6);
    // Eight hexadecimal digits fill a DWORD, so the loop below cannot overflow. "0000000a" becomes
    // 10 and is stored low byte first: 0a 00 00 00.
    if (digits.empty() || digits.size() > 8) return false;
    DWORD value = 0;
    for (char c : digits) {
      const int d = HexDigit(c);
      if (d < 0) return false;
      value = value * 16 + static_cast<DWORD>(d);
    }
    entry.type = REG_DWORD;
    entry.data = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                  static_cast<BYTE>(value >> 24)};
    return true;
  }
  if (s.size() >= 4 && lstrcmpiA(std::string(s.substr(0, 3)).c_str(), "hex") == 0) {
    std::string_view rest = s.substr(3);
    DWORD type = REG_BINARY;
    if (!rest.empty() && rest.front() == '(') {
      const std::size_t close = rest.find(')');
      // close is the index of ')' with '(' at 0, so 1 means no digits and 9 allows eight, as many
      // as a DWORD holds. For "(7)" close is 2 and the digits are substr(1, 1), "7".
      if (close == std::string_view::npos || close == 1 || close > 9) return false;
      type = 0;
      for (char c : rest.substr(1, close - 1)) {
        const int d = HexDigit(c);
        if (d < 0) return false;
        type = type * 16 + static_cast<DWORD>(d);
      }
      rest = rest.substr(close + 1);
    }
    if (rest.empty() || rest.front() != ':') return false;
    std::optional<std::vector<BYTE>> bytes = ParseHexList(rest.substr(1));
    if (!bytes) return false;
    entry.type = type;
    entry.data = std::move(*bytes);
    return true;
  }
  return false;
}

std::string Quote(const std::string& utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    if (c == '\\' || c == '"') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

// True when a REG_SZ value can be written as a quoted UTF-8 text and read back unchanged.
bool PlainText(const RegistryFile::Entry& e, std::string& gbk) {
  if (e.data.empty() || e.data.back() != 0) return false;
  gbk.assign(e.data.begin(), e.data.end() - 1);
  // A line break inside the quotes would end the line for Parse. It is refused along with other
  // control bytes, a NUL inside the text included, and FormatData then falls back to hex(1).
  for (char c : gbk)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return Utf8ToGbk(GbkToUtf8(gbk)) == gbk;
}

std::string HexList(const std::vector<BYTE>& data) {
  std::string out;
  char byte[4];
  for (std::size_t i = 0; i < data.size(); ++i) {
    std::snprintf(byte, sizeof byte, "%02x", data[i]);
    // Bytes 24, 48 and so on start a new line. The ",\" before the break is what Parse looks for
    // to join the lines again, so the two must change together.
    if (i) out += (i % 24 == 0) ? ",\\\n  " : ",";
    out += byte;
  }
  return out;
}

std::string FormatData(const RegistryFile::Entry& e) {
  std::string gbk;
  if (e.type == REG_SZ && PlainText(e, gbk)) return Quote(GbkToUtf8(gbk));
  // A REG_DWORD of another length goes on to the hex(4) form below, which keeps its bytes as they
  // are.
  if (e.type == REG_DWORD && e.data.size() == 4) {
    char text[16];
    const DWORD v = e.data[0] | (e.data[1] << 8) | (e.data[2] << 16) | (static_cast<DWORD>(e.data[3]) << 24);
    std::snprintf(text, sizeof text, "dword:%08x", static_cast<unsigned>(v));
    return text;
  }
  if (e.type == REG_BINARY) return "hex:" + HexList(e.data);
  char prefix[24];
  std::snprintf(prefix, sizeof prefix, "hex(%x):", static_cast<unsigned>(e.type));
  return prefix + HexList(e.data);
}

}  // namespace

std::vector<std::string> RegistryFile::SplitKeyPath(std::string_view gbkPath) {
  std::vector<std::string> parts;
  std::string current;
  for (std::size_t i = 0; i < gbkPath.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(gbkPath[i]);
    // A double-byte character is taken as a pair because its second byte may be 0x5C, the
    // backslash. A lead byte that ends the path has no partner and is kept alone.
    if (IsDBCSLeadByte(c) && i + 1 < gbkPath.size()) {
      current.push_back(gbkPath[i]);
      current.push_back(gbkPath[++i]);
    } else if (c == '\\') {
      if (!current.empty()) parts.push_back(std::move(current));
      current.clear();
    } else {
      current.push_back(gbkPath[i]);
    }
  }
  if (!current.empty()) parts.push_back(std::move(current));
  return parts;
}

const char* RegistryFile::RootName(Root root) {
  for (const RootSpelling& r : kRoots)
    if (r.root == root) return r.longName;
  return "";
}

std::vector<RegistryFile::Entry> RegistryFile::Parse(std::string_view utf8Text) {
  std::vector<Entry> entries;
  // The section's root; none before the first section and after one that does not parse.
  Root root = Root::ClassesRoot;
  bool inSection = false;
  std::vector<std::string> path;
  std::size_t pos = 0;
  while (pos < utf8Text.size()) {
    std::size_t end = utf8Text.find('\n', pos);
    if (end == std::string_view::npos) end = utf8Text.size();
    std::string line(Trim(utf8Text.substr(pos, end - pos)));
    pos = end + 1;
    // A hexadecimal list goes on after a comma and a backslash; no other line ends so.
    while (line.size() >= 2 && line.compare(line.size() - 2, 2, ",\\") == 0 && pos < utf8Text.size()) {
      end = utf8Text.find('\n', pos);
      if (end == std::string_view::npos) end = utf8Text.size();
      // The backslash goes and the comma stays: "hex:01,\" followed by "  02" becomes "hex:01,02".
      line.pop_back();
      line += Trim(utf8Text.substr(pos, end - pos));
      pos = end + 1;
    }
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      // The old section is closed before the new header is parsed, so values under a bad header
      // are dropped and not added to the key before it.
      inSection = false;
      path.clear();
      if (line.back() != ']') continue;
      // The first and last characters differ, so the line has at least two and size() - 2 cannot
      // wrap. "[]" leaves no parts and is skipped below.
      const std::string gbk = Utf8ToGbk(line.substr(1, line.size() - 2));
      std::vector<std::string> parts = SplitKeyPath(gbk);
      if (parts.empty()) continue;
      if (const std::optional<Root> parsed = ParseRoot(parts.front())) {
        root = *parsed;
        inSection = true;
        path.assign(parts.begin() + 1, parts.end());
      }
      continue;
    }
    // This also passes over the REGEDIT4 line at the top, which is not checked.
    if (!inSection) continue;
    Entry entry;
    entry.root = root;
    entry.path = path;
    std::size_t at = 0;
    if (line.front() == '@') {
      at = 1;
    } else {
      std::optional<std::string> name = ParseQuoted(line, at);
      if (!name) continue;
      entry.name = Utf8ToGbk(*name);
    }
    const std::string_view rest = Trim(std::string_view(line).substr(at));
    if (rest.empty() || rest.front() != '=') continue;
    if (!ParseData(rest.substr(1), entry)) continue;
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::string RegistryFile::Format(const std::vector<Entry>& entries) {
  std::string out = "REGEDIT4\n";
  const Entry* previous = nullptr;
  for (const Entry& e : entries) {
    // Just the entry before is compared: entries of keys A, B, A give three sections, with A's
    // header written twice.
    if (!previous || previous->root != e.root || previous->path != e.path) {
      std::string key = RootName(e.root);
      for (const std::string& part : e.path) key += "\\" + part;
      out += "\n[" + GbkToUtf8(key) + "]\n";
    }
    out += e.name.empty() ? std::string("@") : Quote(GbkToUtf8(e.name));
    out += "=" + FormatData(e) + "\n";
    previous = &e;
  }
  return out;
}

}  // namespace platform
