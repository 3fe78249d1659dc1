// The page base of the main window's pages: one current page, back links, and the main
// window's back button and notice line kept in step.

#include <gtest/gtest.h>

#include <memory>

#include "lobby/core/CUIGameWnd.h"
#include "lobby/core/LobbyHooks.h"
#include "platform/user/Harness.h"

namespace {

class PageWindow : public ILobbyMainWindow {
 public:
  CUIWnd* GetBackButton() override { return &back; }
  CUIWnd* GetScrollLine() override {
    ++noticeRefreshes;
    return &notice;
  }
  bool IsUpdaterRunning() override { return false; }
  void EnterGameServer(VFServer*, bool) override {}
  void OpenWebGame(const MTS::_String&, int) override {}
  bool ShowWebPage(const MTS::_String&, bool, bool) override { return false; }
  void ShowAnnouncement(const MTS::_String&) override {}

  CUIWnd back;
  CUIWnd notice;
  int noticeRefreshes = 0;
};

class PageBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    harness_.Run([&] { lobby::RegisterMainWindow(&window_); });
    second_->SetBackLink(first_.get());
    third_->SetBackLink(second_.get());
  }
  void TearDown() override {
    harness_.Run([&] {
      first_.reset();
      second_.reset();
      third_.reset();
      lobby::RegisterMainWindow(nullptr);
    });
  }
  void On(const std::function<void()>& fn) { harness_.Run(fn); }

  platform::user::Harness harness_;
  PageWindow window_;
  std::unique_ptr<CUIGameWnd> first_ = std::make_unique<CUIGameWnd>();
  std::unique_ptr<CUIGameWnd> second_ = std::make_unique<CUIGameWnd>();
  std::unique_ptr<CUIGameWnd> third_ = std::make_unique<CUIGameWnd>();
};

TEST_F(PageBaseTest, ShowingAPageHidesTheOneBeforeAndFollowsItsBackLink) {
  On([&] {
    first_->Show();
    EXPECT_EQ(CUIGameWnd::GetCurrentPage(), first_.get());
    EXPECT_FALSE(window_.back.IsVisible());  // no back link
    third_->Show();
    EXPECT_EQ(CUIGameWnd::GetCurrentPage(), third_.get());
    EXPECT_FALSE(first_->IsVisible());
    EXPECT_TRUE(third_->IsVisible());
    EXPECT_TRUE(window_.back.IsVisible());

    // Again: only repainted; the page before stays as it is, the notice line keeps its
    // background.
    first_->SetVisibleFlag(true);
    const int refreshes = window_.noticeRefreshes;
    third_->Show();
    EXPECT_TRUE(first_->IsVisible());
    EXPECT_EQ(window_.noticeRefreshes, refreshes);
  });
}

TEST_F(PageBaseTest, GoingBackShowsTheLinkedPageAndTheBackButtonItNeeds) {
  On([&] {
    third_->Show();
    third_->GoBack();
    EXPECT_EQ(CUIGameWnd::GetCurrentPage(), second_.get());
    EXPECT_FALSE(third_->IsVisible());
    EXPECT_TRUE(window_.back.IsVisible());  // the second page links back too
    second_->GoBack();
    EXPECT_EQ(CUIGameWnd::GetCurrentPage(), first_.get());
    EXPECT_FALSE(window_.back.IsVisible());
    first_->GoBack();  // no back link: nothing
    EXPECT_EQ(CUIGameWnd::GetCurrentPage(), first_.get());
    first_->NextPage();  // the base has no pages of its own
    first_->PrevPage();
    EXPECT_TRUE(first_->IsVisible());
  });
}

TEST_F(PageBaseTest, DestroyingTheCurrentPageLeavesNone) {
  On([&] {
    second_->Show();
    second_.reset();
    EXPECT_EQ(CUIGameWnd::GetCurrentPage(), nullptr);
    first_->Show();  // hides nothing
    EXPECT_EQ(CUIGameWnd::GetCurrentPage(), first_.get());
    third_->SetBackLink(nullptr);
  });
}

}  // namespace
