#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "framework/VFNCBase.h"
#include "framework/VFNetDispatcher.h"
#include "tests/framework/RuntimeTestSupport.h"

namespace {

using runtime_test::Bytes;
using runtime_test::Message;
using runtime_test::Queue;
using runtime_test::TestManager;
using VField::VFNCBase;

// What the test commands saw, in order: (code, tag byte).
std::vector<std::pair<int, int>> g_seen;
int g_result = 2;
// The payloads the command kept (results other than 2 and 3), as a keeper holds them.
std::vector<std::uint8_t*> g_kept;

// A command of code 41 that records each package and answers g_result.
class RecordingCommand : public VFNCBase {
 public:
  static constexpr std::uint16_t kCode = 41;
  using VFNCBase::VFNCBase;
  int OnReceive(VFNetDispatcher*, std::uint8_t* payload, int length) override {
    g_seen.emplace_back(payload[0] | (payload[1] << 8), payload[3]);
    if (g_result != kResultRecycle && g_result != kResultDestroy) g_kept.push_back(payload);
    return g_result;
  }
};

int RecordingHandler(void* user, std::uint8_t* payload, int length) {
  g_seen.emplace_back(-(payload[0] | (payload[1] << 8)), payload[3]);
  return 0;
}

using List = VFNetDispatcher::ListId;

unsigned CountOf(List list) { return VFNetDispatcher::GetInstance().CountPackages(list); }

// Every pooled package is on exactly one of the seven lists whenever no thread holds one.
void ExpectEveryPackageOnOneList() {
  unsigned listed = 0;
  for (List list : {List::kIncoming, List::kPending, List::kProcessing, List::kDone, List::kFree, List::kWork,
                    List::kKept}) {
    listed += CountOf(list);
  }
  EXPECT_EQ(listed, VField::GetNetBufferPool().GetCount());
}

class NetDispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen.clear();
    g_kept.clear();
    g_result = 2;
    command_ = VFNCBase::AllocAt<RecordingCommand>(RecordingCommand::kCode);
  }
  void TearDown() override {
    if (VFNCBase* prototype = VFNCBase::FindPrototype(RecordingCommand::kCode)) delete prototype;
    // Leave nothing behind for the next test.
    for (std::uint8_t* payload : g_kept) manager_.ReleasePackage(VField::VFRNetBuffer::FromPayload(payload));
    dispatcher_.RecycleBuffers();
    ExpectEveryPackageOnOneList();
  }

  VFNetDispatcher& dispatcher_ = VFNetDispatcher::GetInstance();
  TestManager manager_;
  VFNCBase* command_ = nullptr;
};

TEST_F(NetDispatcherTest, OneTickHandlesEveryPackageInArrivalOrderAndRecyclesThem) {
  dispatcher_.SetEventHandler(42, 0, VField::VFOnNetEvt{nullptr, &RecordingHandler});
  const unsigned freeBefore = CountOf(List::kFree);
  Queue(Message(41, 0, 1));
  Queue(Message(42, 0, 2));  // taken by the handler before any prototype
  Queue(Message(41, 0, 3));
  Queue(Message(5, 0, 4));   // code 5 has no prototype: released unexecuted
  manager_.LobbyRun(1.0f);
  EXPECT_EQ(g_seen, (std::vector<std::pair<int, int>>{{41, 1}, {-42, 2}, {41, 3}}));
  EXPECT_EQ(CountOf(List::kIncoming), 0u);
  EXPECT_EQ(CountOf(List::kWork), 0u);
  EXPECT_EQ(CountOf(List::kDone), 0u);
  EXPECT_EQ(CountOf(List::kFree), freeBefore > 4 ? freeBefore : 4u);
  dispatcher_.SetEventHandler(42, 0, VField::VFOnNetEvt{});
}

int StoppingHandler(void* user, std::uint8_t* payload, int length) {
  RecordingHandler(user, payload, length);
  VFNetDispatcher::GetInstance().SetStopping(true);
  return 0;
}

TEST_F(NetDispatcherTest, AStopLeavesTheRestOfTheBatchUnhandledAndRecycled) {
  dispatcher_.SetEventHandler(42, 0, VField::VFOnNetEvt{nullptr, &StoppingHandler});
  g_result = 0;  // a package the command ran would be kept
  Queue(Message(41, 0, 1));
  Queue(Message(42, 0, 2));  // the stop begins here
  Queue(Message(41, 0, 3));
  Queue(Message(42, 0, 4));
  manager_.LobbyRun(1.0f);
  EXPECT_EQ(g_seen, (std::vector<std::pair<int, int>>{{41, 1}, {-42, 2}}));
  EXPECT_EQ(CountOf(List::kWork), 0u);
  EXPECT_EQ(CountOf(List::kKept), 1u);  // only the one that ran
  ExpectEveryPackageOnOneList();

  // A later program run in the same process dispatches again.
  dispatcher_.SetStopping(false);
  g_result = 2;
  Queue(Message(41, 0, 5));
  manager_.LobbyRun(1.0f);
  EXPECT_EQ(g_seen.back(), (std::pair<int, int>{41, 5}));
  dispatcher_.SetEventHandler(42, 0, VField::VFOnNetEvt{});
}

TEST_F(NetDispatcherTest, HandlerTableRowsAndPlaceholders) {
  // Code 2's placeholders consume their packages; nothing reaches a command.
  Queue(Message(2, 1, 9));
  manager_.LobbyRun(1.0f);
  EXPECT_TRUE(g_seen.empty());
  EXPECT_EQ(CountOf(List::kDone) + CountOf(List::kWork), 0u);

  // A row grows to 256 sub-commands, so 255 is looked up in it.
  dispatcher_.SetEventHandler(41, 255, VField::VFOnNetEvt{nullptr, &RecordingHandler});
  EXPECT_EQ(dispatcher_.GetHandlerTable().GetAt(41).GetSize(), 256u);
  Queue(Message(41, 255, 1));
  Queue(Message(41, 7, 2));  // no handler for 7: the prototype runs
  manager_.LobbyRun(1.0f);
  EXPECT_EQ(g_seen, (std::vector<std::pair<int, int>>{{-41, 1}, {41, 2}}));
  dispatcher_.SetEventHandler(41, 255, VField::VFOnNetEvt{});
}

TEST_F(NetDispatcherTest, SetEventHandlerGrowsTheTableForAnyCode) {
  const VFNetDispatcher::HandlerTable& table = dispatcher_.GetHandlerTable();
  const unsigned before = table.GetSize();
  const unsigned code = before + 10;
  dispatcher_.SetEventHandler(static_cast<std::uint16_t>(code), 1, VField::VFOnNetEvt{nullptr, &RecordingHandler});
  EXPECT_EQ(table.GetSize(), 2 * code);
  EXPECT_NE(table.GetAt(code).GetAt(1).function, nullptr);
  dispatcher_.SetEventHandler(static_cast<std::uint16_t>(code), 1, VField::VFOnNetEvt{});

  // Code 0 always finds a row, also on the table's first slot.
  dispatcher_.SetEventHandler(0, 0, VField::VFOnNetEvt{nullptr, &RecordingHandler});
  Queue(Message(0, 0, 5));
  manager_.LobbyRun(1.0f);
  EXPECT_EQ(g_seen, (std::vector<std::pair<int, int>>{{0, 5}}));
  dispatcher_.SetEventHandler(0, 0, VField::VFOnNetEvt{});
}

TEST_F(NetDispatcherTest, ResultsDecideThePackagesFate) {
  // 1: the command keeps the package until it releases it.
  g_result = 1;
  Queue(Message(41, 0, 1));
  manager_.LobbyRun(1.0f);
  ASSERT_EQ(CountOf(List::kKept), 1u);
  ASSERT_EQ(g_kept.size(), 1u);
  manager_.ReleasePackage(VField::VFRNetBuffer::FromPayload(g_kept[0]));
  g_kept.clear();
  EXPECT_EQ(CountOf(List::kDone), 1u);
  dispatcher_.RecycleBuffers();
  EXPECT_EQ(CountOf(List::kDone), 0u);

  // 3: the command is destroyed; the next package of its code is not executed.
  g_result = 3;
  Queue(Message(41, 0, 2));
  manager_.LobbyRun(1.0f);
  EXPECT_EQ(VFNCBase::FindPrototype(41), nullptr);
  Queue(Message(41, 0, 3));
  manager_.LobbyRun(1.0f);
  EXPECT_EQ(g_seen, (std::vector<std::pair<int, int>>{{41, 1}, {41, 2}}));
  EXPECT_EQ(CountOf(List::kFree) > 0, true);
}

TEST_F(NetDispatcherTest, QueueCopyQueuesWholePackagesOnly) {
  runtime_test::FakeDevice device;
  const std::uint8_t shortMessage[2] = {41, 0};
  VField::VFRNetBuffer* package = dispatcher_.QueueCopy(shortMessage, 2, &device);
  ASSERT_NE(package, nullptr);
  EXPECT_EQ(package->length, 2u);
  EXPECT_EQ(package->source, &device);
  EXPECT_EQ(package->GetSub(), 0);  // past the message's end reads as zero
  EXPECT_EQ(CountOf(List::kIncoming), 1u);

  const std::vector<std::uint8_t> oversize(VField::VFRNetBuffer::kPayloadSize + 1, 41);
  EXPECT_EQ(dispatcher_.QueueCopy(oversize.data(), static_cast<int>(oversize.size()), &device), nullptr);
  EXPECT_EQ(dispatcher_.QueueCopy(shortMessage, 0, &device), nullptr);
  EXPECT_EQ(dispatcher_.QueueCopy(nullptr, 2, &device), nullptr);
  EXPECT_EQ(CountOf(List::kIncoming), 1u);
  manager_.LobbyRun(1.0f);
  EXPECT_EQ(g_seen.size(), 1u);

  // A package taken outside the lists comes back through the manager's release.
  VField::VFRNetBuffer* local = dispatcher_.TakeFreeBuffer();
  ASSERT_NE(local, nullptr);
  manager_.ReleasePackage(local);
  EXPECT_EQ(CountOf(List::kDone), 1u);
  dispatcher_.RecycleBuffers();
  EXPECT_EQ(CountOf(List::kDone), 0u);
}

TEST_F(NetDispatcherTest, PrototypeLookupNeverGrowsThePool) {
  VFNCBase::Pool& pool = VFNCBase::GetPool();
  const unsigned blocks = pool.GetItems().GetTableSize();
  for (unsigned code : {0u, 255u, 256u, 1000u, 40000u, 65535u}) {
    EXPECT_EQ(VFNCBase::FindPrototype(static_cast<std::uint16_t>(code)), nullptr) << code;
  }
  EXPECT_EQ(pool.GetItems().GetTableSize(), blocks);
  EXPECT_EQ(VFNCBase::FindPrototype(41), command_);
}

TEST_F(NetDispatcherTest, PackagesFromReceiveThreadsReachTheTickOnceEach) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 500;
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&go, t] {
      while (!go.load()) std::this_thread::yield();
      for (int i = 0; i < kPerThread; ++i) Queue(Message(41, 0, static_cast<std::uint8_t>(t)));
    });
  }
  go.store(true);
  std::vector<int> perThread(kThreads, 0);
  std::size_t handled = 0;
  for (long rounds = 0; handled < static_cast<std::size_t>(kThreads * kPerThread) && rounds < 50000000; ++rounds) {
    manager_.LobbyRun(1.0f);
    for (std::size_t i = handled; i < g_seen.size(); ++i) ++perThread[g_seen[i].second];
    handled = g_seen.size();
  }
  for (auto& thread : threads) thread.join();
  manager_.LobbyRun(1.0f);
  EXPECT_EQ(g_seen.size(), static_cast<std::size_t>(kThreads * kPerThread));
  for (int count : perThread) EXPECT_EQ(count, kPerThread);

  // Warm: once the free list holds a burst's packages, the same burst again takes every
  // package from it.
  for (int i = 0; i < 100; ++i) Queue(Message(41, 0, 0));
  manager_.LobbyRun(1.0f);
  const unsigned pooled = VField::GetNetBufferPool().GetCount();
  for (int i = 0; i < 100; ++i) Queue(Message(41, 0, 0));
  manager_.LobbyRun(1.0f);
  EXPECT_EQ(VField::GetNetBufferPool().GetCount(), pooled);
}

}  // namespace

namespace {

TEST_F(NetDispatcherTest, SlotSweepRunsOnlyInTicksWithPackages) {
  VFNetDispatcher::Slots& slots = dispatcher_.GetSlots();
  const unsigned id = slots.Alloc();
  auto* record = new VField::RSysCmdInfo();  // from the records' pool
  record->slotId = id;
  record->startTime = 0.5f;
  record->timeout = 1.0f;  // expired once the manager's time passes 1.5 s
  slots.GetAt(id)->value = record;

  manager_.LobbyRun(10.0f);  // no package: no sweep
  ASSERT_NE(slots.GetAt(id), nullptr);
  Queue(Message(41, 0, 1));
  manager_.LobbyRun(10.0f);
  EXPECT_EQ(slots.GetAt(id), nullptr);
}

}  // namespace
