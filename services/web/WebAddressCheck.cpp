/*
 * Sorts an address into empty, open or refuse before a web view gets it. Web addresses pass by
 * their prefix; file addresses and plain paths are reduced to one path form and must lie below the
 * given folder; of the rest, other schemes and names that climb out are refused. The steps build
 * on each other: trimming, prefix tests, unescaping, cutting the query, then the folder test.
 */
#include "services/web/WebAddressCheck.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>

namespace services {

namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  // tolower is undefined for negative values, so bytes above 127 go in as unsigned char.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// %XX escapes taken back, so an escaped ".." is seen as what it is.
std::string Unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      // "%2e" gives 2 * 16 + 14 = 46, a dot. A percent sign without two hex digits after it stays
      // as it stands, and a plain backslash becomes a slash.
      const int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += text[i] == '\\' ? '/' : text[i];
  }
  return out;
}

// Looks for a part that is exactly "..": "a/../b" climbs, "a..b" does not. The loop also takes
// start == size, which covers the empty part after a closing slash.
bool ClimbsOut(std::string_view path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    if (path.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

// weakly_canonical resolves links and ".." and accepts a path whose end does not exist, so a
// missing file is still judged by its place. An error on either path counts as outside.
bool InsideFolder(const std::string& path, const std::string& folder) {
  std::error_code error;
  const std::filesystem::path file = std::filesystem::weakly_canonical(std::filesystem::path(path), error);
  if (error) return false;
  const std::filesystem::path root = std::filesystem::weakly_canonical(std::filesystem::path(folder), error);
  if (error || root.empty()) return false;
  const std::string f = file.generic_string(), r = root.generic_string();
  // A common prefix is not enough; a slash must follow it. With the root "/opt/app", "/opt/app/x"
  // has a slash at index 8 and passes, while "/opt/apple/x" has an "l" there and fails. The folder
  // itself fails by its length.
  return f.size() > r.size() && f.compare(0, r.size(), r) == 0 && (r.back() == '/' || f[r.size()] == '/');
}

}  // namespace

WebAddressUse CheckWebAddress(const MTS::_String& address, const std::string& installFolder) {
  std::string text(address.GetString(), static_cast<std::size_t>(address.GetLength()));
  const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!text.empty() && blank(static_cast<unsigned char>(text.front()))) text.erase(text.begin());
  while (!text.empty() && blank(static_cast<unsigned char>(text.back()))) text.pop_back();
  if (text.empty()) return WebAddressUse::kEmpty;
  // The lowered copy serves only the prefix tests; paths are taken from text, because case can
  // matter in file names.
  const std::string lower = Lower(text);
  if (lower == "about:blank" || lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0)
    return WebAddressUse::kOpen;
  std::string path;
  if (lower.rfind("file:", 0) == 0) {
    path = Unescape(std::string_view(text).substr(5));
    // "file:///x", "file://localhost/x" and "file:/x" all name /x.
    if (path.rfind("//localhost/", 0) == 0) path = path.substr(11);
    while (path.size() > 1 && path[0] == '/' && path[1] == '/') path.erase(0, 1);
    // The program's own page addresses keep the Windows shape of its paths
    // ("file://C:\home\...": every drive letter names the one root).
    if (path.size() >= 3 && path[0] == '/' && std::isalpha(static_cast<unsigned char>(path[1])) && path[2] == ':')
      path.erase(0, 3);
  } else {
    const std::string plain = Unescape(text);
    const std::size_t colon = plain.find(':');
    // A drive letter has to be recognised before the scheme test below, which would take "C:" for
    // a scheme and refuse it.
    const bool drive = plain.size() >= 2 && plain[1] == ':' && std::isalpha(static_cast<unsigned char>(plain[0]));
    if (drive) {
      path = plain.substr(2);
    } else if (!plain.empty() && plain[0] == '/') {
      path = plain;
    } else {
      // A scheme of another kind (javascript:, data:, ftp:, ...) is refused; a name
      // without one is a web address to the view, as long as it does not climb out.
      const std::size_t slash = plain.find('/');
      // Only a colon before the first slash marks a scheme; in "site/a:b" it belongs to the path.
      if (colon != std::string::npos && (slash == std::string::npos || colon < slash)) return WebAddressUse::kRefuse;
      return ClimbsOut(plain) ? WebAddressUse::kRefuse : WebAddressUse::kOpen;
    }
  }
  if (path.empty() || path[0] != '/') path = "/" + path;
  // The query and the fragment are no part of the file name: "/app/a.htm?id=3" is tested as
  // "/app/a.htm".
  const std::size_t cut = path.find_first_of("?#");
  if (cut != std::string::npos) path.resize(cut);
  return InsideFolder(path, installFolder) ? WebAddressUse::kOpen : WebAddressUse::kRefuse;
}

}  // namespace services
