// The router of the hall's replies: the steps of one reply run in the main window's
// order (before it, its own, then the pages, each kind in the order it was added), a
// whole code's step and a sub-command's steps meet in that order, and replies without
// steps are ignored.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lobby/core/HallRouter.h"
#include "lobby/core/VFPayload.h"

namespace {

using Step = lobby::HallRouter::Step;

struct Reply {
  std::uint8_t bytes[4];
  VFPayload View(int length = 4) const { return VFPayload(bytes, length); }
};
constexpr Reply kReply58{{5, 0, 8, 0}};
constexpr Reply kReply59{{5, 0, 9, 0}};
constexpr Reply kReply158{{15, 0, 8, 0}};

class HallRouterTest : public ::testing::Test {
 protected:
  lobby::HallRouter::Handler Log(const char* name) {
    return [this, name](const VFPayload& package) { order.push_back(std::string(name) + ":" + std::to_string(package.Sub())); };
  }
  lobby::HallRouter router;
  std::vector<std::string> order;
};

TEST_F(HallRouterTest, OneReplysStepsRunBeforeTheMainWindowThenItsOwnThenThePagesInTheOrderAdded) {
  // Added out of order, as modules of a list and the main window would.
  router.Add(5, 8, Log("room"));
  router.Add(5, 8, Log("window"), Step::kMainWindow);
  router.Add(5, 8, Log("grid"), Step::kBeforeMainWindow);
  router.Add(5, 8, Log("bag"));
  router.AddCode(5, Log("hall"), Step::kMainWindow);
  router.AddCode(5, Log("early"), Step::kBeforeMainWindow);
  router.Add(5, 9, Log("other"));
  router.Add(5, 8, nullptr);  // nothing to run: not added

  EXPECT_TRUE(router.Deliver(kReply58.View()));
  EXPECT_EQ(order, (std::vector<std::string>{"early:8", "grid:8", "hall:8", "window:8", "room:8", "bag:8"}));
  order.clear();
  EXPECT_TRUE(router.Deliver(kReply59.View()));
  EXPECT_EQ(order, (std::vector<std::string>{"early:9", "hall:9", "other:9"}));
}

TEST_F(HallRouterTest, RepliesWithoutStepsAndPackagesTooShortForTheirHeadAreIgnored) {
  router.Add(5, 8, Log("window"), Step::kMainWindow);
  EXPECT_FALSE(router.Deliver(kReply59.View()));
  EXPECT_FALSE(router.Deliver(kReply158.View())) << "another code with the same sub-command";
  EXPECT_FALSE(router.Deliver(kReply58.View(2)));
  EXPECT_FALSE(router.Deliver(VFPayload(nullptr, 0)));
  EXPECT_TRUE(order.empty());
}

TEST_F(HallRouterTest, AStepAddedWhileAReplyIsDeliveredRunsFromTheNextReply) {
  router.Add(5, 8, [this](const VFPayload&) {
    order.push_back("first");
    // Enough steps to move the list, while the one that adds them runs.
    for (int i = 0; i < 16; ++i) router.Add(5, 8, Log("late"));
  });
  router.Deliver(kReply58.View());
  EXPECT_EQ(order, (std::vector<std::string>{"first"}));
  order.clear();
  router.Deliver(kReply58.View());
  EXPECT_EQ(order.size(), 17u);
  EXPECT_EQ(order[1], "late:8");
}

}  // namespace
