// Windowless controls and their manager: creation by class name from a script, the
// registry, hit tests and clicks that reach the host as WM_UICOMMAND, the routing of
// hover and press, searches, the typed lookup of named children, the references that
// clear themselves, and controls destroyed while their own click is handled.

#include <gtest/gtest.h>

#include <memory>

#include "UiTest.h"
#include "ui/controls/UIBtn.h"
#include "ui/controls/UIStatic.h"
#include "ui/core/FindControl.h"
#include "ui/core/UIRef.h"

namespace uitest {
namespace {

// A control family member of the test's own: counts its destructions.
int g_destroyed = 0;
class CountedWnd : public CUIWnd {
 public:
  ~CountedWnd() override { ++g_destroyed; }
  MTS::_String GetClassName() const override { return MTS::_String("CountedWnd"); }
};

// A panel at (10, 10) holding three children: an identified button, a container without
// identifier that holds an identified static, and a static whose clicks its parent reports.
const char kPanel[] =
    "面板 = [CUIWnd]\n{\n"
    "\tName = \"面板\"\n\tPos = \n\t{\n\t\tx = 10\n\t\ty = 10\n\t}\n\tSize = \n\t{\n\t\tx = 300\n\t\ty = 200\n\t}\n"
    "\tCtrlID = 20\n"
    "\tSubList = \n\t{\n\t\tCount = 4\n\t\tObjectType = VFNullType\n\t\tEnumName = \"\"\n"
    "\t\t按钮 = [CUIBtn]\n\t\t{\n\t\t\tName = \"Button\"\n\t\t\tPos = \n\t\t\t{\n\t\t\t\tx = 10\n\t\t\t\ty = 10\n\t\t\t}\n"
    "\t\t\tSize = \n\t\t\t{\n\t\t\t\tx = 80\n\t\t\t\ty = 30\n\t\t\t}\n\t\t\tCtrlID = 0\n\t\t}\n"
    "\t\t容器 = [cuiwnd]\n\t\t{\n\t\t\tName = \"容器\"\n\t\t\tPos = \n\t\t\t{\n\t\t\t\tx = 100\n\t\t\t\ty = 10\n\t\t\t}\n"
    "\t\t\tSize = \n\t\t\t{\n\t\t\t\tx = 100\n\t\t\t\ty = 100\n\t\t\t}\n"
    "\t\t\tSubList = \n\t\t\t{\n\t\t\t\tCount = 1\n\t\t\t\tObjectType = VFNullType\n\t\t\t\tEnumName = \"\"\n"
    "\t\t\t\t深处 = [cuistatic]\n\t\t\t\t{\n\t\t\t\t\tName = \"button\"\n\t\t\t\t\tSize = \n\t\t\t\t\t{\n\t\t\t\t\t\tx = 50\n\t\t\t\t\t\ty = 50\n\t\t\t\t\t}\n"
    "\t\t\t\t\tCtrlID = 5\n\t\t\t\t}\n\t\t\t}\n\t\t}\n"
    "\t\t未知 = [VFIntType] 3\n"
    "\t\t反射 = [CUIStatic]\n\t\t{\n\t\t\tPos = \n\t\t\t{\n\t\t\t\tx = 10\n\t\t\t\ty = 100\n\t\t\t}\n"
    "\t\t\tSize = \n\t\t\t{\n\t\t\t\tx = 60\n\t\t\t\ty = 30\n\t\t\t}\n\t\t\tCtrlID = 3\n\t\t\tReflect = True\n\t\t}\n"
    "\t}\n}\n";

class ControlTree : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    host = h.Call([] { return new Host(400, 300); });
    panel = Make(*host, kPanel);
    ASSERT_NE(panel, nullptr);
    h.WaitIdle();
  }
  void TearDown() override {
    h.Run([&] { delete host; });
    UiTest::TearDown();
  }
  // Client points of the host.
  void Click(int x, int y) { h.Click(host->hwnd(), POINT{x, y}); }

  Host* host = nullptr;
  CUIWnd* panel = nullptr;
};

TEST_F(ControlTree, AScriptBuildsTheTreeByClassNameWithoutRegardToCase) {
  ASSERT_EQ(panel->GetChildList().GetCount(), 3u) << "the element of an unregistered class is skipped";
  CUIWnd* deep = panel->FindByCtrlID(5 + 4);
  ASSERT_NE(deep, nullptr);
  EXPECT_EQ(deep->GetClassName(), "CUIStatic");
  EXPECT_EQ(panel->FindByName(MTS::_String("容器"))->GetClassName(), "CUIWnd");
  EXPECT_EQ(panel->GetCtrlID(), 24);
  EXPECT_EQ(panel->GetName(), "面板");
  const RECT abs = deep->GetAbsRect();
  EXPECT_EQ(abs.left, 110);
  EXPECT_EQ(abs.top, 20);
  EXPECT_EQ(abs.right, 160);
  bool logged = false;
  for (const std::string& line : LogLines()) logged = logged || line.find("VFIntType") != std::string::npos;
  EXPECT_TRUE(logged) << "the skipped element is named in the log";
  // A control made in code keeps its identifier as given.
  CUIWnd* made = h.Call([&] {
    const ui::ScriptNode node = Script("七 = [CUIBtn]\n{\n\tCtrlID = 1\n}\n");
    return host->mgr().CreateFromNode(host->hwnd(), node.Var(), node.Base(), 7);
  });
  EXPECT_EQ(made->GetCtrlID(), 7);
}

TEST_F(ControlTree, TheRegistryHoldsEachClassOnceAndDestroysWholeSubtrees) {
  const std::size_t before = CUIMgr::Registry().Size();
  EXPECT_GE(before, 11u);
  { CUIMgr second; }
  EXPECT_EQ(CUIMgr::Registry().Size(), before) << "a second manager registers nothing again";
  EXPECT_TRUE(CUIMgr::Registry().IsRegistered(MTS::_String("cuiprogress")));
  CUIMgr::Registry().Register<CountedWnd>(MTS::_String("CountedWnd"));
  g_destroyed = 0;
  h.Run([&] {
    CUIWnd* outer = host->mgr().CreateByClassName(MTS::_String("countedwnd"));
    CUIWnd* inner = host->mgr().CreateByClassName(MTS::_String("CountedWnd"));
    ASSERT_TRUE(outer && inner);
    outer->AddChild(inner);
    host->mgr().AddControl(outer);
    host->mgr().DestroyControl(outer);
  });
  EXPECT_EQ(g_destroyed, 2);
  EXPECT_EQ(host->mgr().GetRoot()->GetChildList().GetCount(), 1u) << "the destroyed control left its parent's list";
}

TEST_F(ControlTree, ClicksReachTheHostWithTheScriptIdentifierPlusFour) {
  Click(10 + 10 + 5, 10 + 10 + 5);  // the button, script CtrlID 0
  Click(10 + 100 + 5, 10 + 10 + 5);  // the static inside the container without identifier
  Click(10 + 10 + 5, 10 + 100 + 5);  // the static with Reflect: its parent reports it
  ASSERT_EQ(host->commands.size(), 3u);
  EXPECT_EQ(host->commands[0].id, 4);
  EXPECT_EQ(host->commands[0].source, panel->FindByName(MTS::_String("Button")));
  EXPECT_EQ(host->commands[1].id, 9);
  EXPECT_EQ(host->commands[2].id, 24);
  EXPECT_EQ(host->commands[2].source->GetRect().top, 100) << "lParam is the clicked control";
  // Reflect on every ancestor up to the root: the root's -1 is reported.
  h.Run([&] { panel->SetReflect(true); });
  Click(10 + 10 + 30, 10 + 100 + 20);  // away from the last click: not a double click
  ASSERT_EQ(host->commands.size(), 4u);
  EXPECT_EQ(host->commands[3].id, -1);
}

TEST_F(ControlTree, HitTestsFollowListOrderVisibilityAndIdentifiers) {
  h.Run([&] {
    CUIWnd* hit = nullptr;
    CUIWnd* root = host->mgr().GetRoot();
    EXPECT_TRUE(root->HitTest(10 + 100 + 5, 10 + 10 + 5, &hit));
    EXPECT_EQ(hit->GetCtrlID(), 9) << "a container without identifier passes the mouse to its children";
    hit = nullptr;
    EXPECT_TRUE(root->HitTest(10 + 100 + 60, 10 + 10 + 60, &hit));
    EXPECT_EQ(hit, panel) << "and is itself no target";
    // The right and bottom edges lie outside.
    EXPECT_FALSE(panel->FindByName(MTS::_String("Button"))->HitTest(90, 20, &hit));
    EXPECT_FALSE(panel->FindByName(MTS::_String("Button"))->HitTest(20, 40, &hit));
    // An overlapping later child loses to the earlier one.
    CUIWnd* later = host->mgr().CreateByClassName(MTS::_String("CUIBtn"));
    later->Create(host->hwnd(), 99, nullptr, 10, 10, 80, 30);
    panel->AddChild(later);
    EXPECT_TRUE(root->HitTest(25, 25, &hit));
    EXPECT_EQ(hit->GetCtrlID(), 4);
    // A hidden or disabled container hides its subtree.
    CUIWnd* box = panel->FindByName(MTS::_String("容器"));
    box->SetVisibleFlag(false);
    hit = nullptr;
    EXPECT_TRUE(root->HitTest(10 + 100 + 5, 10 + 10 + 5, &hit));
    EXPECT_EQ(hit, panel);
    box->SetVisibleFlag(true);
    box->SetEnableFlag(false);
    EXPECT_TRUE(root->HitTest(10 + 100 + 5, 10 + 10 + 5, &hit));
    EXPECT_EQ(hit, panel);
  });
}

TEST_F(ControlTree, APressDraggedOffTheButtonIsNoClickAndTheManagerForgetsIt) {
  auto* button = static_cast<CUIBtn*>(panel->FindByName(MTS::_String("Button")));
  h.MoveTo(host->hwnd(), POINT{25, 25});
  EXPECT_EQ(h.Call([&] { return host->mgr().GetHovered(); }), button);
  h.Press();
  EXPECT_EQ(button->GetState(), ui::kPressed);
  h.MoveTo(host->hwnd(), POINT{250, 250});
  h.Release();
  EXPECT_TRUE(host->commands.empty());
  EXPECT_EQ(button->GetState(), ui::kNormal);
  EXPECT_EQ(h.Call([&] { return host->mgr().GetPressed(); }), nullptr);
  // A press on empty space forgets the hovered control without a leave; the next move
  // over it enters it again.
  h.MoveTo(host->hwnd(), POINT{25, 25});
  h.Run([&] { host->mgr().OnLButtonDown(0, 390, 290); });
  EXPECT_EQ(h.Call([&] { return host->mgr().GetHovered(); }), nullptr);
  EXPECT_EQ(button->GetState(), ui::kHover);
  h.MoveTo(host->hwnd(), POINT{26, 25});
  EXPECT_EQ(h.Call([&] { return host->mgr().GetHovered(); }), button);
  // The button is the one control that takes the manager's focus.
  Click(25, 25);
  EXPECT_EQ(h.Call([&] { return host->mgr().GetFocus(); }), button);
  EXPECT_TRUE(button->IsFocused());
}

TEST_F(ControlTree, NamesAreFoundWithoutRegardToCaseDirectChildrenFirst) {
  CUIWnd* found = h.Call([&] { return panel->FindByName(MTS::_String("BUTTON")); });
  EXPECT_EQ(found, panel->GetChildList().GetAt(0)) << "the direct child wins over the deeper \"button\"";
  EXPECT_EQ(h.Call([&] { return panel->FindByCtrlID(-1); }), nullptr);
  EXPECT_EQ(h.Call([&] { return panel->FindByName(MTS::_String("没有")); }), nullptr);
}

TEST_F(ControlTree, TheTypedLookupGivesOnlyItsClassAndNamesAMissingOrMistypedPieceOnce) {
  h.Run([&] {
    EXPECT_EQ(ui::FindControl<CUIBtn>(panel, "Button", "面板"), panel->GetChildList().GetAt(0));
    // A derived class serves a lookup of its base: the deep "button" is a CUIStatic.
    EXPECT_NE(ui::FindControl<CUIWnd>(panel, "容器", "面板"), nullptr);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(ui::FindControl<CUIStatic>(panel, "容器", "面板"), nullptr);
      EXPECT_EQ(ui::FindControl<CUIStatic>(panel, "没有", "面板"), nullptr);
    }
    EXPECT_EQ(ui::FindControl<CUIStatic>(nullptr, "没有", "别处"), nullptr);
  });
  std::vector<std::string> lines;
  for (const std::string& line : LogLines())
    if (line.find("不用它的功能") != std::string::npos) lines.push_back(line);
  ASSERT_EQ(lines.size(), 3u) << "one line per place and name, however often it is looked up";
  EXPECT_NE(lines[0].find("容器"), std::string::npos);
  EXPECT_NE(lines[0].find("CUIWnd"), std::string::npos) << "the class the script made";
  EXPECT_NE(lines[0].find("CUIStatic"), std::string::npos) << "the class that was wanted";
  EXPECT_NE(lines[1].find("没有"), std::string::npos);
  EXPECT_NE(lines[2].find("别处"), std::string::npos);
}

TEST_F(ControlTree, ReferencesClearThemselvesWhenTheirControlOrItsManagerGoes) {
  h.Run([&] {
    ui::UIRef<CUIWnd> container = panel->FindByName(MTS::_String("容器"));
    ui::UIRef<CUIStatic> deep = dynamic_cast<CUIStatic*>(container->FindByName(MTS::_String("button")));
    ui::UIRef<CUIStatic> copy = deep;
    ui::UIRef<CUIBtn> button = dynamic_cast<CUIBtn*>(panel->FindByName(MTS::_String("Button")));
    ASSERT_TRUE(container && deep && copy && button);
    {
      ui::UIRef<CUIBtn> gone = button.Get();  // one that goes first lets go of its control
    }
    host->mgr().DestroyControl(container);
    EXPECT_FALSE(container);
    EXPECT_FALSE(deep) << "a control destroyed with its parent's subtree";
    EXPECT_FALSE(copy);
    EXPECT_EQ(button.Get(), panel->GetChildList().GetAt(0));
    // Pointed elsewhere, the reference follows its new control only.
    copy = dynamic_cast<CUIStatic*>(panel->GetChildList().GetAt(1));
    ASSERT_TRUE(copy);
    host->mgr().DestroyControl(button);
    EXPECT_FALSE(button);
    EXPECT_TRUE(copy);
    host->mgr().OnDestroy();
    EXPECT_FALSE(copy) << "the window's tree went";
  });
}

TEST_F(ControlTree, InitSizesTheRootFromTheClientAreaAndKeepsItAfterwards) {
  h.Run([&] {
    CUIWnd* root = host->mgr().GetRoot();
    EXPECT_EQ(root->GetWidth(), 400);
    EXPECT_EQ(root->GetHeight(), 300);
    host->mgr().Init(host->hwnd(), 120, 80);
    EXPECT_EQ(host->mgr().GetRoot(), root);
    EXPECT_EQ(root->GetWidth(), 120);
  });
}

TEST_F(ControlTree, AControlDestroyedByItsOwnClickGoesAfterTheDispatch) {
  // The host's command destroys the clicked button (a page closing itself).
  auto* button = panel->FindByName(MTS::_String("Button"));
  h.Run([&] {
    SetWindowLongPtrA(host->hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND hwnd, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (m == WM_UICOMMAND) {
        auto* self = reinterpret_cast<Host*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        self->mgr().DestroyControl(reinterpret_cast<CUIWnd*>(l));
        self->commands.push_back(Command{static_cast<int>(w), nullptr});
        return 0;
      }
      if (m == WM_LBUTTONDOWN || m == WM_LBUTTONUP || m == WM_MOUSEMOVE) {
        auto* self = reinterpret_cast<Host*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        const int x = GET_X_LPARAM(l), y = GET_Y_LPARAM(l);
        if (m == WM_LBUTTONDOWN) self->mgr().OnLButtonDown(0, x, y);
        if (m == WM_LBUTTONUP) self->mgr().OnLButtonUp(0, x, y);
        if (m == WM_MOUSEMOVE) self->mgr().OnMouseMove(0, x, y);
        return 0;
      }
      return DefWindowProcA(hwnd, m, w, l);
    }));
  });
  Click(25, 25);
  ASSERT_EQ(host->commands.size(), 1u);
  EXPECT_EQ(h.Call([&] { return panel->FindByCtrlID(4); }), nullptr);
  EXPECT_EQ(panel->GetChildList().GetCount(), 2u);
  EXPECT_NE(button, nullptr);
  EXPECT_EQ(h.Call([&] { return host->mgr().GetHovered(); }), nullptr);
}

TEST_F(ControlTree, AReferenceClearsAtOnceWhenItsControlIsDestroyedDuringItsClick) {
  static ui::UIRef<CUIWnd> held;
  static bool clearedInHandler = false;
  h.Run([&] {
    held = panel->FindByName(MTS::_String("Button"));
    SetWindowLongPtrA(host->hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND hwnd, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      auto* self = reinterpret_cast<Host*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
      if (m == WM_UICOMMAND) {
        self->mgr().DestroyControl(reinterpret_cast<CUIWnd*>(l));
        clearedInHandler = !held;
        return 0;
      }
      const int x = GET_X_LPARAM(l), y = GET_Y_LPARAM(l);
      if (m == WM_LBUTTONDOWN) self->mgr().OnLButtonDown(0, x, y);
      if (m == WM_LBUTTONUP) self->mgr().OnLButtonUp(0, x, y);
      if (m == WM_MOUSEMOVE) self->mgr().OnMouseMove(0, x, y);
      return DefWindowProcA(hwnd, m, w, l);
    }));
  });
  Click(25, 25);
  EXPECT_TRUE(clearedInHandler) << "cleared while the control still waits for the dispatch's end";
  EXPECT_FALSE(h.Call([&] { return static_cast<bool>(held); }));
}

}  // namespace
}  // namespace uitest
