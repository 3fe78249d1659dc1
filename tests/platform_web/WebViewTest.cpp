// The web view over a loopback HTTP server and over files: what a page draws (text,
// images, tables, links), the navigation events and their order, cancels that end the
// transfer, time-outs, the size cap and redirects, the host's switches (no scroll bars,
// no border, no context menu), blank pages, Stop and Refresh, and the error page.

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "HttpServer.h"
#include "platform/gdi/ImageCodec.h"
#include "platform/kernel/Path.h"
#include "platform_app/AppFixture.h"
#include "support/Eventually.h"
#include "support/TempDir.h"

namespace {

using apptest::AppTest;
using testing_support::Eventually;
using webtest::HttpServer;

// A view whose hooks the tests choose, recording the events it gets.
class TestView : public CHtmlView {
 public:
  // The tests read and clear this only inside h.Call and h.Run, and set the switches below inside
  // h.Run too.
  std::vector<std::string> events;
  bool cancel = false;
  bool cancelError = false;
  bool menuOff = false;
  DWORD hostFlags = 0;  // 0: the browser's own

  void OnBeforeNavigate2(LPCTSTR url, DWORD, LPCTSTR frame, CByteArray&, LPCTSTR, BOOL* cancelled) override {
    // The tests compare these strings whole, so a frame is mentioned only when it has a name.
    events.push_back(std::string("before ") + url + (frame && *frame ? std::string(" in ") + frame : ""));
    if (cancel) *cancelled = TRUE;
  }
  void OnNavigateComplete2(LPCTSTR url) override { events.push_back(std::string("navigated ") + url); }
  void OnDocumentComplete(LPCTSTR url) override { events.push_back(std::string("complete ") + url); }
  void OnNavigateError(LPCTSTR url, LPCTSTR, DWORD code, BOOL* cancelled) override {
    char text[16];
    // Upper-case hexadecimal without a prefix, the way the tests spell the codes: 0x800C000B
    // becomes "800C000B".
    std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(code));
    events.push_back(std::string("error ") + url + " " + text);
    if (cancelError) *cancelled = TRUE;
  }
  HRESULT OnShowContextMenu(DWORD id, LPPOINT point, LPUNKNOWN target, LPDISPATCH object) override {
    events.push_back("menu");
    // S_OK tells the browser that the host has dealt with the menu, so it shows none of its own;
    // the base class leaves the browser's menu on.
    return menuOff ? S_OK : CHtmlView::OnShowContextMenu(id, point, target, object);
  }
  HRESULT OnGetHostInfo(DOCHOSTUIINFO* info) override {
    if (!hostFlags) return CHtmlView::OnGetHostInfo(info);
    info->dwFlags = hostFlags;
    return S_OK;
  }
};

// The colour is 0xAARRGGBB. The encoder's fourth argument is true only when the alpha byte is
// below FF, so an opaque colour passes false.
std::string Png(int width, int height, std::uint32_t argb) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, argb);
  std::vector<std::uint8_t> bytes;
  platform::gdi::ImageCodec::EncodePng(width, height, pixels.data(), (argb >> 24) != 0xFF, bytes);
  return std::string(bytes.begin(), bytes.end());
}

// A 24-bit bottom-up BMP of one colour.
std::string Bmp(int width, int height, COLORREF color) {
  // BMP rows are padded to a multiple of four bytes: a width of 20 gives 60 bytes with no padding,
  // a width of 21 gives 63 rounded up to 64.
  const int stride = (width * 3 + 3) & ~3;
  const std::uint32_t size = 54 + stride * height;
  std::string b(size, '\0');
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    // The header's numbers are little-endian, lowest byte first, whatever the machine's own order.
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, size);
  // The pixels start after the 14-byte file header and the 40-byte info header, 54 bytes in all;
  // the next line writes the info header's own size.
  put32(10, 54);
  put32(14, 40);
  put32(18, width);
  put32(22, height);
  b[26] = 1;
  b[28] = 24;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::size_t at = 54 + y * stride + x * 3;
      // A 24-bit BMP stores each pixel as blue, green, red.
      b[at] = static_cast<char>(GetBValue(color));
      b[at + 1] = static_cast<char>(GetGValue(color));
      b[at + 2] = static_cast<char>(GetRValue(color));
    }
  return b;
}

// A file that cannot be opened gives an empty string and no exception, so callers check for that
// before they use the bytes.
std::string ReadFixture(const char* name) {
  std::ifstream in(std::string(HALL_TEST_SOURCE_DIR) + "/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Compares each channel by itself. It is meant for pictures from a lossy format, where the decoded
// colour may be off by a few steps.
bool Near(COLORREF a, COLORREF b, int tolerance) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// The layout the tests read pixels from: every box has a fixed place (the view's client
// area starts at the page's origin; body margins are 0), and text is drawn in the
// fixed-metrics test face, whose characters are filled boxes.
std::string NewsPage(const std::string& image, const std::string& link) {
  // From top to bottom the text takes rows 0 to 20, the image 20 to 40, the table 40 to 50 and the
  // link 50 to 66; the two cells span columns 0 to 30 and 30 to 60. The points the tests read and
  // click follow from these numbers, so a changed height moves everything below it.
  return "<html><head><title>news</title></head>"
         "<body style=\"margin:0; font-family: HallFixedTest; font-size: 10px; color: #000080\">"
         "<div style=\"height:20px\">HELLO</div>"
         "<img src=\"" + image + "\" width=\"20\" height=\"20\" style=\"display:block\">"
         "<table cellspacing=\"0\" cellpadding=\"0\"><tr>"
         "<td style=\"width:30px; height:10px; background:#00ff00\"></td>"
         "<td style=\"width:30px; height:10px; background-color:#ff00ff\"></td></tr></table>"
         "<a href=\"" + link + "\" style=\"display:block; width:100px; height:16px\">NEXT</a>"
         "</body></html>";
}

// Puts a 300 by 200 view into a 400 by 300 host window and gives every test its own server. Tests
// drive the view through h and then judge it by three things: the recorded events, the pixels, and
// the requests and closes the server saw. The windows are destroyed in TearDown, before the
// members, so the server is still there while the view ends its transfers.
class WebViewTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    h.Run([&] {
      host.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr);
      view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 10, 310, 210), &host, 0xE900);
    });
  }
  void TearDown() override {
    // Destroying the host takes the child view with it, also when a test has already destroyed the
    // view's window.
    h.Run([&] { host.DestroyWindow(); });
    AppTest::TearDown();
  }

  void Open(const std::string& url) {
    h.Run([&] { view.Navigate(url.c_str()); });
  }
  std::vector<std::string> Events() {
    // The lambda returns a copy, so the test compares a snapshot while the view may go on
    // recording.
    return h.Call([&] { return view.events; });
  }
  // Waits until the view has recorded an event that starts with prefix.
  bool WaitEvent(const std::string& prefix) {
    // An event already in the list satisfies this at once. A test that waits for a second page
    // must clear the list first or wait for a prefix that only the new event has.
    const bool seen = Eventually(
        [&] {
          const std::vector<std::string> e = Events();
          return std::any_of(e.begin(), e.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
        },
        std::chrono::milliseconds(10000));
    // Lets the application finish what the event left pending, so the pixels and styles read next
    // are settled.
    h.WaitIdle();
    return seen;
  }
  COLORREF Pixel(int x, int y) { return h.WindowPixel(view, x, y); }
  // Whether any pixel of r has the colour.
  bool Shows(COLORREF color, RECT r) {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (Pixel(x, y) == color) return true;
    return false;
  }
  bool AllWhite(RECT r) {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (Pixel(x, y) != RGB(255, 255, 255)) return false;
    return true;
  }
  DWORD Style() { return h.Call([&] { return view.GetStyle(); }); }

  HttpServer server;
  CWnd host;
  TestView view;
};

TEST_F(WebViewTest, APageOverLoopbackHttpShowsItsTextImageTableAndLink) {
  server.ServePage("/news.html", NewsPage("img/red.png", "next.html"));
  server.Serve("/img/red.png", HttpServer::Answer{200, "image/png", Png(20, 20, 0xFFFF0000)});
  server.ServePage("/next.html", "<html><body>next</body></html>");
  const std::string news = server.Url("/news.html");
  Open(news);
  ASSERT_TRUE(WaitEvent("complete"));
  // The whole list is compared, so an extra event from the image's own transfer would fail here.
  EXPECT_EQ(Events(), (std::vector<std::string>{"before " + news, "navigated " + news, "complete " + news}));
  EXPECT_EQ(h.Call([&] { return std::string(view.GetLocationURL()); }), news);
  EXPECT_FALSE(h.Call([&] { return view.GetBusy(); }));

  EXPECT_TRUE(Shows(RGB(0, 0, 0x80), RECT{0, 0, 50, 20}));          // the text
  EXPECT_EQ(Pixel(10, 30), RGB(255, 0, 0));                         // the image, fetched relative to the page
  EXPECT_EQ(Pixel(15, 45), RGB(0, 255, 0));                         // the table's cells
  EXPECT_EQ(Pixel(45, 45), RGB(255, 0, 255));
  EXPECT_TRUE(Shows(RGB(0, 0, 0xEE), RECT{0, 50, 100, 66}));        // the link's colour
  EXPECT_EQ(server.Count("/img/red.png"), 1);

  // The hand over the link, the arrow beside it; a click follows the link.
  h.MoveTo(view, POINT{10, 58});
  EXPECT_EQ(h.Call([] { return GetCursor(); }), LoadCursorA(nullptr, IDC_HAND));
  h.MoveTo(view, POINT{150, 100});
  EXPECT_EQ(h.Call([] { return GetCursor(); }), LoadCursorA(nullptr, IDC_ARROW));
  // Without this the first page's complete event would end the wait below before the click had any
  // effect.
  h.Run([&] { view.events.clear(); });
  h.Click(view, POINT{10, 58});
  ASSERT_TRUE(WaitEvent("complete"));
  const std::string next = server.Url("/next.html");
  EXPECT_EQ(Events(), (std::vector<std::string>{"before " + next, "navigated " + next, "complete " + next}));
}

TEST_F(WebViewTest, DocumentCompleteWaitsForTheImagesAndStyleSheets) {
  // The style sheet paints the page's box; the image comes after the page was shown.
  server.ServePage("/styled.html",
                   "<html><head><link rel=\"stylesheet\" href=\"/css/site.css\"></head>"
                   "<body style=\"margin:0\"><div class=\"box\"></div>"
                   "<img src=\"/pic.png\" style=\"display:block\"></body></html>");
  server.Serve("/css/site.css", HttpServer::Answer{200, "text/css", ".box { height: 30px; background: #123456; }"});
  server.Serve("/pic.png", HttpServer::Answer{200, "image/png", Png(30, 10, 0xFF00C000)});
  const std::string url = server.Url("/styled.html");
  Open(url);
  ASSERT_TRUE(WaitEvent("complete"));
  EXPECT_EQ(Events(), (std::vector<std::string>{"before " + url, "navigated " + url, "complete " + url}));
  // These pixels show that complete really came last: the box has neither height nor colour
  // without the style sheet, and the image at rows 30 to 40 only sits there once the box is 30
  // high.
  EXPECT_EQ(Pixel(20, 10), RGB(0x12, 0x34, 0x56));
  EXPECT_EQ(Pixel(10, 35), RGB(0, 0xC0, 0));
}

TEST_F(WebViewTest, ANewAddressOrStopEndsTheTransferInFlight) {
  // The body is left open and followed by spaces without end, so this page cannot complete by
  // itself.
  HttpServer::Answer drip{200, "text/html", "<html><body>"};
  drip.mode = HttpServer::Answer::Drip;
  server.Serve("/slow.html", drip);
  server.ServePage("/fast.html", "<html><body>fast</body></html>");
  // A long time limit: only the cancel can end the slow transfer in the test's time.
  h.Run([&] {
    platform::web::FetchLimits limits;
    limits.timeoutMs = 120000;
    view.SetFetchLimits(limits);
  });
  const std::string slow = server.Url("/slow.html"), fast = server.Url("/fast.html");
  Open(slow);
  // The request must have reached the server before the next address is opened. A transfer
  // cancelled earlier might leave no connection for the server to count as closed.
  ASSERT_TRUE(server.WaitFor([&] { return server.Count("/slow.html") == 1; }));
  Open(fast);
  ASSERT_TRUE(WaitEvent("complete"));
  EXPECT_TRUE(server.WaitFor([&] { return server.ClosedByClient("/slow.html") == 1; }));
  // The replaced navigation leaves only its before event: a cancel by a new address is reported
  // neither as an error nor as complete.
  EXPECT_EQ(Events(), (std::vector<std::string>{"before " + slow, "before " + fast, "navigated " + fast,
                                                "complete " + fast}));

  Open(slow);
  // The server's counts add up over the whole test, hence 2 here and 3 for the last round.
  ASSERT_TRUE(server.WaitFor([&] { return server.Count("/slow.html") == 2; }));
  h.Run([&] { view.Stop(); });
  EXPECT_TRUE(server.WaitFor([&] { return server.ClosedByClient("/slow.html") == 2; }));
  EXPECT_FALSE(h.Call([&] { return view.GetBusy(); }));
  h.WaitIdle();
  // Stopped: the page shown stays, and nothing more is reported.
  EXPECT_EQ(Events().back(), "before " + slow);
  // The location follows the page that is shown, not the one asked for, so the stopped navigation
  // leaves it alone.
  EXPECT_EQ(h.Call([&] { return std::string(view.GetLocationURL()); }), fast);

  // A view that goes away ends its transfers too.
  Open(slow);
  ASSERT_TRUE(server.WaitFor([&] { return server.Count("/slow.html") == 3; }));
  h.Run([&] { view.DestroyWindow(); });
  EXPECT_TRUE(server.WaitFor([&] { return server.ClosedByClient("/slow.html") == 3; }));
}

TEST_F(WebViewTest, APageThatTimesOutShowsAnErrorPageInsideTheViewAndNoBox) {
  HttpServer::Answer stall;
  stall.mode = HttpServer::Answer::Stall;
  server.Serve("/stall.html", stall);
  const std::string url = server.Url("/stall.html");
  // Silence makes no difference to the events or to the error page, and neither setting may bring
  // up a message box.
  for (const bool silent : {false, true}) {
    SCOPED_TRACE(silent ? "silent" : "not silent");
    h.Run([&] {
      view.events.clear();
      view.SetSilent(silent);
      platform::web::FetchLimits limits;
      limits.timeoutMs = 300;
      view.SetFetchLimits(limits);
    });
    Open(url);
    ASSERT_TRUE(WaitEvent("complete"));
    // The error is reported before the view navigates, which gives the host its chance to cancel;
    // left alone, the view goes on to show its error page under the address that failed.
    EXPECT_EQ(Events(), (std::vector<std::string>{"before " + url, "error " + url + " 800C000B", "navigated " + url,
                                                  "complete " + url}));
    EXPECT_FALSE(AllWhite(RECT{0, 0, 200, 60})) << "the error page says what happened";
    EXPECT_TRUE(server.WaitFor([&] { return server.ClosedByClient("/stall.html") >= 1; }));
  }
  EXPECT_TRUE(h.Boxes().empty());

  // A host that takes the error itself keeps the page it had.
  h.Run([&] {
    // A blank page goes up first, so that the white area checked below proves that no error page
    // replaced it. The switch is set after Navigate and does not touch this page, which reports no
    // error.
    view.Navigate("about:blank");
    view.cancelError = true;
  });
  // The full address is awaited because the list still holds the complete event of the loop's last
  // round.
  ASSERT_TRUE(WaitEvent("complete about:blank"));
  h.Run([&] { view.events.clear(); });
  Open(url);
  ASSERT_TRUE(WaitEvent("error"));
  EXPECT_EQ(Events(), (std::vector<std::string>{"before " + url, "error " + url + " 800C000B"}));
  EXPECT_TRUE(AllWhite(RECT{0, 0, 200, 60}));
  EXPECT_FALSE(h.Call([&] { return view.GetBusy(); }));
}

TEST_F(WebViewTest, PagesOverTheSizeCapFailAndImagesOverItAreLeftOut) {
  // 12 bytes before the text and 14 after it make 5026, well over the cap of 2000 set below, while
  // the page with the image stays under it.
  const std::string big = "<html><body>" + std::string(5000, 'x') + "</body></html>";
  server.ServePage("/told.html", big);  // the length is announced: refused before the body
  HttpServer::Answer untold{200, "text/html", big};
  untold.sendLength = false;  // found out while the body comes
  server.Serve("/untold.html", untold);
  server.ServePage("/withimage.html", "<html><body style=\"margin:0\"><img src=\"/huge.png\" width=\"20\" height=\"20\""
                                      " style=\"display:block\"><div style=\"height:10px; background:#00ff00\"></div>"
                                      "</body></html>");
  // A single colour compresses to very little, so 4000 bytes are added to pass the cap for
  // certain. They come after the end of the picture, which stays whole: only the cap can keep it
  // from showing.
  server.Serve("/huge.png", HttpServer::Answer{200, "image/png", Png(400, 400, 0xFFFF0000) + std::string(4000, '\0')});
  h.Run([&] {
    platform::web::FetchLimits limits;
    limits.maxBytes = 2000;
    view.SetFetchLimits(limits);
  });
  for (const char* path : {"/told.html", "/untold.html"}) {
    SCOPED_TRACE(path);
    h.Run([&] { view.events.clear(); });
    const std::string url = server.Url(path);
    Open(url);
    ASSERT_TRUE(WaitEvent("complete"));
    // Both ways of finding the page too long end in the same code, so a host cannot tell them
    // apart.
    EXPECT_EQ(Events()[1], "error " + url + " 800C0008");
  }
  h.Run([&] { view.events.clear(); });
  const std::string url = server.Url("/withimage.html");
  Open(url);
  ASSERT_TRUE(WaitEvent("complete"));
  // An image that is left out raises no error event and does not hold up complete.
  EXPECT_EQ(Events(), (std::vector<std::string>{"before " + url, "navigated " + url, "complete " + url}));
  // The image keeps its 20 by 20 box but leaves it white, so the green bar still starts at row 20.
  EXPECT_EQ(Pixel(10, 10), RGB(255, 255, 255));
  EXPECT_EQ(Pixel(10, 25), RGB(0, 255, 0));
}

TEST_F(WebViewTest, PicturesOfTooManyPixelsShowNothingWhetherAddressedOrInAPage) {
  // Two kilobytes of black that decode to 64 MB, one row beyond what the view keeps.
  const std::string huge = ReadFixture("black-4096x4097.png");
  ASSERT_FALSE(huge.empty());
  server.Serve("/huge.png", HttpServer::Answer{200, "image/png", huge});
  server.Serve("/small.png", HttpServer::Answer{200, "image/png", Png(20, 20, 0xFFFF0000)});
  server.ServePage("/page.html", "<html><body style=\"margin:0\"><img src=\"/huge.png\" width=\"20\" height=\"20\""
                                 " style=\"display:block\"><div style=\"height:10px; background:#00ff00\"></div>"
                                 "</body></html>");
  // The small picture is the control: it shows that a picture opened by its own address is drawn
  // from the origin, without which the white pixel of the huge one would prove nothing.
  const struct {
    const char* path;
    COLORREF at10x10;
  } cases[] = {{"/small.png", RGB(255, 0, 0)}, {"/huge.png", RGB(255, 255, 255)}, {"/page.html", RGB(255, 255, 255)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    h.Run([&] { view.events.clear(); });
    const std::string url = server.Url(c.path);
    Open(url);
    ASSERT_TRUE(WaitEvent("complete"));
    EXPECT_EQ(Events(), (std::vector<std::string>{"before " + url, "navigated " + url, "complete " + url}));
    EXPECT_EQ(Pixel(10, 10), c.at10x10);
  }
  // Reads the page left by the last case, so "/page.html" must stay at the end of the list. The
  // bar at row 20 shows that the rest of the page was drawn.
  EXPECT_EQ(Pixel(10, 25), RGB(0, 255, 0));
}

TEST_F(WebViewTest, RedirectsAreFollowedWithinTheirLimitAndNeverToFiles) {
  server.Serve("/r1", HttpServer::Answer{302, "text/html", "", {"Location: /r2"}});
  server.Serve("/r2", HttpServer::Answer{302, "text/html", "", {"Location: /final.html"}});
  server.ServePage("/final.html", "<html><body style=\"background:#0000ff\"></body></html>");
  server.Serve("/tofile", HttpServer::Answer{302, "text/html", "", {"Location: file:///etc/hostname"}});
  // The chain from /r1 has two hops, so a limit of 2 just lets it through and a limit of 1 stops
  // it at /r2. The redirect to a file gets a limit of 5, so that only its target can be the reason
  // it fails.
  struct Case {
    const char* path;
    int maxRedirects;
    const char* error;  // "" when the page loads
  } cases[] = {{"/r1", 2, ""}, {"/r1", 1, "error"}, {"/tofile", 5, "error"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " within " + std::to_string(c.maxRedirects));
    h.Run([&] {
      view.events.clear();
      platform::web::FetchLimits limits;
      limits.maxRedirects = c.maxRedirects;
      view.SetFetchLimits(limits);
    });
    Open(server.Url(c.path));
    ASSERT_TRUE(WaitEvent("complete"));
    // An error page completes too, so the wait above ends either way; the second event,
    // "navigated" or "error", tells which it was.
    const bool failed = Events()[1].rfind("error", 0) == 0;
    EXPECT_EQ(failed, *c.error != 0);
    EXPECT_EQ(Pixel(100, 100) == RGB(0, 0, 255), !failed);
  }
}

TEST_F(WebViewTest, ScrollBarsAndTheBorderFollowTheHostFlagsOfEachPage) {
  server.ServePage("/tall.html",
                   "<html><body style=\"margin:0\"><div style=\"height:150px; background:#ff0000\"></div>"
                   "<div style=\"height:900px; background:#0000ff\"></div></body></html>");
  const std::string url = server.Url("/tall.html");
  Open(url);
  ASSERT_TRUE(WaitEvent("complete"));
  // The page is 150 + 900 = 1050 pixels high in a view of 200, so it needs the bar.
  EXPECT_TRUE(Style() & WS_VSCROLL);
  EXPECT_TRUE(h.Call([&] { return view.GetExStyle(); }) & WS_EX_CLIENTEDGE);
  EXPECT_EQ(Pixel(50, 100), RGB(255, 0, 0));
  h.Click(view, POINT{50, 50});  // the wheel goes to the focus
  h.Wheel(-1);
  EXPECT_GT(h.Call([&] { return view.GetScrollPos(SB_VERT); }), 0);
  // Row 120 was in the red part, which ends at 150; blue here means that one notch scrolled by at
  // least 30 pixels.
  EXPECT_EQ(Pixel(50, 120), RGB(0, 0, 255));

  // No scroll bars, no border and no scrolling from the next page on.
  h.Run([&] {
    view.hostFlags = DOCHOSTUIFLAG_SCROLL_NO | DOCHOSTUIFLAG_NO3DBORDER;
    view.events.clear();
  });
  // New flags alone change nothing: the view takes them up with the next page it opens.
  EXPECT_TRUE(Style() & WS_VSCROLL);
  Open(url);
  ASSERT_TRUE(WaitEvent("complete"));
  EXPECT_EQ(h.Call([&] { return view.GetHostFlags(); }), DOCHOSTUIFLAG_SCROLL_NO | DOCHOSTUIFLAG_NO3DBORDER);
  EXPECT_FALSE(Style() & (WS_VSCROLL | WS_HSCROLL));
  EXPECT_FALSE(h.Call([&] { return view.GetExStyle(); }) & WS_EX_CLIENTEDGE);
  EXPECT_EQ(Pixel(295, 100), RGB(255, 0, 0)) << "the page fills the whole view";
  // The click gives the view the focus, so the wheel does reach it; three notches would bring blue
  // to row 100 if the page still scrolled.
  h.Click(view, POINT{50, 50});
  h.Wheel(-3);
  EXPECT_EQ(Pixel(50, 100), RGB(255, 0, 0));
}

TEST_F(WebViewTest, TheContextMenuHookDecidesWhetherTheBrowserMenuShows) {
  // No page has been opened yet, so the hook is asked even by an empty view.
  h.Click(view, POINT{100, 100}, VK_RBUTTON);
  ASSERT_TRUE(FindTop(kMenuWindowClass, ""));
  // The first menu must be gone before the second click, or the last search would find it.
  h.Key(VK_ESCAPE);
  EXPECT_FALSE(FindTop(kMenuWindowClass, ""));
  h.Run([&] { view.menuOff = true; });
  h.Click(view, POINT{100, 100}, VK_RBUTTON);
  EXPECT_FALSE(FindTop(kMenuWindowClass, ""));
  // The hook was called both times; only its answer differed.
  EXPECT_EQ(Events(), (std::vector<std::string>{"menu", "menu"}));
}

TEST_F(WebViewTest, BlankCancelRefreshAndFragments) {
  server.ServePage("/page.html",
                   "<html><body style=\"margin:0\"><div style=\"height:400px; background:#ff0000\"></div>"
                   "<a name=\"end\"></a><div id=\"low\" style=\"height:400px; background:#00ff00\"></div>"
                   "</body></html>");
  const std::string url = server.Url("/page.html");
  h.Run([&] { view.cancel = true; });
  Open(url);
  // A refused navigation has no later event to wait for, so the test waits for the application to
  // come to rest.
  h.WaitIdle();
  EXPECT_EQ(Events(), (std::vector<std::string>{"before " + url}));
  EXPECT_TRUE(h.Call([&] { return view.GetLocationURL().IsEmpty(); }));
  // The refusal comes before anything is sent, so the server sees no request and the view has no
  // location.
  EXPECT_EQ(server.Count("/page.html"), 0);

  h.Run([&] {
    view.cancel = false;
    view.events.clear();
  });
  Open(url + "#low");
  ASSERT_TRUE(WaitEvent("complete"));
  // The element starts at row 400 and the page is 800 high, so a view of 200 can scroll it right
  // to the top; without the scroll this pixel would be red.
  EXPECT_EQ(Pixel(50, 50), RGB(0, 255, 0)) << "the fragment's element is at the top";
  Open(url + "#end");
  // The anchor lies at the same height as the element before it, so the pixel alone could not show
  // this navigation; the event with the new address does.
  ASSERT_TRUE(WaitEvent("complete " + url + "#end"));
  EXPECT_EQ(Pixel(50, 50), RGB(0, 255, 0));
  EXPECT_EQ(server.Count("/page.html"), 1) << "a place in the page shown is not fetched again";

  h.Run([&] {
    view.events.clear();
    view.Refresh();
  });
  ASSERT_TRUE(WaitEvent("complete"));
  // A refresh fetches the page again but reports only its completion, under the address with the
  // fragment; the before and navigated hooks are not called.
  EXPECT_EQ(Events(), (std::vector<std::string>{"complete " + url + "#end"}));
  EXPECT_EQ(server.Count("/page.html"), 2);

  Open("about:blank");
  ASSERT_TRUE(WaitEvent("complete about:blank"));
  EXPECT_TRUE(AllWhite(RECT{0, 0, 280, 180}));
  EXPECT_FALSE(Style() & WS_VSCROLL);

  // An address of script runs nothing; it is an address this view cannot open.
  h.Run([&] { view.events.clear(); });
  Open("javascript:document.write('x')");
  ASSERT_TRUE(WaitEvent("complete"));
  // The address is reported as it was given. The code differs from those of a failed or timed-out
  // transfer, since nothing was sent.
  EXPECT_EQ(Events()[1], "error javascript:document.write('x') 800C0002");
}

TEST_F(WebViewTest, FilePagesShowTheirImagesAndNetworkPagesCannotReachFiles) {
  testing_support::TempDir dir;
  const std::string jpeg = ReadFixture("orange.jpg");
  ASSERT_FALSE(jpeg.empty());
  dir.Write("site/pic/orange.jpg", jpeg);
  dir.Write("site/blue.bmp", Bmp(20, 10, RGB(0, 0, 255)));
  dir.Write("site/Page.html",
            "<html><body style=\"margin:0\"><img src=\"pic/orange.jpg\" width=\"16\" height=\"16\" "
            "style=\"display:block\"><img src=\"blue.bmp\" style=\"display:block\"></body></html>");
  const std::string path = platform::WindowsPath(dir.File("site/Page.html"));
  // A Windows path (any letter case) and a file URL name the same page.
  std::string lower = path;
  // Turns "Page.html" into "page.html", and any other P in the path with it, so the file is found
  // only if letter case is ignored.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return c == 'P' ? 'p' : c; });
  for (const std::string& address : {lower, "file://" + dir.File("site/Page.html")}) {
    SCOPED_TRACE(address);
    h.Run([&] { view.events.clear(); });
    Open(address);
    ASSERT_TRUE(WaitEvent("complete"));
    // The events carry the address as the caller wrote it, not the file URL it stands for.
    EXPECT_EQ(Events(), (std::vector<std::string>{"before " + address, "navigated " + address,
                                                  "complete " + address}));
    // The JPEG fills rows 0 to 16 and is compared loosely because the format is lossy; the bitmap
    // below it, rows 16 to 26, must match exactly.
    EXPECT_TRUE(Near(Pixel(8, 8), RGB(255, 128, 0), 8));
    EXPECT_EQ(Pixel(10, 20), RGB(0, 0, 255));
  }

  // A page of the network may name a file of this machine; it is neither shown nor opened.
  const std::string file = "file://" + dir.File("site/blue.bmp");
  server.ServePage("/net.html", "<html><body style=\"margin:0\"><img src=\"" + file +
                                    "\" width=\"20\" height=\"10\" style=\"display:block\"><a href=\"" + file +
                                    "\" style=\"display:block; height:20px\">file</a></body></html>");
  h.Run([&] { view.events.clear(); });
  Open(server.Url("/net.html"));
  ASSERT_TRUE(WaitEvent("complete"));
  EXPECT_TRUE(AllWhite(RECT{0, 0, 20, 10}));
  h.Run([&] { view.events.clear(); });
  // The link is at rows 10 to 30, below the image's empty box. Its click is dropped before the
  // navigation starts, so not even a before event is recorded.
  h.Click(view, POINT{5, 20});
  h.WaitIdle();
  EXPECT_TRUE(Events().empty());
}

}  // namespace
