// The web page: which addresses its views open, the page shown over another with the way
// back, blanked when hidden, and its icons.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "AccountPagesFixture.h"
#include "lobby/app/CLobbyClientDlg.h"
#include "lobby/core/CUIGameWnd.h"
#include "room/CUIGameTree.h"
#include "services/web/CUIWeb.h"
#include "services/web/CWebDialogs.h"
#include "services/web/WebModule.h"
#include "services/web/WebAddressCheck.h"
#include "support/Files.h"
#include "ui/controls/HtmlBrower.h"

namespace {

using services::CheckWebAddress;
using services::WebAddressUse;

TEST(WebPageAddress, OnlyWebAddressesAndTheInstallationsFilesOpen) {
  const std::string root = std::filesystem::current_path().string();
  const struct {
    std::string address;
    WebAddressUse use;
  } cases[] = {
      {"", WebAddressUse::kEmpty},
      {"   ", WebAddressUse::kEmpty},
      {"http://www.example.com/a?b=1", WebAddressUse::kOpen},
      {"HTTPS://www.example.com/", WebAddressUse::kOpen},
      {"about:blank", WebAddressUse::kOpen},
      {"www.example.com/news.html", WebAddressUse::kOpen},
      {"Web/AdHall.html", WebAddressUse::kOpen},
      {"file://" + root + "/Web/AdHall.html", WebAddressUse::kOpen},
      // The form the web-address manager gives the installation's pages.
      {"file://C:" + root + "/Web/Pay.html?12", WebAddressUse::kOpen},
      {"file://D:\\etc\\passwd", WebAddressUse::kRefuse},
      {root + "/Web/AdHall.html#top", WebAddressUse::kOpen},
      {"javascript:alert(1)", WebAddressUse::kRefuse},
      {"JavaScript:alert(1)", WebAddressUse::kRefuse},
      {"data:text/html,<b>x</b>", WebAddressUse::kRefuse},
      {"ftp://example.com/x", WebAddressUse::kRefuse},
      {"file:///etc/passwd", WebAddressUse::kRefuse},
      {"file://localhost/etc/passwd", WebAddressUse::kRefuse},
      {"/etc/passwd", WebAddressUse::kRefuse},
      {"C:\\etc\\passwd", WebAddressUse::kRefuse},
      {"file://" + root + "/../outside.html", WebAddressUse::kRefuse},
      {"file://" + root + "/%2e%2e/outside.html", WebAddressUse::kRefuse},
      {root + "x/Web/AdHall.html", WebAddressUse::kRefuse},  // a sibling folder with the same start
      {"../outside.html", WebAddressUse::kRefuse},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CheckWebAddress(MTS::_String(c.address.c_str()), root), c.use) << c.address;
}

class WebPageTest : public servicetest::AccountPagesTest {
 protected:
  void SetUp() override {
    AccountPagesTest::SetUp();
    // The installation's addresses name the build's folder; this copy is the installation
    // the program runs in.
    const std::string root = std::filesystem::current_path().string();
    std::string text = testing_support::ReadFile("Strings.ini");
    for (std::size_t at; (at = text.find(HALL_INSTALL_DIR)) != std::string::npos;)
      text.replace(at, std::string(HALL_INSTALL_DIR).size(), root);
    testing_support::WriteFile("Strings.ini", text);
  }
};

TEST_F(WebPageTest, ThePageOpensOverAnotherGoesBackAndIsBlankedWhenHidden) {
  EnterHall("demo", "demo123");
  auto* web = dynamic_cast<CUIWeb*>(Page("浏览器页"));
  ASSERT_NE(web, nullptr);
  CUIGameTree* grid = h.Call([&] { return Main()->GetGameGrid(); });
  ASSERT_NE(grid, nullptr);
  const std::string page = "file://" + std::filesystem::current_path().string() + "/Web/AdHall.html";

  // The game grid's rules link goes through the main window's web page.
  EXPECT_TRUE(h.Call([&] { return Main()->ShowWebPage(MTS::_String(page.c_str()), false, false); }));
  h.Run([&] {
    EXPECT_EQ(CUIGameWnd::GetCurrentPage(), web);
    EXPECT_EQ(web->GetBackLink(), grid);
    EXPECT_EQ(std::string(web->GetView()->GetURL()), page);
    EXPECT_TRUE(web->GetView()->IsWindowVisible());
  });
  // A refused address shows the view's error page; an empty one changes nothing.
  h.Run([&] {
    web->OpenUrl(MTS::_String("javascript:alert(1)"), false, false);
    EXPECT_NE(std::string(web->GetView()->GetURL()).find("refused"), std::string::npos);
    web->OpenUrl(MTS::_String("file:///etc/passwd"), false, false);
    EXPECT_NE(std::string(web->GetView()->GetURL()).find("refused"), std::string::npos);
    web->OpenUrl(MTS::_String(page.c_str()), false, false);
    web->OpenUrl(MTS::_String(""), false, false);
    EXPECT_EQ(std::string(web->GetView()->GetURL()), page);
  });

  // The back command returns to the grid; the hidden page's views are blank.
  h.Run([&] { Main()->OnUICommand(25, nullptr); });
  h.Run([&] {
    EXPECT_EQ(CUIGameWnd::GetCurrentPage(), grid);
    EXPECT_EQ(std::string(web->GetView()->GetURL()), "about:blank");
    EXPECT_EQ(std::string(web->GetView2()->GetURL()), "about:blank");
    EXPECT_FALSE(web->GetView()->IsWindowVisible());
  });

  // Command 171 shows the page with the VIP icon; shown again from the grid, the icons are
  // hidden until a caller sets one.
  h.Run([&] { Main()->OnUICommand(171, nullptr); });
  h.Run([&] {
    EXPECT_EQ(CUIGameWnd::GetCurrentPage(), web);
    EXPECT_TRUE(web->GetVipIcon()->IsVisible());
    EXPECT_FALSE(web->GetPromoteIcon()->IsVisible());
    grid->Show();
    web->Show();
    EXPECT_FALSE(web->GetVipIcon()->IsVisible());
  });
  // Command 12 opens the pay site with the user's id in the second view.
  h.Run([&] { Main()->OnUICommand(12, nullptr); });
  const std::string pay = h.Call([&] { return std::string(web->GetView2()->GetURL()); });
  EXPECT_NE(pay.find("/Web/Pay.html?"), std::string::npos) << pay;
}

TEST_F(WebPageTest, AGamesRulesLinkOpensThePageAndBackReturnsToTheGrid) {
  EnterHall("demo", "demo123");
  auto* web = dynamic_cast<CUIWeb*>(Page("浏览器页"));
  ASSERT_NE(web, nullptr);
  CUIGameTree* grid = h.Call([&] { return Main()->GetGameGrid(); });
  // The first cell's rules link, once the hall's tree has filled the grid.
  CUIWnd* rules = nullptr;
  ASSERT_TRUE(apptest::WaitUntil(
      [&] {
        rules = h.Call([&]() -> CUIWnd* {
          CUIWnd* link = grid->FindByName(MTS::_String("规则"));
          return link && link->IsVisible() && link->GetParent() && link->GetParent()->IsVisible() ? link : nullptr;
        });
        return rules != nullptr;
      },
      5000));
  ClickControl(rules);
  h.Run([&] {
    EXPECT_EQ(CUIGameWnd::GetCurrentPage(), web);
    EXPECT_NE(std::string(web->GetView()->GetURL()).find("/rules/"), std::string::npos);
    EXPECT_EQ(web->GetBackLink(), grid);
  });
  h.Run([&] { Main()->OnUICommand(25, nullptr); });
  EXPECT_EQ(h.Call([] { return CUIGameWnd::GetCurrentPage(); }), grid);
}

TEST_F(WebPageTest, TheWebDialogsStandHiddenWithTheirViews) {
  StartProgram();
  services::WebModule* module = h.Call([&] { return Main()->FindModule<services::WebModule>(); });
  ASSERT_NE(module, nullptr);
  h.Run([&] {
    for (CWebViewDialog* dialog : {static_cast<CWebViewDialog*>(module->GetWebGame()),
                                   static_cast<CWebViewDialog*>(module->GetWebLottery())}) {
      ASSERT_NE(dialog, nullptr);
      EXPECT_FALSE(dialog->IsWindowVisible());
      ASSERT_NE(dialog->GetView(), nullptr);
      EXPECT_TRUE(dialog->GetView()->GetSafeHwnd() != nullptr);
    }
    // Cancelling the web game leaves its view blank.
    CWebGameView* game = module->GetWebGame();
    game->GetView()->OpenURL("about:refused");
    game->ShowWindow(SW_SHOW);
    game->OnCancel();
    EXPECT_EQ(std::string(game->GetView()->GetURL()), "about:blank");
  });
}

}  // namespace
