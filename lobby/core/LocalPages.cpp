#include "lobby/core/LocalPages.h"

#include "framework/GbkText.h"
#include "platform/kernel/Path.h"

namespace lobby {

namespace {

constexpr int kMaxFolderChars = 260;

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
      const MTS::_String piece = MTS::_String(segment, static_cast<int>(p - segment)).Trim(1);
      if (piece == "..") return false;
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
