/*
 * Parses a script text into three string maps and answers address lookups from one of them. Load
 * builds a temporary variable tree, copies the names and values of each table's children, and lets
 * the tree go on return. GetURL hands out a value with a scheme as it stands and sends the others
 * through PageAddress.
 */
#include "lobby/core/CStringManager.h"

#include <memory>

#include "framework/VFTextReader.h"
#include "framework/VFVarBase.h"
#include "lobby/core/LocalPages.h"
#include "lobby/core/TextFile.h"
#include "ui/core/ScriptNode.h"
#include "platform/kernel/MessageBox.h"

namespace {

std::string Bytes(const MTS::_String& text) {
  return std::string(text.GetString(), static_cast<std::size_t>(text.GetLength()));
}

struct VarDeleter {
  void operator()(VField::VFVarBase* variable) const { delete variable; }
};

}  // namespace

CStringManager& CStringManager::GetInstance() {
  static CStringManager instance;
  return instance;
}

bool CStringManager::Load(const MTS::_String& path) {
  // Emptied before the read, so a missing file also removes what an earlier Load had stored.
  m_gameListURL.clear();
  m_commonURL.clear();
  m_commonSTR.clear();
  MTS::_String text;
  if (!lobby::ReadWholeFile(path, text)) {
    const MTS::_String message = MTS::_String::Format("文件%s不存在.", path.GetString());
    MessageBoxA(nullptr, message.GetString(), "文件错误", MB_OK);
    return false;
  }
  // The owner frees the tree on each way out, the early return for an empty table included.
  std::unique_ptr<VField::VFVarBase, VarDeleter> root(new VField::VFVarBase());
  VField::VFTextReader reader(text, "\n");
  root->ReadText(reader, nullptr, false);
  const ui::ScriptNode rootNode(root.get(), nullptr);
  const struct {
    const char* name;
    std::map<std::string, std::string>* table;
  } tables[] = {{"GameListURL", &m_gameListURL}, {"CommonURL", &m_commonURL}, {"CommonSTR", &m_commonSTR}};
  for (const auto& entry : tables) {
    const ui::ScriptNode table = rootNode.Child(entry.name);
    if (table.IsEmpty()) return false;
    // When a name occurs twice in a table, the later value replaces the earlier one.
    for (const ui::ScriptNode& child : table.Children()) (*entry.table)[Bytes(child.Name())] = Bytes(child.ValueText());
  }
  return true;
}

namespace {

// "http:", "about:", "file:", ...: a scheme of letters and the like, longer than a drive.
bool HasScheme(const std::string& address) {
  const std::size_t colon = address.find(':');
  // A colon at index 1 is a drive: "C:/a.htm" has no scheme, while "http:" has its colon at 4 and
  // passes.
  if (colon == std::string::npos || colon < 2) return false;
  for (std::size_t i = 0; i < colon; ++i) {
    const char c = address[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    // Digits, "+", "-" and "." count only after the first character; a "/" before the colon makes
    // the value a path.
    if (!letter && (i == 0 || !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))) return false;
  }
  return true;
}

}  // namespace

MTS::_String CStringManager::GetURL(const MTS::_String& key) {
  const std::string& value = m_commonURL[Bytes(key)];
  const MTS::_String address(value.c_str(), static_cast<int>(value.size()));
  // The installation's own pages are named by their paths in it, and opened from where
  // it stands when they are looked up.
  if (value.empty() || HasScheme(value)) return address;
  return lobby::PageAddress(address);
}
