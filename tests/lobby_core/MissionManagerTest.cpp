// The mission scheduler: at most the limit of downloads runs, waiting ones take free
// places in their order and are started then, a finished mission is stopped and deleted,
// and the manager stops and deletes what it still holds when it goes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lobby/core/CMissionManager.h"

namespace {

// What happened to the missions, in order: "start 3", "stop 3", "delete 3".
using Journal = std::vector<std::string>;

class Download : public CDownLoadMission {
 public:
  Download(Journal& journal, int id, int steps) : journal_(journal), id_(id), steps_(steps) {}
  ~Download() override { journal_.push_back("delete " + std::to_string(id_)); }
  void Start() override { journal_.push_back("start " + std::to_string(id_)); }
  bool Step() override { return --steps_ > 0; }
  void Stop() override { journal_.push_back("stop " + std::to_string(id_)); }

 private:
  Journal& journal_;
  int id_;
  int steps_;
};

class Install : public CInstallMission {
 public:
  Install(Journal& journal, int id, int steps) : journal_(journal), id_(id), steps_(steps) {}
  ~Install() override { journal_.push_back("delete " + std::to_string(id_)); }
  bool Step() override { return --steps_ > 0; }
  void Stop() override { journal_.push_back("stop " + std::to_string(id_)); }

 private:
  Journal& journal_;
  int id_;
  int steps_;
};

TEST(MissionManager, TheLobbysManagerIsEmpty) {
  CMissionManager& manager = CMissionManager::GetInstance();
  EXPECT_EQ(&manager, &CMissionManager::GetInstance());
  EXPECT_EQ(manager.GetRunningCount() + manager.GetWaitingCount() + manager.GetInstallCount(), 0u);
  EXPECT_EQ(manager.GetRunningLimit(), 20u);
}

TEST(MissionManager, DownloadsRunUpToTheLimitAndWaitingOnesTakeTheFreedPlacesInOrder) {
  Journal journal;
  {
    CMissionManager manager;
    // Download 0 ends at its second step, the others run on.
    manager.AddDownload(new Download(journal, 0, 2));
    for (int id = 1; id < 22; ++id) manager.AddDownload(new Download(journal, id, 100));
    EXPECT_EQ(manager.GetWaitingCount(), 22u);
    EXPECT_TRUE(journal.empty());  // nothing starts before the first step
    manager.Update();
    EXPECT_EQ(manager.GetRunningCount(), 20u);
    EXPECT_EQ(manager.GetWaitingCount(), 2u);
    EXPECT_EQ(journal.front(), "start 0");
    EXPECT_EQ(journal.back(), "start 19");
    journal.clear();
    manager.Update();  // download 0 steps for the first time: it stays
    EXPECT_TRUE(journal.empty());
    manager.Update();
    EXPECT_EQ(journal, (Journal{"stop 0", "delete 0", "start 20"}));
    EXPECT_EQ(manager.GetRunningCount(), 20u);
    EXPECT_EQ(manager.GetWaitingCount(), 1u);
    journal.clear();
  }
  // Running ones are stopped and deleted, the waiting one only deleted.
  EXPECT_EQ(journal.size(), 2u * 20u + 1u);
  EXPECT_EQ(journal.back(), "delete 21");
}

TEST(MissionManager, InstallationsRunFromTheStartAndGoWhenTheirStepEnds) {
  Journal journal;
  {
    CMissionManager manager;
    manager.AddInstall(new Install(journal, 1, 1));
    manager.AddInstall(new Install(journal, 2, 5));
    manager.Update();
    EXPECT_EQ(journal, (Journal{"stop 1", "delete 1"}));
    EXPECT_EQ(manager.GetInstallCount(), 1u);
    journal.clear();
  }
  EXPECT_EQ(journal, (Journal{"stop 2", "delete 2"}));
}

}  // namespace
