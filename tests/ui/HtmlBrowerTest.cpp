// The toolkit's web view: navigation switched off remembers addresses and switching it
// on opens them, placement from a UI script entry, and the switches for scroll bars and
// the context menu.

#include <memory>

#include "base/String.h"
#include "framework/TypeFile.h"
#include "framework/VFTextReader.h"
#include "framework/VFTypeManager.h"
#include "framework/VFVarBase.h"
#include "platform/kernel/Path.h"
#include "platform_app/AppFixture.h"
#include "support/Eventually.h"
#include "support/TempDir.h"
#include "ui/controls/HtmlBrower.h"

namespace {

using apptest::AppTest;

// Checks a web view inside a plain host window by recording its navigation events and reading back
// its placement, styles and flags. SetUp defines the script type, then creates the host and an
// empty view in it; Entry turns script text into the variable that Load places the view from.
// Pages load asynchronously, so tests wait for a number of complete events before they look at the
// result. The view is used through h.Run and h.Call, and what they return are copies.
class TestBrower : public CHtmlBrower {
 public:
  std::vector<std::string> events;

  // Notes the address and leaves the decision about cancel to the base class.
  void OnBeforeNavigate2(LPCTSTR url, DWORD flags, LPCTSTR frame, CByteArray& post, LPCTSTR headers,
                         BOOL* cancel) override {
    events.push_back(std::string("before ") + url);
    CHtmlBrower::OnBeforeNavigate2(url, flags, frame, post, headers, cancel);
  }
  void OnDocumentComplete(LPCTSTR url) override {
    events.push_back(std::string("complete ") + url);
    CHtmlBrower::OnDocumentComplete(url);
  }
};

struct VarDeleter {
  void operator()(VField::VFVarBase* variable) const { delete variable; }
};

class HtmlBrowerTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // Type definitions are shared state, so they are cleared before and after each test. The class
    // must be compiled before Entry can read an entry of type CHtmlBrower.
    VField::ResetTypeSystem();
    VField::CompileTypeDefinition(
        MTS::_String("class CHtmlBrower { VFVector2iType Pos; VFVector2iType Size; VFStringType CaptionText; };"));
    h.Run([&] {
      host.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr);
      // As its users make it: an empty rectangle, placed later by its script entry.
      view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &host, 0xE900);
    });
  }
  void TearDown() override {
    // Destroying the host also destroys the view's window, its child, while both objects live on
    // as members of the fixture.
    h.Run([&] { host.DestroyWindow(); });
    VField::ResetTypeSystem();
    AppTest::TearDown();
  }

  // A point or size member of a script entry, as the data language writes it.
  static std::string Pair(const char* name, int x, int y) {
    return std::string("\t") + name + " = \n\t{\n\t\tx = " + std::to_string(x) + "\n\t\ty = " + std::to_string(y) +
           "\n\t}\n";
  }
  // A script entry of the view's type.
  static std::unique_ptr<VField::VFVarBase, VarDeleter> Entry(const std::string& members) {
    // The caller owns the entry and hands Load a bare pointer, so it must stay alive at least
    // during that call.
    std::unique_ptr<VField::VFVarBase, VarDeleter> entry(new VField::VFVarBase());
    const std::string text = "窗口 = [CHtmlBrower]\n{\n" + members + "}\n";
    VField::VFTextReader reader(MTS::_String(text.c_str(), static_cast<int>(text.size())), "\n");
    EXPECT_TRUE(entry->ReadText(reader, nullptr, false));
    return entry;
  }
  // Converts from screen to host coordinates, because Pos in the script counts from the host's
  // corner.
  CRect Placement() {
    return h.Call([&] {
      CRect r;
      view.GetWindowRect(&r);
      host.ScreenToClient(&r);
      return r;
    });
  }
  std::vector<std::string> Events() {
    return h.Call([&] { return view.events; });
  }
  // Counts from the start of the test, not from the call: after one finished page, a second one is
  // awaited with 2. The rfind at position 0 tests for a prefix and adds 0 or 1.
  bool WaitComplete(size_t count) {
    return testing_support::Eventually([&] {
      size_t n = 0;
      for (const std::string& e : Events()) n += e.rfind("complete", 0) == 0;
      return n >= count;
    });
  }

  CWnd host;
  TestBrower view;
};

TEST_F(HtmlBrowerTest, AnAddressOpenedWhileNavigationIsOffWaitsForNavigationToBeOn) {
  h.Run([&] {
    // SetActive answers with the state now in force, not the previous one: switching off gives
    // false although the view was on.
    EXPECT_TRUE(view.SetActive(true));  // no change
    EXPECT_FALSE(view.SetActive(false));
    view.OpenURL("about:blank");
  });
  // Gives a wrongly started navigation time to show up before the list is found empty.
  h.WaitIdle();
  EXPECT_TRUE(Events().empty());
  EXPECT_EQ(h.Call([&] { return std::string(view.GetURL()); }), "about:blank");
  h.Run([&] { EXPECT_TRUE(view.SetActive(true)); });
  ASSERT_TRUE(WaitComplete(1));
  // Exactly one pair of events: the remembered address was opened once.
  EXPECT_EQ(Events(), (std::vector<std::string>{"before about:blank", "complete about:blank"}));
  // Off forgets the address, so on again opens nothing.
  h.Run([&] {
    view.SetActive(false);
    view.SetActive(true);
  });
  h.WaitIdle();
  EXPECT_EQ(Events().size(), 2u);
  EXPECT_TRUE(h.Call([&] { return view.GetURL().IsEmpty(); }));

  // Without a window an address is still remembered, and nothing opens.
  h.Run([&] {
    TestBrower detached;
    detached.SetActive(false);
    detached.OpenURL("about:blank");
    EXPECT_TRUE(detached.SetActive(true));
    EXPECT_EQ(std::string(detached.GetURL()), "about:blank");
    EXPECT_TRUE(detached.events.empty());
  });
}

TEST_F(HtmlBrowerTest, TheEntryPlacesTheViewOnlyWhenBothSizesAreAboveZero) {
  struct Case {
    std::string members;
    RECT placed;
  } cases[] = {
      {Pair("Pos", 20, 30) + Pair("Size", 0, 100), RECT{0, 0, 0, 0}},
      {Pair("Pos", 20, 30) + Pair("Size", 200, 0), RECT{0, 0, 0, 0}},
      {Pair("Pos", 20, 30) + Pair("Size", 200, 100) + "\tCaptionText = \"广告\"\n", RECT{20, 30, 220, 130}},
      {Pair("Pos", 5, 6), RECT{20, 30, 220, 130}},  // no size: stays where it was
  };
  // The cases share one view and build on each other. The first two leave the empty rectangle from
  // SetUp; the third places it at 20 + 200 = 220 and 30 + 100 = 130; the fourth, without a size,
  // must find that rectangle unchanged. Load reports success even when it places nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.members);
    auto entry = Entry(c.members);
    EXPECT_TRUE(h.Call([&] { return view.Load(host, entry.get(), nullptr); }));
    const CRect placed = Placement();
    EXPECT_TRUE(placed == c.placed) << placed.left << "," << placed.top << " " << placed.right << "," << placed.bottom;
  }
  // A null entry is accepted too.
  EXPECT_TRUE(h.Call([&] { return view.Load(host, nullptr, nullptr); }));
}

TEST_F(HtmlBrowerTest, SwitchedOffThePageHasNoScrollBarsAndARightClickNoMenu) {
  testing_support::TempDir dir;
  // At 2000 pixels the page is far taller than the 200 pixel view, so a vertical scroll bar is
  // needed unless it is switched off.
  dir.Write("tall.html", "<html><body><div style=\"height:2000px\"></div></body></html>");
  const std::string page = platform::WindowsPath(dir.File("tall.html"));
  auto entry = Entry(Pair("Pos", 10, 10) + Pair("Size", 300, 200));
  h.Run([&] { view.Load(host, entry.get(), nullptr); });
  h.Run([&] { view.OpenURL(page.c_str()); });
  ASSERT_TRUE(WaitComplete(1));
  h.WaitIdle();
  EXPECT_TRUE(h.Call([&] { return view.GetStyle(); }) & WS_VSCROLL);
  h.Click(view, POINT{100, 100}, VK_RBUTTON);
  EXPECT_TRUE(FindTop(kMenuWindowClass, ""));
  // Closes the menu; left open, it would be found by the last search below, which expects none.
  h.Key(VK_ESCAPE);

  h.Run([&] {
    // Both switches are set before the page is opened again, so the second load runs under them.
    view.SetShowScrollBars(false);
    view.SetShowContextMenu(false);
    view.Stop();
    view.OpenURL(page.c_str());
  });
  ASSERT_TRUE(WaitComplete(2));
  h.WaitIdle();
  // Compares the whole value, so no other host flag may be set.
  EXPECT_EQ(h.Call([&] { return view.GetHostFlags(); }), DOCHOSTUIFLAG_SCROLL_NO);
  EXPECT_FALSE(h.Call([&] { return view.GetStyle(); }) & (WS_VSCROLL | WS_HSCROLL));
  h.Click(view, POINT{100, 100}, VK_RBUTTON);
  EXPECT_FALSE(FindTop(kMenuWindowClass, ""));
  // Nothing is erased behind the page.
  EXPECT_EQ(h.Call([&] { return view.SendMessage(WM_ERASEBKGND, 0, 0); }), TRUE);
}

}  // namespace
