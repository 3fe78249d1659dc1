/*
 * Translates between GBK paths in the Windows shape and the UTF-8 paths of the host, and offers
 * the Windows path calls on top. ParseFull turns a name into a drive and a resolved stack of
 * components; JoinWindows writes that out with backslashes, while NativePath converts it to UTF-8
 * and looks on disk for names that differ only in ASCII case. Relative names start from the
 * process's current folder, which is read afresh on each call. GBK text is scanned character by
 * character, because the second byte of a character may equal a backslash.
 */
#include "platform/kernel/Path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/kernel/Charset.h"
#include "platform/kernel/Dbcs.h"

namespace {

constexpr bool IsSeparator(unsigned char c) { return c == '\\' || c == '/'; }
// Setting bit 0x20 maps upper case onto lower case: 'C' (0x43) becomes 'c' (0x63).
constexpr bool IsAsciiLetter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

// Length of the GBK character at text[i]: 2 for a lead byte with a trail byte after it.
size_t CharLength(std::string_view text, size_t i) {
  // A lead byte at the very end counts as one byte, so callers never step past the text.
  return IsDBCSLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

// The components of a GBK path between separators (empty ones dropped), and whether the
// text ends with a separator.
std::vector<std::string> SplitGbk(std::string_view text, bool* trailing) {
  std::vector<std::string> parts;
  std::string current;
  bool lastWasSeparator = false;
  for (size_t i = 0; i < text.size();) {
    const size_t n = CharLength(text, i);
    if (n == 1 && IsSeparator(static_cast<unsigned char>(text[i]))) {
      if (!current.empty()) parts.push_back(std::move(current));
      // A moved-from string has an unspecified value, so it is cleared before reuse.
      current.clear();
      lastWasSeparator = true;
    } else {
      current.append(text.substr(i, n));
      lastWasSeparator = false;
    }
    i += n;
  }
  if (!current.empty()) parts.push_back(std::move(current));
  if (trailing) *trailing = lastWasSeparator;
  return parts;
}

// The UTF-8 counterpart of SplitGbk. It can search for '/' bytewise, since no byte of a multi-byte
// UTF-8 character has that value.
std::vector<std::string> SplitNative(std::string_view text, bool* trailing) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find('/', start), text.size());
    if (end > start) parts.emplace_back(text.substr(start, end - start));
    // At the last component `end` is text.size(), so `start` passes it and the loop ends.
    start = end + 1;
  }
  if (trailing) *trailing = !text.empty() && text.back() == '/';
  return parts;
}

// Applies one component to a stack of resolved ones: "." stays, ".." climbs (not above
// the root).
void Push(std::vector<std::string>& stack, std::string component) {
  if (component == ".") return;
  if (component == "..") {
    if (!stack.empty()) stack.pop_back();
    return;
  }
  stack.push_back(std::move(component));
}

std::string NativeCurrentDirectory() {
  // With a null buffer getcwd allocates the result itself, which is why it is released with free.
  // A failure yields an empty string.
  std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
  return cwd ? std::string(cwd.get()) : std::string();
}

// The current folder's components, as GBK.
std::vector<std::string> CurrentComponentsGbk() {
  std::vector<std::string> out;
  for (std::string& part : SplitNative(NativeCurrentDirectory(), nullptr))
    Push(out, platform::Utf8ToGbk(part));
  return out;
}

struct FullPathParts {
  std::string drive;  // "C:" or the letter given
  std::vector<std::string> components;  // GBK, resolved
  bool trailing = false;
};

// The drive letter is kept for display only and does not select a folder: with the current folder
// /home/u, "D:x" becomes drive "D:" with components home, u, x. A separator after the drive makes
// the name start at the root instead.
FullPathParts ParseFull(std::string_view name) {
  FullPathParts full;
  full.drive = "C:";
  size_t start = 0;
  if (name.size() >= 2 && IsAsciiLetter(static_cast<unsigned char>(name[0])) && name[1] == ':') {
    full.drive = std::string(name.substr(0, 2));
    start = 2;
  }
  const bool rooted = start < name.size() && IsSeparator(static_cast<unsigned char>(name[start]));
  if (!rooted) full.components = CurrentComponentsGbk();
  for (std::string& part : SplitGbk(name.substr(start), &full.trailing))
    Push(full.components, std::move(part));
  return full;
}

// Joins drive and components; *lastStart receives the offset of the last component (npos
// when the path ends with a separator).
std::string JoinWindows(const FullPathParts& full, size_t* lastStart) {
  std::string out = full.drive;
  out += '\\';
  // For "C:\a\b.txt" the last component starts at offset 5. The bare root has no components and
  // leaves npos.
  size_t last = std::string::npos;
  for (size_t i = 0; i < full.components.size(); ++i) {
    if (i) out += '\\';
    last = out.size();
    out += full.components[i];
  }
  if (full.trailing && !full.components.empty()) {
    out += '\\';
    last = std::string::npos;
  }
  if (lastStart) *lastStart = last;
  return out;
}

bool EntryExists(const std::string& native) {
  struct stat st;
  // lstat does not follow links, so a link with a missing target still counts as an existing name.
  return ::lstat(native.c_str(), &st) == 0;
}

// The entry of folder that equals name but for the case of ASCII letters; "" when none.
std::string FindFolded(const std::string& folder, const std::string& name) {
  struct CloseDir {
    void operator()(DIR* d) const { ::closedir(d); }
  };
  // Callers build folder paths without a trailing slash, so the root arrives as an empty string.
  std::unique_ptr<DIR, CloseDir> dir(::opendir(folder.empty() ? "/" : folder.c_str()));
  if (!dir) return {};
  std::string best;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view candidate(entry->d_name);
    if (candidate == "." || candidate == "..") continue;
    // When several entries differ only in case, the smallest by bytes wins, whatever order readdir
    // gives: "README" is taken before "Readme".
    if (platform::EqualsNoCaseAscii(candidate, name) && (best.empty() || candidate < best)) best = candidate;
  }
  return best;
}

}  // namespace

namespace platform {

// Splits by text alone, without touching the disk, and the four parts joined give the input again.
// "C:\data\a.tar.gz" yields "C:", "\data\", "a.tar" and ".gz".
PathParts SplitPath(std::string_view path) {
  PathParts parts;
  size_t start = 0;
  if (path.size() >= 2 && path[1] == ':') {
    parts.drive = std::string(path.substr(0, 2));
    start = 2;
  }
  size_t dirEnd = start;
  size_t lastDot = std::string_view::npos;
  for (size_t i = start; i < path.size();) {
    const size_t n = CharLength(path, i);
    if (n == 1) {
      const unsigned char c = static_cast<unsigned char>(path[i]);
      if (IsSeparator(c)) dirEnd = i + 1;
      else if (c == '.') lastDot = i;
    }
    i += n;
  }
  parts.dir = std::string(path.substr(start, dirEnd - start));
  // A dot before the last separator belongs to a folder: "a.b\c" has the name "c" and no
  // extension.
  if (lastDot != std::string_view::npos && lastDot >= dirEnd) {
    parts.fname = std::string(path.substr(dirEnd, lastDot - dirEnd));
    parts.ext = std::string(path.substr(lastDot));
  } else {
    parts.fname = std::string(path.substr(dirEnd));
  }
  return parts;
}

std::string FullPath(const char* name) {
  if (!name || !*name) return {};
  return JoinWindows(ParseFull(name), nullptr);
}

std::string NativePath(const char* path) {
  if (!path || !*path) return {};
  const FullPathParts full = ParseFull(path);
  std::vector<std::string> components;
  components.reserve(full.components.size());
  for (const std::string& part : full.components) components.push_back(GbkToUtf8(part));

  std::string exact;
  for (const std::string& part : components) exact += "/" + part;
  // The spelling as given is tried first, which spares reading folders when it exists. An empty
  // `exact` means that all components cancelled out, leaving the root.
  if (exact.empty() || EntryExists(exact)) {
    if (exact.empty()) return "/";
    return full.trailing ? exact + "/" : exact;
  }

  // Walk from the root: each component is taken exactly when it exists, else in another
  // case when such a name exists; from the first missing one on, the rest stays as given.
  std::string resolved;
  bool missing = false;
  for (const std::string& part : components) {
    if (!missing) {
      std::string candidate = resolved + "/" + part;
      if (EntryExists(candidate)) {
        resolved = std::move(candidate);
        continue;
      }
      const std::string folded = FindFolded(resolved, part);
      if (!folded.empty()) {
        resolved += "/" + folded;
        continue;
      }
      // Below a missing folder nothing can exist, so the remaining components are appended without
      // further lookups. This lets a path for a new file still use the real case of its existing
      // folders.
      missing = true;
    }
    resolved += "/" + part;
  }
  return full.trailing ? resolved + "/" : resolved;
}

std::string WindowsPath(const std::string& nativePath) {
  std::string absolute = nativePath;
  // A relative path is completed with the current folder first; the result carries drive "C:" in
  // either case.
  if (absolute.empty() || absolute[0] != '/') absolute = NativeCurrentDirectory() + "/" + nativePath;
  FullPathParts full;
  full.drive = "C:";
  for (std::string& part : SplitNative(absolute, &full.trailing)) Push(full.components, Utf8ToGbk(part));
  return JoinWindows(full, nullptr);
}

}  // namespace platform

namespace {

// Copies text into a caller's buffer the Windows way: the length without NUL, or the size
// needed with NUL (nothing written) when it does not fit.
DWORD CopyOut(const std::string& text, DWORD bufferLength, char* buffer) {
  // Text of 10 bytes returns 10 with a buffer of 11, but 11 with a buffer of 10. A result below
  // bufferLength therefore means the text was written.
  if (!buffer || text.size() + 1 > bufferLength) return static_cast<DWORD>(text.size() + 1);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

}  // namespace

DWORD GetFullPathNameA(const char* name, DWORD bufferLength, char* buffer, char** filePart) {
  if (!name || !*name) return 0;
  size_t lastStart = std::string::npos;
  const std::string full = JoinWindows(ParseFull(name), &lastStart);
  const DWORD result = CopyOut(full, bufferLength, buffer);
  // CopyOut returns exactly full.size() only after writing, so `buffer` is not null here.
  // Otherwise *filePart is left untouched.
  if (filePart && result == full.size())
    *filePart = lastStart == std::string::npos ? nullptr : buffer + lastStart;
  return result;
}

void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext) {
  platform::PathParts parts;
  if (path) parts = platform::SplitPath(path);
  const bool fits = parts.drive.size() < _MAX_DRIVE && parts.dir.size() < _MAX_DIR &&
                    parts.fname.size() < _MAX_FNAME && parts.ext.size() < _MAX_EXT;
  // One part too long for its buffer empties all four, so the caller never gets a truncated or
  // mixed result; errno tells this apart from an empty path.
  if (!fits) {
    parts = {};
    errno = ERANGE;
  }
  // Each output may be null when the caller does not need that part.
  if (drive) std::memcpy(drive, parts.drive.c_str(), parts.drive.size() + 1);
  if (dir) std::memcpy(dir, parts.dir.c_str(), parts.dir.size() + 1);
  if (fname) std::memcpy(fname, parts.fname.c_str(), parts.fname.size() + 1);
  if (ext) std::memcpy(ext, parts.ext.c_str(), parts.ext.size() + 1);
}

void _makepath(char* path, const char* drive, const char* dir, const char* fname,
               const char* ext) {
  if (!path) return;
  std::string out;
  if (drive && *drive) {
    // Only the first character of the drive is used, so "C" and "C:" give the same result.
    out += drive[0];
    out += ':';
  }
  if (dir && *dir) {
    const std::string_view text(dir);
    bool endsWithSeparator = false;
    // The scan must go from the front: a final byte 0x5C may be the second half of a GBK
    // character, and then a separator still has to be added.
    for (size_t i = 0; i < text.size();) {
      const size_t n = CharLength(text, i);
      endsWithSeparator = n == 1 && IsSeparator(static_cast<unsigned char>(text[i]));
      i += n;
    }
    out += text;
    if (!endsWithSeparator) out += '\\';
  }
  if (fname) out += fname;
  if (ext && *ext) {
    // The dot is supplied when absent, so "txt" and ".txt" both work: "C", "\a", "b", "txt" give
    // "C:\a\b.txt".
    if (*ext != '.') out += '.';
    out += ext;
  }
  // The length is checked on the finished text including its NUL; a path that does not fit leaves
  // an empty string and ERANGE.
  if (out.size() + 1 > static_cast<size_t>(_MAX_PATH)) {
    *path = '\0';
    errno = ERANGE;
    return;
  }
  std::memcpy(path, out.c_str(), out.size() + 1);
}

DWORD GetCurrentDirectoryA(DWORD bufferLength, char* buffer) {
  const std::string native = NativeCurrentDirectory();
  // Zero reports that the current folder could not be read, since CopyOut returns at least 1 for a
  // Windows path.
  if (native.empty()) return 0;
  return CopyOut(platform::WindowsPath(native), bufferLength, buffer);
}

BOOL SetCurrentDirectoryA(const char* path) {
  // NativePath finds the folder in another letter case too, and returns "" for a null or empty
  // path. The change applies to the whole process, so relative names in all threads resolve from
  // the new folder.
  const std::string native = platform::NativePath(path);
  if (native.empty()) return FALSE;
  return ::chdir(native.c_str()) == 0 ? TRUE : FALSE;
}
