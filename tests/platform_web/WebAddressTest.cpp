// Web addresses: what hosts give (GBK text, drive paths, names without a scheme) made
// into URLs, references of pages resolved against them, and the files that file URLs name.

#include <gtest/gtest.h>

#include "platform/kernel/Path.h"
#include "platform/web/WebAddress.h"
#include "support/TempDir.h"

namespace {

using platform::web::NativePathOf;
using platform::web::NormalizeAddress;
using platform::web::ResolveAddress;

// An empty url means that the address is refused. Otherwise the scheme is lower-cased while the
// host keeps its letter case and port, dot segments are folded (/a/../b.html becomes /b.html), and
// a name without a scheme is taken as http, even where a colon follows it as in localhost:8080.
// Drive paths lose their letter and get forward slashes; files on another server are refused.
TEST(WebAddress, HostAddressesBecomeUrlsOrNothing) {
  struct Case {
    const char* given;
    const char* url;
  } cases[] = {
      {"http://hall.example/ad.html", "http://hall.example/ad.html"},
      {"  HTTP://Hall.Example:80/a/../b.html  ", "http://Hall.Example:80/b.html"},
      {"hall.example/news", "http://hall.example/news"},
      {"localhost:8080/x", "http://localhost:8080/x"},
      {"https://pay.example/?uid=7&v=1", "https://pay.example/?uid=7&v=1"},
      {"http://hall.example/a b.html", "http://hall.example/a%20b.html"},
      {"http://hall.example/新闻.html", "http://hall.example/%E6%96%B0%E9%97%BB.html"},  // GBK in, UTF-8 escapes out
      {"C:\\hall\\Res\\ad.html", "file:///hall/Res/ad.html"},
      {"D:/hall/ad.html", "file:///hall/ad.html"},
      {"file:///C:/hall/ad.html", "file:///hall/ad.html"},
      {"file://localhost/hall/ad.html", "file:///hall/ad.html"},
      {"\\hall\\ad.html", "file:///hall/ad.html"},
      {"About:Blank", "about:blank"},
      {"javascript:alert(1)", ""},
      {"mailto:a@b.c", ""},
      {"ftp://files.example/x", ""},
      {"\\\\server\\share\\x.html", ""},
      {"file://server/share/x.html", ""},
      {"", ""},
      {"   ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalizeAddress(c.given), c.url) << c.given;
}

// The page has both a query and a fragment, because references treat them differently: a path
// drops both, "?id=4" replaces the query, "#bottom" keeps the query, and an empty reference drops
// just the fragment.
TEST(WebAddress, PageReferencesResolveAgainstThePage) {
  const std::string page = "http://hall.example/news/today.html?id=3#top";
  struct Case {
    const char* reference;
    const char* url;
  } cases[] = {
      {"pic/a.png", "http://hall.example/news/pic/a.png"},
      {"../css/site.css", "http://hall.example/css/site.css"},
      {"/root.png", "http://hall.example/root.png"},
      {"//cdn.example/x.png", "http://cdn.example/x.png"},
      {"?id=4", "http://hall.example/news/today.html?id=4"},
      {"#bottom", "http://hall.example/news/today.html?id=3#bottom"},
      {"", "http://hall.example/news/today.html?id=3"},
      {"  \tpic/b c.png\n", "http://hall.example/news/pic/b%20c.png"},
      {"\xE5\x9B\xBE.png", "http://hall.example/news/%E5%9B%BE.png"},  // UTF-8 from the page
      {"https://secure.example/", "https://secure.example/"},
      {"file:///etc/hostname", "file:///etc/hostname"},  // the fetcher decides whether it may open it
      {"javascript:void(0)", ""},
      {"mailto:a@b.c", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveAddress(page, c.reference), c.url) << c.reference;
  EXPECT_EQ(ResolveAddress("file:///hall/Res/ad.html", "img/x.png"), "file:///hall/Res/img/x.png");
  // A blank page has no path to resolve against, so a relative reference gives nothing; an
  // absolute one needs no base.
  EXPECT_EQ(ResolveAddress("about:blank", "x.png"), "");
  EXPECT_EQ(ResolveAddress("about:blank", "http://a.example/"), "http://a.example/");
}

TEST(WebAddress, FileUrlsNameNativePathsInAnyLetterCase) {
  testing_support::TempDir dir;
  dir.Write("Site/Page One.html", "x");
  const std::string native = dir.File("Site/Page One.html");
  std::string shouted = native;
  // Adding 32 lower-cases an ASCII letter: "Site/Page One.html" is asked for as "site/page
  // One.html", and the result must still be the name as it stands on disk. An S or P in the
  // temporary directory's own path changes too.
  for (char& c : shouted) c = (c == 'S' || c == 'P') ? static_cast<char>(c + 32) : c;
  const std::string url = NormalizeAddress(platform::WindowsPath(shouted));
  ASSERT_FALSE(url.empty());
  EXPECT_EQ(NativePathOf(url), native);
  EXPECT_EQ(NativePathOf(url + "#part"), native);
  EXPECT_EQ(NativePathOf("http://hall.example/x"), "");
  // An escaped NUL is refused, since a C string made from this path would end at "/a" and name
  // another file.
  EXPECT_EQ(NativePathOf("file:///a%00b"), "");
}

}  // namespace
