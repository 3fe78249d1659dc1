#pragma once
// The registry: a tree of keys under four roots, each key with named values.
//
// Values come from two places. The defaults are built into the program (the default
// browser command, see Browser.h); the settings file overrides and extends them (see
// RegistryFile.h for its text). The file is read when the registry is first used and
// written whole, atomically (temporary file, then rename), after every change of a value;
// it holds only the values read from it or set since, never the built-in defaults, and a
// key without such values is not kept across runs.
//
// The file is the native path in the environment variable HALL_REGISTRY, else
// "$XDG_CONFIG_HOME/hall/registry.reg" (with "$HOME/.config" when XDG_CONFIG_HOME is not
// set); its folder is created when the file is first written.
//
// Key and value names are GBK and compare without regard to the case of ASCII letters.
// Values keep their order of creation (defaults first).
//
// Threads: any; one lock guards the tree and the file.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/shell/RegistryFile.h"
#include "platform/shell/ShellTypes.h"

namespace platform {

inline constexpr const char* kRegistryFileVariable = "HALL_REGISTRY";

class Registry {
 public:
  using Root = RegistryFile::Root;
  using Path = std::vector<std::string>;

  struct Value {
    std::string name;  // "" for the default value
    DWORD type = 0;
    std::vector<BYTE> data;
  };

  static Registry& Instance();
  // The settings file named by the environment (see above).
  static std::string DefaultFilePath();

  // From now on the settings file is this native path ("" keeps settings in memory only):
  // the tree becomes the defaults plus what the file holds.
  void UseFile(const std::string& nativePath);
  std::string FilePath() const;

  bool KeyExists(Root root, const Path& path) const;
  // Creates the key and its missing parents; true when the key itself is new.
  bool CreateKey(Root root, const Path& path);
  // Null when the key or the value does not exist.
  std::optional<Value> FindValue(Root root, const Path& path, const std::string& name) const;
  // The values of a key in order (empty when the key does not exist).
  std::vector<Value> Values(Root root, const Path& path) const;
  std::vector<std::string> SubkeyNames(Root root, const Path& path) const;
  // Sets (replaces) a value of an existing key and writes the file. When the file cannot
  // be written the change is undone and false is returned.
  bool SetValue(Root root, const Path& path, Value value);

 private:
  struct Node;
  Registry();
  ~Registry();

  Node* Find(Root root, const Path& path) const;
  Node* Make(Root root, const Path& path, bool* created);
  void Reset();
  bool Save() const;

  mutable std::mutex lock_;
  std::unique_ptr<Node> roots_[4];
  std::string file_;
};

// CWinApp::SetRegistryKey: the application's settings live under
// HKEY_CURRENT_USER\Software\<registryKey>\<profileName>.
void SetAppRegistryKey(const char* registryKey, const char* profileName);
// "Software\<registryKey>\<profileName>", or "" before SetAppRegistryKey.
std::string AppRegistryKeyPath();
// The application's key opened (created when missing) with all access; null before
// SetAppRegistryKey. Close it with RegCloseKey.
HKEY OpenAppRegistryKey();

}  // namespace platform
