#include "lobby/core/LocalPages.h"

#include "framework/GbkText.h"
#include "platform/kernel/Path.h"

namespace lobby {

namespace {

constexpr int kMaxFolderChars = 260;

// True when the segment [begin, end), without the blanks and tabs at its ends, reads ".."
// as a text does (up to a NUL byte); looked at in place, for every segment of every path
// of a game tree.
bool IsParentSegment(const char* begin, const char* end) {
  while (begin < end && (*begin == ' ' || *begin == '\t')) ++begin;
  while (end > begin && (end[-1] == ' ' || end[-1] == '\t')) --end;
  return end - begin >= 2 && begin[0] == '.' && begin[1] == '.' && (end - begin == 2 || begin[2] == '\0');
}

}  // namespace

bool StaysInInstallation(const MTS::_String& path) {
  const char* p = path.GetString();
  const char* const end = p + path.GetLength();
  if (p < end && (*p == '/' || *p == '\\')) return false;
  const char* segment = p;
  for (;; p += VField::gbk::CharLength(p)) {
    const bool atEnd = p >= end;
    if (!atEnd && *p == ':') return false;
    if (atEnd || *p == '/' || *p == '\\') {
      if (IsParentSegment(segment, p)) return false;
      if (atEnd) return true;
      segment = p + 1;
    }
  }
}

bool IsWebAddress(const MTS::_String& address) {
  const MTS::_String lower = address.SubString(1, 6).ToLower();
  return lower.SubString(1, 5) == "http:" || lower == "https:";
}

MTS::_String PageAddress(const MTS::_String& address) {
  if (IsWebAddress(address)) return address;
  if (!StaysInInstallation(address)) return MTS::_String();
  char folder[kMaxFolderChars + 1] = {};
  GetCurrentDirectoryA(sizeof folder, folder);
  return MTS::_String("file://") + folder + "/" + address;
}

}  // namespace lobby
