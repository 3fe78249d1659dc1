// Dynamic/Account.cfg. The file is enciphered, so the input is the deciphered file: it is
// enciphered with the built-in key, written and read back as the log-in dialog reads it;
// the records that come back are written and read once more.

#include <vector>

#include "FuzzSupport.h"
#include "lobby/app/AES.h"
#include "lobby/app/LoginAccounts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Setup();
  const login::AccountKey& key = login::BuiltInAccountKey();
  std::vector<std::uint8_t> file(data, data + size);
  file.resize(static_cast<std::size_t>(AES::RoundUp(static_cast<int>(size))));
  AES cipher(key.data());
  if (!file.empty()) cipher.EncryptBuffer(file.data(), static_cast<int>(file.size()));
  const std::string path = fuzz::WriteInput("Account.cfg", file.data(), file.size());
  login::AccountList accounts;
  login::ReadAccountFile(path.c_str(), key, accounts);
  if (accounts.GetCount() > 0 && login::WriteAccountFile(path.c_str(), key, accounts)) {
    login::AccountList again;
    if (login::ReadAccountFile(path.c_str(), key, again) != 0 || again.GetCount() != accounts.GetCount())
      __builtin_trap();  // what was written must read back whole
  }
  return 0;
}
