#pragma once
// Web addresses: what a host or a page names, made into the absolute URLs the fetcher
// takes. URLs are ASCII: bytes outside it are percent-encoded from their UTF-8 form.
// File URLs carry native paths without a drive ("file:///home/me/hall/ad.html"): every
// drive letter names the same root, so "C:\home\me\hall\ad.html" and
// "file:///C:/home/me/hall/ad.html" both become that URL.
//
// Threads: any (pure functions).

#include <string>
#include <string_view>

namespace platform::web {

inline constexpr const char kBlankAddress[] = "about:blank";

// An address as a host gives it (GBK): a URL, a drive path, or a host name without a
// scheme (http is meant). "" when it cannot name a page of this view: other schemes
// (javascript:, mailto:, ...), UNC paths, text that does not parse.
std::string NormalizeAddress(std::string_view gbk);

// A reference of a page (UTF-8, as an href or src holds it) resolved against the page's
// address; "" when it does not name an http, https or file resource.
std::string ResolveAddress(const std::string& base, std::string_view reference);

// The lower-case scheme ("http", "https", "file", "about"), "" without one.
std::string SchemeOf(std::string_view url);
bool IsBlankAddress(std::string_view url);
bool IsFileAddress(std::string_view url);

// The address without its fragment, and the fragment alone (without "#", still encoded).
std::string_view WithoutFragment(std::string_view url);
std::string_view FragmentOf(std::string_view url);

// Percent escapes decoded (a fragment names an element by its id as the page spells it).
std::string PercentDecoded(std::string_view text);

// The native path that a file URL names (percent escapes decoded, the letter case of the
// path's components found as the file system holds them); "" for other URLs.
std::string NativePathOf(std::string_view fileUrl);

}  // namespace platform::web
