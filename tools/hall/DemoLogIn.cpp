#include "DemoLogIn.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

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

// The installation's key, read as the program will read it (a malformed one is the
// built-in key there too).
login::AccountKey KeyOf(const std::string& config) {
  login::AccountKey key = login::BuiltInAccountKey();
  std::smatch found;
  if (std::regex_search(config, found, std::regex("AccountKey\\s*=\\s*\"([^\"]*)\"")))
    login::ParseAccountKey(MTS::_String(found[1].str().c_str()), &key);
  return key;
}

}  // namespace

DemoLogIn::Kept DemoLogIn::Keep(const std::string& file) { return Kept{file, Read(file)}; }

void DemoLogIn::Restore(const Kept& kept) {
  if (kept.bytes) {
    WriteWhole(kept.file, *kept.bytes);
  } else {
    std::error_code error;
    std::filesystem::remove(kept.file, error);
  }
}

DemoLogIn::DemoLogIn() : config_(Keep(kConfig)), accounts_(Keep(login::kAccountFile)) {
  if (!config_.bytes) return;
  std::smatch setting;
  const std::string& config = *config_.bytes;
  if (std::regex_search(config, setting, std::regex("AutoLogin[ \t]*=[ \t]*([0-9]+)"))) {
    std::string automatic = config;
    automatic.replace(static_cast<std::size_t>(setting.position(1)), static_cast<std::size_t>(setting.length(1)), "1");
    WriteWhole(kConfig, automatic);
  }

  const login::AccountKey key = KeyOf(*config_.bytes);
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

DemoLogIn::~DemoLogIn() {
  Restore(accounts_);
  Restore(config_);
}

}  // namespace hall
