#include "DemoLogIn.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>

#include "base/MD5.h"
#include "lobby/app/LoginAccounts.h"
#include "platform/kernel/Crt.h"

namespace hall {

namespace {

// The demo hall's demonstration player (tools/hall_server/README.md).
constexpr char kAccount[] = "demo";
constexpr char kPassword[] = "demo123";
constexpr char kConfig[] = "config.ini";

std::optional<std::string> Read(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool WriteWhole(const std::string& file, const std::string& bytes) {
  const std::string temporary = file + ".tmp~";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !out.flush()) return false;
  }
  std::error_code error;
  std::filesystem::rename(temporary, file, error);
  if (error) std::filesystem::remove(temporary, error);
  return !error;
}

constexpr char kKept[] = ".screenshot";
constexpr char kWasNotThere[] = ".screenshot-none";

// Where the value of one of the GameSetting block's own entries stands in config.ini's
// text (for a quoted value, its text between the quotes). Only entries that open a line
// of the block itself count, so that a comment, a login server's entry or a block inside
// it that holds the same words is never taken for the setting.
std::optional<std::pair<std::size_t, std::size_t>> SettingValue(const std::string& config, const std::string& name) {
  std::smatch block;
  if (!std::regex_search(config, block, std::regex("(^|\n)[ \t]*GameSetting[ \t]*=[ \t]*\\[GameSetting\\][ \t\r\n]*\\{")))
    return std::nullopt;
  const std::regex entry("^[ \t]*" + name + "[ \t]*=[ \t]*(\"([^\"\r\n]*)\"|([0-9]+))");
  int depth = 1;
  std::size_t at = static_cast<std::size_t>(block.position(0) + block.length(0));
  while (at < config.size() && depth > 0) {
    const std::size_t next = std::min(config.find('\n', at), config.size());
    const auto begin = config.begin() + static_cast<std::ptrdiff_t>(at);
    const auto end = config.begin() + static_cast<std::ptrdiff_t>(next);
    std::smatch found;
    if (depth == 1 && std::regex_search(begin, end, found, entry)) {
      const int group = found[2].matched ? 2 : 3;
      return std::make_pair(at + static_cast<std::size_t>(found.position(group)), static_cast<std::size_t>(found.length(group)));
    }
    bool quoted = false;
    for (auto c = begin; c != end; ++c) {
      // The second byte of a GBK character may be a brace.
      if (static_cast<unsigned char>(*c) >= 0x81 && c + 1 != end) ++c;
      else if (*c == '"') quoted = !quoted;
      else if (!quoted && *c == '/' && c + 1 != end && c[1] == '/') break;
      else if (!quoted && *c == '{') ++depth;
      else if (!quoted && *c == '}') --depth;
    }
    at = next + 1;
  }
  return std::nullopt;
}

// The installation's key, read as the program will read it (a malformed one is the
// built-in key there too).
login::AccountKey KeyOf(const std::string& config) {
  login::AccountKey key = login::BuiltInAccountKey();
  if (const auto value = SettingValue(config, "AccountKey"))
    login::ParseAccountKey(MTS::_String(config.substr(value->first, value->second).c_str()), &key);
  return key;
}

// Keeps what the file holds now (or that it is not there) beside it; false when that
// could not be written, and the file must then stay as it is.
bool KeepAside(const std::string& file, const std::optional<std::string>& bytes) {
  return bytes ? WriteWhole(file + kKept, *bytes) : WriteWhole(file + kWasNotThere, "");
}

void PutBack(const std::string& file) {
  std::error_code error;
  if (std::filesystem::exists(file + kKept, error)) {
    std::filesystem::rename(file + kKept, file, error);
  } else if (std::filesystem::exists(file + kWasNotThere, error)) {
    std::filesystem::remove(file, error);
    if (!error) std::filesystem::remove(file + kWasNotThere, error);
  }
}

}  // namespace

void DemoLogIn::PutBackInterrupted() {
  PutBack(login::kAccountFile);
  PutBack(kConfig);
}

DemoLogIn::DemoLogIn() {
  PutBackInterrupted();
  const std::optional<std::string> config = Read(kConfig);
  if (!config) return;
  // Kept aside even when AutoLogin is on already: the run's log-in writes config.ini back
  // through the data writer, which keeps neither the player's comments nor the layout.
  if (!KeepAside(kConfig, config)) return;
  if (const auto value = SettingValue(*config, "AutoLogin")) {
    std::string automatic = *config;
    automatic.replace(value->first, value->second, "1");
    if (automatic != *config && !WriteWhole(kConfig, automatic)) return;
  }

  if (!KeepAside(login::kAccountFile, Read(login::kAccountFile))) return;
  const login::AccountKey key = KeyOf(*config);
  login::AccountList kept;
  login::ReadAccountFile(login::kAccountFile, key, kept);
  login::AccountList accounts;
  LoginAccountInfo demo;
  login::CopyField(demo.account, sizeof demo.account, kAccount, sizeof kAccount - 1);
  std::uint8_t digest[16];
  MTS::_MD5::GetDigest(digest, kPassword, sizeof kPassword - 1);
  login::DigestText(digest, demo.password);
  demo.remember = 1;
  accounts.Add(demo);
  for (unsigned i = 0; i < kept.GetCount(); ++i)
    if (lstrcmpiA(kept.GetAt(i).account, kAccount) != 0) accounts.Add(kept.GetAt(i));
  login::WriteAccountFile(login::kAccountFile, key, accounts);
}

DemoLogIn::~DemoLogIn() { PutBackInterrupted(); }

}  // namespace hall
