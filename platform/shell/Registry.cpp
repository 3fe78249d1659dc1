#include "platform/shell/Registry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "platform/kernel/Crt.h"
#include "platform/shell/ShellTypes.h"

namespace platform {

namespace {

struct DefaultValue {
  RegistryFile::Root root;
  const char* key;
  const char* name;
  const char* text;
};

// The built-in values. The browser command is the one setting the shell reads itself:
// "%1" stands for the address (Browser.h).
constexpr DefaultValue kDefaults[] = {
    {RegistryFile::Root::ClassesRoot, "http\\shell\\open\\command", "", "\"xdg-open\" \"%1\""},
};

int RootIndex(RegistryFile::Root root) { return static_cast<int>(root); }

bool SameName(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) == 0; }

bool ReadWholeFile(const std::string& path, std::string& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char block[8192];
  for (;;) {
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(block, static_cast<std::size_t>(n));
    if (out.size() > (16u << 20)) break;  // a settings file is small; refuse runaway input
  }
  ::close(fd);
  return true;
}

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// mkdir -p of the folder that holds path.
void MakeParentFolders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
    ::mkdir(path.substr(0, slash).c_str(), 0700);
}

bool WriteFileAtomic(const std::string& path, const std::string& text) {
  MakeParentFolders(path);
  const std::string temp = path + ".tmp" + std::to_string(::getpid());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
  ::close(fd);
  if (!written || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

std::string AppKeyLocked(std::string* set = nullptr) {
  static std::mutex lock;
  static std::string path;
  std::lock_guard<std::mutex> guard(lock);
  if (set) path = *set;
  return path;
}

}  // namespace

struct Registry::Node {
  struct Entry {
    Value value;
    bool stored = false;  // from the file or set since: written back
  };
  std::string name;
  std::vector<Entry> values;
  std::vector<std::unique_ptr<Node>> children;

  Node* Child(const std::string& childName) const {
    for (const auto& c : children)
      if (SameName(c->name, childName)) return c.get();
    return nullptr;
  }
  Entry* Find(const std::string& valueName) {
    for (Entry& e : values)
      if (SameName(e.value.name, valueName)) return &e;
    return nullptr;
  }
};

Registry& Registry::Instance() {
  // Never destroyed: other statics may read settings while the process ends.
  static Registry* registry = [] {
    auto* r = new Registry;
    r->UseFile(DefaultFilePath());
    return r;
  }();
  return *registry;
}

Registry::Registry() { Reset(); }
Registry::~Registry() = default;

std::string Registry::DefaultFilePath() {
  if (const char* path = std::getenv(kRegistryFileVariable); path && *path) return path;
  std::string folder;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/') {
    folder = config;
  } else if (const char* home = std::getenv("HOME"); home && *home == '/') {
    folder = std::string(home) + "/.config";
  } else {
    return "";
  }
  return folder + "/hall/registry.reg";
}

void Registry::Reset() {
  for (auto& root : roots_) root = std::make_unique<Node>();
  for (const DefaultValue& d : kDefaults) {
    Node* key = Make(d.root, RegistryFile::SplitKeyPath(d.key), nullptr);
    const std::string text = d.text;
    Node::Entry entry;
    entry.value = Value{d.name, REG_SZ, std::vector<BYTE>(text.begin(), text.end())};
    entry.value.data.push_back(0);
    key->values.push_back(std::move(entry));
  }
}

void Registry::UseFile(const std::string& nativePath) {
  std::lock_guard<std::mutex> guard(lock_);
  file_ = nativePath;
  Reset();
  std::string text;
  if (file_.empty() || !ReadWholeFile(file_, text)) return;
  for (RegistryFile::Entry& e : RegistryFile::Parse(text)) {
    Node* key = Make(e.root, e.path, nullptr);
    Node::Entry entry{Value{std::move(e.name), e.type, std::move(e.data)}, true};
    if (Node::Entry* existing = key->Find(entry.value.name))
      *existing = std::move(entry);
    else
      key->values.push_back(std::move(entry));
  }
}

std::string Registry::FilePath() const {
  std::lock_guard<std::mutex> guard(lock_);
  return file_;
}

Registry::Node* Registry::Find(Root root, const Path& path) const {
  Node* node = roots_[RootIndex(root)].get();
  for (const std::string& part : path) {
    node = node->Child(part);
    if (!node) return nullptr;
  }
  return node;
}

Registry::Node* Registry::Make(Root root, const Path& path, bool* created) {
  Node* node = roots_[RootIndex(root)].get();
  bool made = false;
  for (const std::string& part : path) {
    Node* child = node->Child(part);
    made = !child;
    if (!child) {
      node->children.push_back(std::make_unique<Node>());
      child = node->children.back().get();
      child->name = part;
    }
    node = child;
  }
  if (created) *created = made;
  return node;
}

bool Registry::KeyExists(Root root, const Path& path) const {
  std::lock_guard<std::mutex> guard(lock_);
  return Find(root, path) != nullptr;
}

bool Registry::CreateKey(Root root, const Path& path) {
  std::lock_guard<std::mutex> guard(lock_);
  bool created = false;
  Make(root, path, &created);
  return created;
}

std::optional<Registry::Value> Registry::FindValue(Root root, const Path& path, const std::string& name) const {
  std::lock_guard<std::mutex> guard(lock_);
  Node* key = Find(root, path);
  if (!key) return std::nullopt;
  Node::Entry* entry = key->Find(name);
  if (!entry) return std::nullopt;
  return entry->value;
}

std::vector<Registry::Value> Registry::Values(Root root, const Path& path) const {
  std::lock_guard<std::mutex> guard(lock_);
  std::vector<Value> out;
  if (Node* key = Find(root, path))
    for (const Node::Entry& e : key->values) out.push_back(e.value);
  return out;
}

std::vector<std::string> Registry::SubkeyNames(Root root, const Path& path) const {
  std::lock_guard<std::mutex> guard(lock_);
  std::vector<std::string> out;
  if (Node* key = Find(root, path))
    for (const auto& c : key->children) out.push_back(c->name);
  return out;
}

bool Registry::SetValue(Root root, const Path& path, Value value) {
  std::lock_guard<std::mutex> guard(lock_);
  Node* key = Find(root, path);
  if (!key) return false;
  Node::Entry entry{std::move(value), true};
  if (Node::Entry* existing = key->Find(entry.value.name)) {
    Node::Entry previous = std::move(*existing);
    *existing = std::move(entry);
    if (Save()) return true;
    *existing = std::move(previous);
    return false;
  }
  key->values.push_back(std::move(entry));
  if (Save()) return true;
  key->values.pop_back();
  return false;
}

// Writes every stored value, key by key in tree order. Called with the lock held.
bool Registry::Save() const {
  if (file_.empty()) return true;
  std::vector<RegistryFile::Entry> entries;
  struct Walker {
    std::vector<RegistryFile::Entry>& out;
    void Walk(const Node& node, Root root, Path& path) {
      for (const Node::Entry& e : node.values) {
        if (!e.stored) continue;
        out.push_back(RegistryFile::Entry{root, path, e.value.name, e.value.type, e.value.data});
      }
      for (const auto& c : node.children) {
        path.push_back(c->name);
        Walk(*c, root, path);
        path.pop_back();
      }
    }
  } walker{entries};
  for (int i = 0; i < 4; ++i) {
    Path path;
    walker.Walk(*roots_[i], static_cast<Root>(i), path);
  }
  return WriteFileAtomic(file_, RegistryFile::Format(entries));
}

void SetAppRegistryKey(const char* registryKey, const char* profileName) {
  std::string path;
  if (registryKey && *registryKey) path = std::string("Software\\") + registryKey + "\\" + (profileName ? profileName : "");
  AppKeyLocked(&path);
}

std::string AppRegistryKeyPath() { return AppKeyLocked(); }

}  // namespace platform
