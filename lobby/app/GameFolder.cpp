#include "lobby/app/GameFolder.h"

namespace lobby {

namespace {

bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// The single-byte characters of the text, double-byte ones skipped whole; stops at the
// first for which stop() holds and answers its offset, or the length.
template <class Stop>
int FindSingleByte(const MTS::_String& text, Stop stop) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.GetString());
  const int length = text.GetLength();
  for (int i = 0; i < length; ++i) {
    if (IsLeadByte(bytes[i]) && i + 1 < length) {
      ++i;
      continue;
    }
    if (stop(bytes[i])) return i;
  }
  return length;
}

}  // namespace

MTS::_String GameFolderOf(const MTS::_String& module) {
  const int length = module.GetLength();
  int end = FindSingleByte(module, [](unsigned char c) { return c == '/'; });
  if (end == length) end = FindSingleByte(module, [](unsigned char c) { return c == '\\'; });
  return module.SubString(1, end);
}

bool IsPlainGameFolder(const MTS::_String& folder) {
  if (folder.IsEmpty() || folder == "." || folder == "..") return false;
  const int bad = FindSingleByte(folder, [](unsigned char c) {
    return c < 0x20 || c == 0x7F || c == ' ' || c == '/' || c == '\\' || c == ':' || c == '"' || c == '\'' ||
           c == ',';
  });
  return bad == folder.GetLength();
}

bool IsSingleArgument(const MTS::_String& text) {
  if (text.IsEmpty()) return false;
  return FindSingleByte(text, [](unsigned char c) { return c <= 0x20 || c == 0x7F || c == '"'; }) == text.GetLength();
}

}  // namespace lobby
