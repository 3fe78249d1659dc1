/*
 * Answers folder searches by taking a snapshot: FindFirstFileA gathers and sorts the matches up
 * front, hands out the first and keeps the rest under a handle. FindNextFileA then steps through
 * that stored list, so files created or removed afterwards do not change a running search. The
 * handle is the address of the stored search, which the table g_searches owns until FindClose
 * erases it. One mutex guards the table; the disk is read before it is taken.
 */
#include "platform/kernel/Find.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <string>
#include <vector>

#include "platform/kernel/Charset.h"
#include "platform/kernel/Dbcs.h"
#include "platform/kernel/File.h"
#include "platform/kernel/FileInfo.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/Thread.h"

namespace {

struct Search {
  std::vector<WIN32_FIND_DATAA> found;
  // Index in `found` of the entry FindNextFileA hands out next; it stays at found.size() once the
  // list is used up.
  std::size_t next = 0;
};

std::mutex g_lock;
std::unordered_map<HANDLE, std::unique_ptr<Search>> g_searches;  // the live handles; anything else is refused

char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Matches GBK text against a pattern of "*" and "?", character by character.
bool Matches(const char* name, const char* pattern) {
  if (*pattern == '\0') return *name == '\0';
  // A star tries each tail of the name, the empty one included, against the rest of the pattern.
  // For "a*.txt" and "AB.TXT" the tail "B.TXT" fails and ".TXT" matches.
  if (*pattern == '*') {
    for (const char* at = name;; at = CharNextA(at)) {
      if (Matches(at, pattern + 1)) return true;
      if (*at == '\0') return false;
    }
  }
  if (*name == '\0') return false;
  const char* nextName = CharNextA(name);
  if (*pattern == '?') return Matches(nextName, pattern + 1);
  const char* nextPattern = CharNextA(pattern);
  const std::size_t nameLength = static_cast<std::size_t>(nextName - name);
  if (nameLength != static_cast<std::size_t>(nextPattern - pattern)) return false;
  // Only single bytes are folded. The second byte of a GBK character can lie in the range of ASCII
  // letters, and folding it would make different characters equal.
  if (nameLength == 1 ? Fold(*name) != Fold(*pattern) : std::memcmp(name, pattern, nameLength) != 0) return false;
  return Matches(nextName, nextPattern);
}

bool Describe(const std::string& native, const std::string& gbkName, WIN32_FIND_DATAA* out) {
  struct stat st;
  // stat follows symbolic links, so a link whose target is gone is left out. The name must leave
  // room for its NUL in cFileName.
  if (::stat(native.c_str(), &st) != 0 || gbkName.size() >= MAX_PATH) return false;
  *out = WIN32_FIND_DATAA{};
  out->dwFileAttributes = platform::AttributesOf(st);
  out->ftCreationTime = platform::ToFileTime(st.st_ctim);
  out->ftLastAccessTime = platform::ToFileTime(st.st_atim);
  out->ftLastWriteTime = platform::ToFileTime(st.st_mtim);
  const unsigned long long size = S_ISDIR(st.st_mode) ? 0 : static_cast<unsigned long long>(st.st_size);
  // The size is split into two 32-bit halves: 5 GiB (0x140000000) gives high 1 and low 0x40000000.
  out->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  out->nFileSizeLow = static_cast<DWORD>(size);
  std::memcpy(out->cFileName, gbkName.c_str(), gbkName.size() + 1);
  return true;
}

}  // namespace

HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data) {
  if (!pattern || !data || !*pattern) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  const platform::PathParts parts = platform::SplitPath(pattern);
  const std::string folder = parts.drive + parts.dir;
  const std::string name = parts.fname + parts.ext;
  auto search = std::make_unique<Search>();
  if (name.find_first_of("*?") == std::string::npos) {
    WIN32_FIND_DATAA one;
    const std::string native = platform::NativePath(pattern);
    const std::size_t slash = native.find_last_of('/');
    // The name comes from the resolved path, so a search for "A.TXT" reports "a.txt" when the file
    // is stored that way.
    const std::string found = platform::Utf8ToGbk(slash == std::string::npos ? native : native.substr(slash + 1));
    // A pattern that ends in a separator has no name part and finds nothing.
    if (!name.empty() && Describe(native, found, &one)) search->found.push_back(one);
  } else {
    const std::string nativeFolder = platform::NativePath(folder.empty() ? "." : folder.c_str());
    if (DIR* dir = ::opendir(nativeFolder.c_str())) {
      while (dirent* entry = ::readdir(dir)) {
        if (!std::strcmp(entry->d_name, ".") || !std::strcmp(entry->d_name, "..")) continue;
        const std::string gbk = platform::Utf8ToGbk(entry->d_name);
        WIN32_FIND_DATAA one;
        // Matching uses the GBK name, but the file is looked up by the entry's own bytes, which
        // avoids converting the name back.
        if (Matches(gbk.c_str(), name.c_str()) && Describe(nativeFolder + "/" + entry->d_name, gbk, &one))
          search->found.push_back(one);
      }
      ::closedir(dir);
    }
    // readdir promises no order; sorting by bytes makes the results repeatable.
    std::sort(search->found.begin(), search->found.end(),
              [](const WIN32_FIND_DATAA& a, const WIN32_FIND_DATAA& b) { return std::strcmp(a.cFileName, b.cFileName) < 0; });
  }
  // A folder that could not be opened also ends here, as a search without matches.
  if (search->found.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  *data = search->found[0];
  search->next = 1;
  // The address must be read before the move below, which empties `search`.
  HANDLE handle = search.get();
  std::lock_guard<std::mutex> guard(g_lock);
  g_searches.emplace(handle, std::move(search));
  return handle;
}

BOOL FindNextFileA(HANDLE handle, WIN32_FIND_DATAA* data) {
  std::lock_guard<std::mutex> guard(g_lock);
  auto it = g_searches.find(handle);
  // The handle is looked up, never dereferenced, so a closed or invented one is refused. The lock
  // stays held through the copy so that FindClose cannot free the list meanwhile.
  if (!data || it == g_searches.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  Search* search = it->second.get();
  if (search->next >= search->found.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  *data = search->found[search->next++];
  return TRUE;
}

BOOL FindClose(HANDLE handle) {
  std::lock_guard<std::mutex> guard(g_lock);
  if (!g_searches.erase(handle)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
