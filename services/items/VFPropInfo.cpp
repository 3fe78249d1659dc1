/*
 * Holds the catalogue's shared pool, the search for an item's avatar effect, and two path helpers
 * that step over double-byte characters so that a trail byte is not taken for a separator.
 */
#include "services/items/VFPropInfo.h"

#include "platform/kernel/Dbcs.h"

VFPropInfo::Pool& VFPropInfo::GetPool() { return MTS::detail::ProcessWide<Pool>(); }

std::int32_t VFPropInfo::AvatarGranted() const {
  for (unsigned i = 0; i < FuncList.GetCount(); ++i)
    if (FuncList.GetAt(i).FuncOp == kAvatarOp) return FuncList.GetAt(i).Param1;
  return -1;
}

MTS::_String GetBigIconPath(const MTS::_String& path) {
  const char* text = path.GetString();
  const int length = path.GetLength();
  // A walk by characters: the trail byte of a GBK pair may be a backslash or a slash.
  int lastBackslash = -1;
  int lastSlash = -1;
  for (int i = 0; i < length; ++i) {
    if (IsDBCSLeadByte(static_cast<BYTE>(text[i])) && i + 1 < length) {
      ++i;
      continue;
    }
    if (text[i] == '\\') lastBackslash = i;
    if (text[i] == '/') lastSlash = i;
  }
  // A backslash wins even if a slash follows it. For "ui/sword.png" cut is 2, and the separator
  // stays with the second half: "ui/bigicon/sword.png".
  const int cut = lastBackslash >= 0 ? lastBackslash : lastSlash;
  if (cut < 0) return path;
  return MTS::_String(text, cut) + "/bigicon" + MTS::_String(text + cut, length - cut);
}

bool IsInstallationPath(const MTS::_String& path) {
  const char* text = path.GetString();
  const int length = path.GetLength();
  if (length == 0 || text[0] == '/' || text[0] == '\\') return false;
  if (length >= 2 && text[1] == ':') return false;
  // Every part between separators (outside GBK pairs) is checked for "..".
  int start = 0;
  // Runs one step past the end so that the last part is checked too: in "a/.." the part starts at
  // 2 and i reaches 4, a length of 2, and the path is refused. A name such as "..a" passes.
  for (int i = 0; i <= length; ++i) {
    if (i < length && IsDBCSLeadByte(static_cast<BYTE>(text[i])) && i + 1 < length) {
      ++i;
      continue;
    }
    if (i == length || text[i] == '/' || text[i] == '\\') {
      if (i - start == 2 && text[start] == '.' && text[start + 1] == '.') return false;
      start = i + 1;
    }
  }
  return true;
}
