// The updater list and the animated controls: registration rules of the list, the progress
// bar's and the scrolling text's movement, the page strip, frames drawn from the tick
// thread while the UI thread paints the same controls, and the first frame before the
// window's first paint.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "UiTest.h"
#include "ui/controls/UIMoveText.h"
#include "ui/controls/UIPage.h"
#include "ui/controls/UIProgress.h"
#include "ui/res/ResMgr.h"

namespace uitest {
namespace {

// An updater that answers from a script of answers and records its calls.
struct Scripted : IUpdater {
  std::vector<bool> answers;
  int calls = 0;
  std::function<void()> during;
  bool Update(float) override {
    if (during) during();
    const bool answer = calls < static_cast<int>(answers.size()) ? answers[static_cast<std::size_t>(calls)] : true;
    ++calls;
    return answer;
  }
};

TEST(UpdaterList, RegistrationsAndRemovalsTakeEffectAsTheListPromises) {
  CUpdateManager list;
  Scripted a, b, c;
  list.AddUpdater(&a);
  list.AddUpdater(&a);
  list.Tick(1);
  EXPECT_EQ(a.calls, 1) << "registered twice, called once";
  // False at the third call: no fourth.
  b.answers = {true, true, false};
  list.AddUpdater(&b);
  for (int i = 0; i < 4; ++i) list.Tick(2 + i);
  EXPECT_EQ(b.calls, 3);
  // Removed and registered again before the next pass: still registered.
  list.RemoveUpdater(&a);
  list.AddUpdater(&a);
  const int before = a.calls;
  list.Tick(10);
  EXPECT_EQ(a.calls, before + 1);
  // Removed and deleted between two passes: the next pass only compares the pointer.
  {
    auto gone = std::make_unique<Scripted>();
    list.AddUpdater(gone.get());
    list.Tick(11);
    list.RemoveUpdater(gone.get());
  }
  list.Tick(12);
  EXPECT_FALSE(list.IsRegistered(&b));
  // The first of three unregisters the second during its update: the second still runs
  // in that pass, not in the next.
  CUpdateManager three;
  Scripted first, second, third;
  first.during = [&] { three.RemoveUpdater(&second); };
  three.AddUpdater(&first);
  three.AddUpdater(&second);
  three.AddUpdater(&third);
  three.Tick(1);
  three.Tick(2);
  EXPECT_EQ(first.calls, 2);
  EXPECT_EQ(second.calls, 1);
  EXPECT_EQ(third.calls, 2);
  // An updater registered during a pass runs in that same pass.
  Scripted late;
  first.during = [&] { three.AddUpdater(&late); };
  three.Tick(3);
  EXPECT_EQ(late.calls, 1);
  (void)c;
}

class Animation : public HostTest<400, 200> {
 protected:
  CUIProgress* Progress(const std::string& keys) {
    return static_cast<CUIProgress*>(
        Make(*host, "条 = [CUIProgress]\n{\n\tSize = \n\t{\n\t\tx = 200\n\t\ty = 20\n\t}\n" + keys + "}\n"));
  }
};

TEST_F(Animation, AProgressBarRunsToItsEndOrLoops) {
  CUIProgress* bar = Progress("\tEnd = 100\n\tStep = 50\n");
  h.Run([&] { bar->Start(1.0f); });
  EXPECT_TRUE(CResMgr::GetInstance().GetUpdateManager().IsRegistered(bar));
  h.Run([&] { CResMgr::GetInstance().GetUpdateManager().RemoveUpdater(bar); });
  EXPECT_TRUE(bar->Update(2.0f));
  EXPECT_FLOAT_EQ(bar->GetPosition(), 50);
  EXPECT_FALSE(bar->Update(3.0f)) << "two seconds after the start it has reached its end";
  EXPECT_FLOAT_EQ(bar->GetPosition(), 100);

  CUIProgress* looping = Progress("\tEnd = 100\n\tStep = 50\n\tLoop = True\n");
  h.Run([&] { looping->Start(1.0f); });
  EXPECT_TRUE(looping->Update(3.0f));
  EXPECT_FLOAT_EQ(looping->GetPosition(), 0);
  // Running backwards, a bar starts at its start and has nothing to go.
  CUIProgress* backwards = Progress("\tEnd = 100\n\tStep = 50\n\tPrgType = 2\n");
  h.Run([&] { backwards->Start(1.0f); });
  EXPECT_FALSE(backwards->Update(2.0f));
  h.Run([] {
    CUpdateManager& list = CResMgr::GetInstance().GetUpdateManager();
    list.Tick(100);  // drops the bars that answered false
  });
  // Without Step the bar does not register at all.
  CUIProgress* still = Progress("\tEnd = 100\n");
  h.Run([&] { still->Start(1.0f); });
  EXPECT_FALSE(CResMgr::GetInstance().GetUpdateManager().IsRegistered(still));
  h.Run([&] {
    looping->Stop();
    bar->Stop();
  });
}

TEST_F(Animation, ProgressBarDefaultsAClonesFractionalStepAndItsPercentage) {
  CUIProgress* scripted = Progress("\tStep = 2.5\n");
  EXPECT_EQ(scripted->GetEnd(), 0) << "a script without End gives End 0";
  EXPECT_EQ(CUIProgress().GetEnd(), 100) << "a bar made in code runs to 100";
  auto* clone = static_cast<CUIProgress*>(h.Call([&] {
    CUIWnd* copy = host->mgr().CreateByClassName(MTS::_String("CUIProgress"));
    copy->CopyFrom(scripted);
    host->mgr().AddControl(copy);
    return copy;
  }));
  EXPECT_FLOAT_EQ(clone->GetStep(), 2.5f) << "the clone keeps the fraction of its original's step";
  EXPECT_TRUE(clone->IsCacheBG());
  // Start 0, End 3, position 2: 66%, drawn as a centred text would be.
  CUIProgress* third = Progress("\tEnd = 3\n\tColor = 0\n");
  auto* text = static_cast<CUIStatic*>(Make(*host, "字 = [CUIStatic]\n{\n\tSize = \n\t{\n\t\tx = 200\n\t\ty = 20\n\t}\n\tText = \"66%\"\n\tColor = 0\n\tFormat = 0x25\n}\n"));
  h.Run([&] { third->SetPosition(2); });
  EXPECT_FLOAT_EQ(third->GetPosition(), 2);
  int different = h.Call([&] {
    Rendered a(third, 200, 20), b(text, 200, 20);
    int n = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 200; ++x) n += a.At(x, y) != b.At(x, y);
    return n;
  });
  EXPECT_EQ(different, 0);
}

TEST_F(Animation, AKeptProgressFrameShowsEveryChangeAsAFirstPaintWould) {
  // Half-transparent layers, so that each pixel depends on what lies under it.
  const std::string track = Gbk(CellImage("track.png", 200, 20, {0x60FFFFFF}));
  const std::string fill = Gbk(CellImage("fill.png", 180, 20, {0xA020A040}));
  const std::string keys = "\tEnd = 100\n\tImage = \"" + fill + "\"\n\tBkImage = \"" + track + "\"\n";
  CUIProgress* bar = Progress(keys);
  h.Run([&] {
    InvalidateRect(host->hwnd(), nullptr, FALSE);
    UpdateWindow(host->hwnd());
  });
  struct Step {
    float position;
    COLORREF color;
    int start, end;
  };
  // The fill ends at 180 from 90 on: 100 then 95 changes the text alone.
  const Step steps[] = {{30, 0x102030, 0, 100}, {70, 0x102030, 0, 100}, {31, 0x102030, 0, 100}, {100, 0x102030, 0, 100},
                        {95, 0x102030, 0, 100}, {0, 0x102030, 0, 100},  {30, 0xF0F0F0, 0, 100}, {55, 0xF0F0F0, 50, 60}};
  auto row = [&](HWND window, int y) {
    std::vector<COLORREF> pixels;
    for (int x = 0; x < 200; ++x) pixels.push_back(h.WindowPixel(window, x, y));
    return pixels;
  };
  for (const Step& s : steps) {
    auto apply = [&](CUIProgress* p) {
      p->SetColor(s.color);
      p->SetRange(s.start, s.end);
      p->SetPosition(s.position);
    };
    h.Run([&] { apply(bar); });
    h.WaitIdle();
    bar->RedrawNow();  // a frame over the kept one
    // The same bar in a window of its own, in that window's first paint.
    Host* other = nullptr;
    h.Run([&] {
      other = new Host(200, 20, 0, 300);
      const ui::ScriptNode node = Script("条 = [CUIProgress]\n{\n\tSize = \n\t{\n\t\tx = 200\n\t\ty = 20\n\t}\n" + keys + "}\n");
      apply(static_cast<CUIProgress*>(other->mgr().CreateFromNode(other->hwnd(), node.Var(), node.Base(), -1)));
    });
    h.WaitIdle();
    for (int y : {2, 10, 17}) EXPECT_EQ(row(host->hwnd(), y), row(other->hwnd(), y)) << "position " << s.position << ", row " << y;
    h.Run([&] { delete other; });
  }
}

TEST_F(Animation, AScrollingTextLeavesAtOneEdgeAndComesBackAtTheOther) {
  auto* left = static_cast<CUIMoveText*>(
      Make(*host, "字 = [CUIMoveText]\n{\n\tSize = \n\t{\n\t\tx = 100\n\t\ty = 20\n\t}\n\tText = \"公告\"\n\tSpeed = 10\n}\n"));
  const int width = left->GetTextWidth();
  ASSERT_GT(width, 0);
  h.Run([&] { left->Start(1.0f); });
  EXPECT_TRUE(left->Update(2.0f));
  EXPECT_FLOAT_EQ(left->GetOffset(), -10);
  left->Update(2.0f + width / 10.0f);
  EXPECT_FLOAT_EQ(left->GetOffset(), 100) << "fully out at the left, it enters again from the right";
  auto* right = static_cast<CUIMoveText*>(
      Make(*host, "右 = [CUIMoveText]\n{\n\tSize = \n\t{\n\t\tx = 100\n\t\ty = 20\n\t}\n\tText = \"公告\"\n\tSpeed = 10\n\tDirection = 1\n}\n"));
  h.Run([&] { right->Start(1.0f); });
  right->Update(12.0f);
  EXPECT_FLOAT_EQ(right->GetOffset(), static_cast<float>(-right->GetTextWidth()));
  h.Run([&] {
    left->Stop();
    right->Stop();
  });
}

TEST_F(Animation, AScrollingTextShowsOnlyInsideItsOwnRectangle) {
  auto* text = static_cast<CUIMoveText*>(
      Make(*host, "长 = [CUIMoveText]\n{\n\tPos = \n\t{\n\t\tx = 30\n\t\ty = 10\n\t}\n\tSize = \n\t{\n\t\tx = 60\n\t\ty = 20\n\t}\n"
                  "\tText = \"欢迎来到游戏大厅欢迎来到游戏大厅\"\n\tSpeed = 10\n}\n"));
  ASSERT_GT(text->GetTextWidth(), 120) << "the text runs past both ends";
  h.Run([&] { text->Start(1.0f); });
  text->Update(2.0f);
  h.Run([&] { text->Stop(); });
  int outside = 0, inside = 0;
  h.Run([&] {
    const Rendered frame(text, 120, 40);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 120; ++x) {
        const bool own = x >= 30 && x < 90 && y >= 10 && y < 30;
        if (frame.At(x, y) != kHostBackground) ++(own ? inside : outside);
      }
  });
  EXPECT_EQ(outside, 0);
  EXPECT_GT(inside, 0);
}

TEST_F(Animation, ThePageStripCentresTheCurrentPageAndClicksOnThePress) {
  const std::string cells = Gbk(CellImage("pages.png", 20, 20, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF}));
  auto* strip = static_cast<CUIPage*>(Make(*host, "页 = [CUIPage]\n{\n\tSize = \n\t{\n\t\tx = 100\n\t\ty = 20\n\t}\n\tCtrlID = 9\n"
                                                  "\tTotalPage = 10\n\tBtnSize = \n\t{\n\t\tx = 20\n\t\ty = 20\n\t}\n\tImage = \"" + cells + "\"\n}\n"));
  h.Run([&] { strip->SetCurPage(7); });
  EXPECT_EQ(strip->GetFirstVisiblePage(), 5);
  EXPECT_EQ(strip->GetStripOffset(), 0);
  EXPECT_EQ(h.Call([&] { return Rendered(strip, 400, 200).At(50, 10); }), RGB(255, 0, 0)) << "page 7 sits at 40 to 60";
  // The press picks the page and reports it at once; the current page is set by then.
  int pageAtCommand = -1;
  h.Run([&] {
    host->mgr().OnMouseMove(0, 85, 10);
    host->mgr().OnLButtonDown(0, 85, 10);
    pageAtCommand = strip->GetCurPage();
  });
  ASSERT_EQ(host->commands.size(), 1u);
  EXPECT_EQ(host->commands[0].id, 13);
  EXPECT_EQ(host->commands[0].source, strip);
  EXPECT_EQ(pageAtCommand, 9);
}

TEST_F(Animation, AFrameBeforeTheFirstPaintDoesNotCaptureAnEmptyBackground) {
  CUIProgress* bar = nullptr;
  Host* fresh = nullptr;
  h.Run([&] {
    fresh = new Host(300, 100, 0, 300);
    const ui::ScriptNode node = Script("早 = [CUIProgress]\n{\n\tSize = \n\t{\n\t\tx = 200\n\t\ty = 20\n\t}\n\tEnd = 100\n\tShowText = false\n}\n");
    bar = static_cast<CUIProgress*>(fresh->mgr().CreateFromNode(fresh->hwnd(), node.Var(), node.Base(), -1));
    bar->RedrawNow();  // the tick thread's first frame, ahead of the window's first paint
  });
  h.WaitIdle();
  EXPECT_EQ(h.WindowPixel(fresh->hwnd(), 100, 10), kHostBackground);
  bar->RedrawNow();
  EXPECT_EQ(h.WindowPixel(fresh->hwnd(), 100, 10), kHostBackground) << "later frames put the same background back";
  h.Run([&] { delete fresh; });
}

TEST_F(Animation, TickThreadFramesAndUiThreadPaintsShareTheControls) {
  const std::string bar = Gbk(CellImage("bar.png", 200, 20, {0xFF20A040}));
  CUIProgress* progress = Progress("\tEnd = 100\n\tStep = 500\n\tLoop = True\n\tImage = \"" + bar + "\"\n");
  auto* news = static_cast<CUIMoveText*>(Make(
      *host, "公告 = [CUIMoveText]\n{\n\tPos = \n\t{\n\t\tx = 0\n\t\ty = 40\n\t}\n\tSize = \n\t{\n\t\tx = 300\n\t\ty = 20\n\t}\n\tText = \"欢迎来到游戏大厅\"\n\tSpeed = 300\n}\n"));
  h.Run([&] {
    progress->Start(1.0f);
    news->Start(1.0f);
  });
  std::atomic<bool> done{false};
  std::atomic<int> paints{0};
  // Ticks go on until the UI thread has painted a good many times meanwhile.
  std::thread tick([&] {
    for (int i = 1; i <= 400 || paints < 50; ++i)
      CResMgr::GetInstance().GetUpdateManager().Tick(1.0f + 0.01f * static_cast<float>(i));
    done = true;
  });
  // Meanwhile the UI thread repaints the window, and changes what the text shows.
  while (!done) {
    h.Run([&] {
      InvalidateRect(host->hwnd(), nullptr, FALSE);
      UpdateWindow(host->hwnd());
      if (++paints % 10 == 0) news->SetText(MTS::_String(paints % 20 ? "欢迎" : "新版本上线"));
    });
  }
  tick.join();
  h.Run([&] {
    progress->Stop();
    news->Stop();
    progress->SetPosition(40);
  });
  // A frame of the control alone shows what a paint of the whole window shows (once the
  // window's pending paint is done: the host paints straight to the screen).
  h.WaitIdle();
  progress->RedrawNow();
  std::vector<COLORREF> frame, painted;
  for (int x = 0; x < 200; x += 7) frame.push_back(h.WindowPixel(host->hwnd(), x, 10));
  h.Run([&] {
    InvalidateRect(host->hwnd(), nullptr, FALSE);
    UpdateWindow(host->hwnd());
  });
  for (int x = 0; x < 200; x += 7) painted.push_back(h.WindowPixel(host->hwnd(), x, 10));
  EXPECT_EQ(frame, painted);
  EXPECT_EQ(frame.front(), RGB(0x20, 0xA0, 0x40));
  EXPECT_EQ(frame.back(), kHostBackground);
  EXPECT_GE(paints, 50);
}

}  // namespace
}  // namespace uitest
