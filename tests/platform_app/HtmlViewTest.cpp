// The web view: navigation events and their order, cancel and stop, the host flags and
// the context-menu hook, and the plain panel it draws.

#include "AppFixture.h"

namespace {

using apptest::AppTest;

// A view whose hooks the tests choose, recording the events it gets.
class TestView : public CHtmlView {
 public:
  std::vector<std::string> events;
  bool cancel = false;
  bool menuOff = false;
  DWORD hostFlags = 0;  // 0: the browser's own

  void OnBeforeNavigate2(LPCTSTR url, DWORD, LPCTSTR, CByteArray&, LPCTSTR, BOOL* cancelled) override {
    events.push_back(std::string("before ") + url);
    if (cancel) *cancelled = TRUE;
  }
  void OnNavigateComplete2(LPCTSTR url) override { events.push_back(std::string("navigated ") + url); }
  void OnDocumentComplete(LPCTSTR url) override { events.push_back(std::string("complete ") + url); }
  HRESULT OnShowContextMenu(DWORD id, LPPOINT point, LPUNKNOWN target, LPDISPATCH object) override {
    events.push_back("menu");
    return menuOff ? S_OK : CHtmlView::OnShowContextMenu(id, point, target, object);
  }
  HRESULT OnGetHostInfo(DOCHOSTUIINFO* info) override {
    if (!hostFlags) return CHtmlView::OnGetHostInfo(info);
    info->dwFlags = hostFlags;
    return S_OK;
  }
};

class HtmlViewTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    h.Run([&] {
      host.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr);
      view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 10, 310, 210), &host, 0xE900);
    });
  }
  void TearDown() override {
    h.Run([&] { host.DestroyWindow(); });
    AppTest::TearDown();
  }
  std::vector<std::string> Events() {
    h.WaitIdle();
    return h.Call([&] { return view.events; });
  }
  // Whether the panel shows anything but white in the text area (the address).
  bool ShowsText() {
    for (int y = 8; y < 30; ++y)
      for (int x = 8; x < 120; ++x)
        if (h.WindowPixel(view, x, y) != RGB(255, 255, 255)) return true;
    return false;
  }

  CWnd host;
  TestView view;
};

TEST_F(HtmlViewTest, NavigationAsksFirstAndCompletesLater) {
  h.Run([&] {
    view.Navigate("http://hall.example/ad.html");
    // Not yet complete while the caller still runs.
    EXPECT_EQ(view.events.size(), 1u);
    EXPECT_TRUE(view.GetBusy());
  });
  EXPECT_EQ(Events(),
            (std::vector<std::string>{"before http://hall.example/ad.html", "navigated http://hall.example/ad.html",
                                      "complete http://hall.example/ad.html"}));
  EXPECT_EQ(h.Call([&] { return std::string(view.GetLocationURL()); }), "http://hall.example/ad.html");
  EXPECT_FALSE(view.GetBusy());
  EXPECT_TRUE(ShowsText());
  h.Run([&] { view.Navigate("about:blank"); });
  h.WaitIdle();
  EXPECT_FALSE(ShowsText());  // a blank page is blank
  h.Run([&] { view.Refresh(); });
  EXPECT_EQ(Events().back(), "complete about:blank");
}

TEST_F(HtmlViewTest, CancelAndStopLeaveThePageAsItWas) {
  h.Run([&] {
    view.cancel = true;
    view.Navigate("http://a/");
  });
  EXPECT_EQ(Events(), (std::vector<std::string>{"before http://a/"}));
  EXPECT_TRUE(h.Call([&] { return view.GetLocationURL().IsEmpty(); }));
  h.Run([&] {
    view.cancel = false;
    view.Navigate("http://b/");
    view.Stop();
  });
  EXPECT_EQ(Events().size(), 2u);
  EXPECT_TRUE(h.Call([&] { return view.GetLocationURL().IsEmpty(); }));
  // Silent mode is the view's state only.
  h.Run([&] { view.SetSilent(TRUE); });
  EXPECT_TRUE(view.GetSilent());
}

TEST_F(HtmlViewTest, HostFlagsDecideBorderAndScrollBarOfTheNextPage) {
  const COLORREF strip = GetSysColor(COLOR_SCROLLBAR);
  h.Run([&] { view.Navigate("about:blank"); });
  h.WaitIdle();
  EXPECT_EQ(h.WindowPixel(view, 290, 100), strip);
  EXPECT_NE(h.WindowPixel(view, 0, 100), RGB(255, 255, 255));  // the sunken border
  // The hook's flags count from the next page on.
  h.Run([&] { view.hostFlags = DOCHOSTUIFLAG_SCROLL_NO | DOCHOSTUIFLAG_NO3DBORDER; });
  EXPECT_EQ(h.WindowPixel(view, 290, 100), strip);
  h.Run([&] { view.Navigate("about:blank"); });
  h.WaitIdle();
  EXPECT_EQ(view.GetHostFlags(), DOCHOSTUIFLAG_SCROLL_NO | DOCHOSTUIFLAG_NO3DBORDER);
  EXPECT_EQ(h.WindowPixel(view, 290, 100), RGB(255, 255, 255));
  EXPECT_EQ(h.WindowPixel(view, 0, 100), RGB(255, 255, 255));
}

TEST_F(HtmlViewTest, TheContextMenuHookDecidesWhetherTheBrowserMenuShows) {
  h.Click(view, POINT{100, 100}, VK_RBUTTON);
  HWND menu = FindTop(kMenuWindowClass, "");
  ASSERT_TRUE(menu);
  h.Key(VK_ESCAPE);
  EXPECT_FALSE(FindTop(kMenuWindowClass, ""));
  h.Run([&] { view.menuOff = true; });
  h.Click(view, POINT{100, 100}, VK_RBUTTON);
  EXPECT_FALSE(FindTop(kMenuWindowClass, ""));
  EXPECT_EQ(Events(), (std::vector<std::string>{"menu", "menu"}));
}

}  // namespace
