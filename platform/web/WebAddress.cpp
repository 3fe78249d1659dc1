#include "platform/web/WebAddress.h"

#include <curl/curl.h>

#include <memory>

#include "platform/kernel/Charset.h"
#include "platform/kernel/Path.h"

namespace platform::web {

namespace {

bool IsAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Leading and trailing blanks go, and so do tabs and line ends inside (as browsers drop them
// from addresses).
std::string Clean(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && (IsAsciiSpace(text[begin]) || static_cast<unsigned char>(text[begin]) < 0x20)) ++begin;
  while (end > begin && (IsAsciiSpace(text[end - 1]) || static_cast<unsigned char>(text[end - 1]) < 0x20)) --end;
  std::string out;
  out.reserve(end - begin);
  for (std::size_t i = begin; i < end; ++i)
    if (text[i] != '\t' && text[i] != '\n' && text[i] != '\r') out += text[i];
  return out;
}

// Bytes a URL cannot carry as they are.
std::string Encode(std::string_view utf8) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(utf8.size());
  for (const char ch : utf8) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '`') {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

// The scheme of text when it starts with one ("" otherwise). A single letter is a drive,
// and "host:8080/..." is a host with a port, not a scheme.
std::string LeadingScheme(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon < 2 || !IsAlpha(text[0])) return "";
  for (std::size_t i = 1; i < colon; ++i) {
    const char c = text[i];
    if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.') return "";
  }
  if (colon + 1 < text.size() && IsDigit(text[colon + 1])) return "";
  return AsciiLower(text.substr(0, colon));
}

bool IsDrivePath(std::string_view text) {
  return text.size() >= 3 && IsAlpha(text[0]) && text[1] == ':' && (text[2] == '\\' || text[2] == '/');
}

bool IsFetchedScheme(std::string_view scheme) { return scheme == "http" || scheme == "https" || scheme == "file"; }

// A file URL's path without its drive letter ("/C:/x" and "C:/x" are "/x").
std::string DropDrive(std::string path) {
  if (path.size() >= 3 && path[0] == '/' && IsAlpha(path[1]) && (path[2] == ':' || path[2] == '|'))
    return path.substr(3).empty() ? "/" : path.substr(3);
  if (path.size() >= 2 && IsAlpha(path[0]) && (path[1] == ':' || path[1] == '|'))
    return path.substr(2).empty() ? "/" : path.substr(2);
  return path;
}

// "file:" addresses in their many spellings become "file://" + a rooted path.
std::string FileUrlOf(std::string_view afterScheme) {
  std::string rest(afterScheme);
  for (char& c : rest)
    if (c == '\\') c = '/';
  std::size_t start = 0;
  while (start < rest.size() && rest[start] == '/') ++start;
  std::string path;
  if (start >= 2) {
    // "//host/path" or "///path": only an empty host or localhost names this machine.
    const std::string_view afterSlashes = std::string_view(rest).substr(2);
    if (start == 2) {
      const std::size_t slash = afterSlashes.find('/');
      const std::string_view host = afterSlashes.substr(0, slash);
      if (IsAlpha(host.empty() ? ' ' : host[0]) && host.size() == 2 && (host[1] == ':' || host[1] == '|')) {
        path = '/';
        path += afterSlashes;  // "file://C:/x"
      } else if (EqualsNoCaseAscii(host, "localhost")) {
        path = slash == std::string_view::npos ? "/" : std::string(afterSlashes.substr(slash));
      } else {
        return "";
      }
    } else {
      path = std::string(afterSlashes);
    }
  } else {
    path = '/';
    path += std::string_view(rest).substr(start);
  }
  return "file://" + DropDrive(path);
}

struct UrlDeleter {
  void operator()(CURLU* h) const { curl_url_cleanup(h); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

// The URL in curl's canonical spelling, "" when it does not parse or is not fetched here.
std::string Canonical(CURLU* h) {
  char* scheme = nullptr;
  if (curl_url_get(h, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) return "";
  const bool fetched = IsFetchedScheme(scheme);
  curl_free(scheme);
  if (!fetched) return "";
  char* out = nullptr;
  if (curl_url_get(h, CURLUPART_URL, &out, 0) != CURLUE_OK) return "";
  std::string url(out);
  curl_free(out);
  return url;
}

std::string Parse(const std::string& url) {
  UrlHandle h(curl_url());
  if (!h || curl_url_set(h.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return "";
  return Canonical(h.get());
}

}  // namespace

std::string SchemeOf(std::string_view url) { return LeadingScheme(url); }

bool IsBlankAddress(std::string_view url) { return EqualsNoCaseAscii(url, kBlankAddress); }

bool IsFileAddress(std::string_view url) { return SchemeOf(url) == "file"; }

std::string_view WithoutFragment(std::string_view url) { return url.substr(0, url.find('#')); }

std::string_view FragmentOf(std::string_view url) {
  const std::size_t hash = url.find('#');
  return hash == std::string_view::npos ? std::string_view() : url.substr(hash + 1);
}

std::string NormalizeAddress(std::string_view gbk) {
  const std::string text = Clean(GbkToUtf8(gbk));
  if (text.empty()) return "";
  if (IsBlankAddress(text)) return kBlankAddress;
  if (IsDrivePath(text)) return Parse(Encode(FileUrlOf(text)));
  if ((text[0] == '\\' || text[0] == '/') && !(text.size() > 1 && (text[1] == '\\' || text[1] == '/')))
    return Parse(Encode(FileUrlOf(text)));  // rooted on the one drive
  const std::string scheme = LeadingScheme(text);
  if (scheme.empty()) {
    if (text[0] == '\\' || text[0] == '/') return "";  // UNC paths and network-path references
    return Parse(Encode("http://" + text));
  }
  if (scheme == "file") {
    const std::string url = FileUrlOf(std::string_view(text).substr(5));
    return url.empty() ? "" : Parse(Encode(url));
  }
  if (!IsFetchedScheme(scheme)) return "";
  std::string url = text;
  for (char& c : url)
    if (c == '\\') c = '/';
  return Parse(Encode(url));
}

std::string ResolveAddress(const std::string& base, std::string_view reference) {
  const std::string ref = Clean(reference);
  const std::string scheme = LeadingScheme(ref);
  if (scheme == "file") {
    const std::string url = FileUrlOf(std::string_view(ref).substr(5));
    return url.empty() ? "" : Parse(Encode(url));
  }
  if (!scheme.empty()) return IsFetchedScheme(scheme) ? Parse(Encode(ref)) : "";
  if (IsBlankAddress(base) || SchemeOf(base).empty()) return "";
  // curl resolves these two against the folder, not the document.
  if (ref.empty()) return std::string(WithoutFragment(base));
  if (ref[0] == '#') return std::string(WithoutFragment(base)) + Encode(ref);
  std::string relative = ref;
  for (char& c : relative)
    if (c == '\\') c = '/';
  UrlHandle h(curl_url());
  if (!h || curl_url_set(h.get(), CURLUPART_URL, base.c_str(), 0) != CURLUE_OK) return "";
  if (curl_url_set(h.get(), CURLUPART_URL, Encode(relative).c_str(), 0) != CURLUE_OK) return "";
  return Canonical(h.get());
}

std::string PercentDecoded(std::string_view text) {
  int length = 0;
  char* decoded = curl_easy_unescape(nullptr, text.data(), static_cast<int>(text.size()), &length);
  if (!decoded) return std::string(text);
  std::string out(decoded, static_cast<std::size_t>(length));
  curl_free(decoded);
  return out;
}

std::string NativePathOf(std::string_view fileUrl) {
  if (!IsFileAddress(fileUrl)) return "";
  UrlHandle h(curl_url());
  const std::string url(WithoutFragment(fileUrl));
  if (!h || curl_url_set(h.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return "";
  char* raw = nullptr;
  if (curl_url_get(h.get(), CURLUPART_PATH, &raw, CURLU_URLDECODE) != CURLUE_OK) return "";
  const std::string path(raw);
  curl_free(raw);
  if (path.empty() || path.find('\0') != std::string::npos) return "";
  // The platform's own lookup finds names that differ in letter case; it takes GBK, so a
  // path with characters outside GBK is used as it stands.
  const std::string gbk = Utf8ToGbk(path);
  if (GbkToUtf8(gbk) != path) return path;
  return NativePath(gbk.c_str());
}

}  // namespace platform::web
