/*
 * Feeds binary admin requests from an operator's connection through the dispatcher and compares
 * the replies, forwarded packets and broadcasts byte for byte. Helper functions build the requests
 * and the expected say messages; the fixture provides a manager, the operator's device and one
 * known player with its own device. Say requests work with the remote admin setting off, while
 * watch and variable requests take effect only after a test has turned it on.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "framework/VFGMTNID.h"
#include "framework/VFNetRecords.h"
#include "framework/VFTextReader.h"
#include "framework/VFTypeManager.h"
#include "framework/VFVarBase.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempDir.h"
#include "tests/framework/RuntimeTestSupport.h"

namespace {

using runtime_test::Bytes;
using runtime_test::FakeDevice;
using runtime_test::TestManager;

// Builds a request: code 3, sub-type, operation, reply sub-type and a 16-bit number with its low
// byte first, then the text and a zero. Number 0x0102 thus travels as the bytes 2, 1.
Bytes Request(std::uint8_t sub, std::uint8_t operation, std::uint16_t number, const std::string& text,
              int textOffset = VField::kAdminTextOffset) {
  // textOffset must be at least 7, since bytes up to index 6 are set before the text is appended.
  Bytes bytes(static_cast<std::size_t>(textOffset), 0);
  bytes[0] = 3;
  bytes[2] = sub;
  bytes[3] = operation;
  bytes[4] = 0x21;  // reply sub-type of watch lines
  bytes[5] = static_cast<std::uint8_t>(number & 0xFF);
  bytes[6] = static_cast<std::uint8_t>(number >> 8);
  bytes.insert(bytes.end(), text.begin(), text.end());
  bytes.push_back(0);
  return bytes;
}

// Same header as other requests, but the text starts at its own offset.
Bytes Say(const std::string& text) { return Request(3, 0, 0, text, VField::kSayTextOffset); }

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The packet a say request should produce. The length field counts the message without the two
// closing zeros.
Bytes SayMessage(const VField::GSGlobalID& target, std::uint32_t number, const std::string& message) {
  VField::VFSayMessageHead head{};
  head.code = 23;
  head.sub = 7;
  std::memset(head.sender, 0xFF, 3);
  head.senderKind = 0xFF;
  head.target = target;
  head.number = number;
  head.length = static_cast<std::uint32_t>(message.size());
  Bytes bytes(sizeof head);
  std::memcpy(bytes.data(), &head, sizeof head);
  bytes.insert(bytes.end(), message.begin(), message.end());
  bytes.push_back(0);
  bytes.push_back(0);
  return bytes;
}

class GMTNIDTest : public ::testing::Test {
 protected:
  // The manager lives between two resets of the type system, which would delete its root
  // file along with every other variable.
  void SetUp() override {
    VField::ResetTypeSystem();
    owned_ = std::make_unique<TestManager>();
    player_.kind = 6;
    player_.index = 3;
    player_.id = 1001;
    // The tag merely lends its address as a distinct object pointer; no GSObjectPure stands behind
    // it, so it must not be dereferenced.
    manager().objects.push_back({player_, reinterpret_cast<VField::GSObjectPure*>(&objectTag_), &playerDevice_});
  }
  void TearDown() override {
    // Watches hold pointers to the operator's device, so they are cleared while the manager and
    // the devices still exist.
    manager().RemoveWatches(0xFFFF);
    // Members are destroyed in reverse order, which would take the devices before the manager; the
    // explicit reset ends the manager first.
    owned_.reset();
    VField::ResetTypeSystem();
  }

  // Runs one request from the operator's connection through the dispatcher.
  void Send(const Bytes& request) {
    runtime_test::Queue(request, &operator_);
    // One run handles the queued request before Send returns, so callers can check results at
    // once.
    manager().LobbyRun(1.0f);
  }

  TestManager& manager() { return *owned_; }

  std::unique_ptr<TestManager> owned_;
  FakeDevice operator_;
  FakeDevice playerDevice_;
  VField::GSGlobalID player_;
  int objectTag_ = 0;
};

TEST_F(GMTNIDTest, SayReachesItsTargetOrEveryone) {
  // The target reads kind:id:index, here player 6, 1001, 3, and -t sets the number field to 30.
  Send(Say("say -d:6:1001:3 -t:30 hello"));
  ASSERT_EQ(playerDevice_.Sent().size(), 1u);
  EXPECT_EQ(playerDevice_.Sent()[0], SayMessage(player_, 30, "hello"));
  // A head of 36 bytes, 5 of text and 2 zeros.
  EXPECT_EQ(playerDevice_.Sent()[0].size(), 43u);

  Send(Say("Say hello"));  // the command word in any case
  Send(Say("say -t:0 hello"));
  // An unknown command word sends nothing, so two broadcasts are expected from these three
  // requests.
  Send(Say("shout hello"));
  ASSERT_EQ(manager().broadcasts.size(), 2u);
  // Without -d the target is a default id, and without -t the number is 60.
  EXPECT_EQ(manager().broadcasts[0], SayMessage(VField::GSGlobalID{}, 60, "hello"));
  // 36 bytes of head and the 2 zeros.
  EXPECT_EQ(manager().broadcasts[1].size(), 38u);  // -t:0 empties the message

  // A text without its terminator is read only as far as it was received.
  Bytes cut = Say("say unterminated");
  cut.pop_back();
  Send(cut);
  ASSERT_EQ(manager().broadcasts.size(), 3u);
  EXPECT_EQ(manager().broadcasts[2], SayMessage(VField::GSGlobalID{}, 60, "unterminated"));
}

TEST_F(GMTNIDTest, WithoutTheSettingRequestsAreConsumedAndIgnored) {
  ASSERT_FALSE(manager().IsRemoteAdminEnabled());
  const unsigned freeBefore = VFNetDispatcher::GetInstance().CountPackages(VFNetDispatcher::ListId::kFree);
  Send(Request(11, 1, 7, "room"));
  Send(Request(13, 1, 7, "Port"));
  Send(Request(12, 0, 7, ""));
  EXPECT_EQ(manager().GetWatchList().GetCount(), 0u);
  EXPECT_TRUE(operator_.Sent().empty());
  // Ignored requests must still give their packages back: none is kept, and at least as many are
  // free as before.
  EXPECT_EQ(VFNetDispatcher::GetInstance().CountPackages(VFNetDispatcher::ListId::kKept), 0u);
  EXPECT_GE(VFNetDispatcher::GetInstance().CountPackages(VFNetDispatcher::ListId::kFree), freeBefore);
}

TEST_F(GMTNIDTest, WatchRequestsManageTheWatchList) {
  manager().SetRemoteAdminEnabled(true);
  // Spaces around the filter are trimmed, which is why the next request counts as the same watch.
  Send(Request(11, 1, 7, "  room 12  "));
  Send(Request(11, 1, 7, "room 12"));  // the same watch again
  ASSERT_EQ(manager().GetWatchList().GetCount(), 1u);
  const VField::VFRWatchLog& watch = manager().GetWatchList().GetAt(0);
  EXPECT_EQ(std::string(watch.filter.GetString()), "room 12");
  EXPECT_EQ(watch.watcherNumber, 7);
  EXPECT_EQ(watch.replyCode, 3);
  EXPECT_EQ(watch.replySubType, 0x21);
  EXPECT_EQ(watch.device, &operator_);

  // An unknown target is answered with the error reply and adds nothing.
  Send(Request(11, 1, 8, "-d:4:5:6 room"));
  ASSERT_EQ(operator_.Sent().size(), 1u);
  const std::string text = "错误的服务器ID!";
  Bytes error = {3, 0, 12, 0, 0};
  error.insert(error.end(), text.begin(), text.end());
  error.push_back(0);
  error.push_back(0);
  EXPECT_EQ(operator_.Sent()[0], error);
  EXPECT_EQ(manager().GetWatchList().GetCount(), 1u);

  // A known target gets the filter forwarded and is remembered.
  Send(Request(11, 1, 9, "-d:6:1001:3 lobby"));
  ASSERT_EQ(playerDevice_.Sent().size(), 1u);
  // The header goes on unchanged, while the -d option is removed from the text, leaving "lobby"
  // and two zeros.
  EXPECT_EQ(playerDevice_.Sent()[0], Concat(Bytes{3, 0, 11, 1, 0x21, 9, 0}, Bytes{'l', 'o', 'b', 'b', 'y', 0, 0}));
  EXPECT_NE(manager().GetIdTree().Find(player_), nullptr);

  Send(Request(11, 4, 7, ""));  // pause, forwarded to the remembered target
  EXPECT_TRUE(manager().IsWatchingPaused());
  EXPECT_EQ(playerDevice_.Sent().size(), 2u);
  Send(Request(11, 5, 7, ""));
  EXPECT_FALSE(manager().IsWatchingPaused());

  Send(Request(11, 2, 7, "room 12"));
  Send(Request(11, 3, 9, ""));
  EXPECT_EQ(manager().GetWatchList().GetCount(), 0u);
}

TEST_F(GMTNIDTest, VariableRequestsGetSetAndSave) {
  testing_support::MessageBoxRecorder boxes;
  testing_support::TempDir folder;
  // The save request names a file without a folder, so the test moves into the temporary one
  // first.
  folder.Enter();
  manager().SetRemoteAdminEnabled(true);
  // Not deleted here: the reset in TearDown deletes it with the other variables.
  VField::VFVarBase* port = new VField::VFVarBase();
  VField::VFTextReader reader(MTS::_String("Port = [VFIntType] 8000\n"), "\n");
  ASSERT_TRUE(port->ReadText(reader, nullptr, false));

  // A get uses just the name before the equals sign; the value stays 8000.
  Send(Request(13, 1, 0x0102, "Port = ignored"));
  Send(Request(13, 2, 0x0102, " Port = 9000 "));
  Send(Request(13, 1, 0x0102, "Port"));
  Send(Request(13, 1, 0x0102, "Nowhere"));
  // Each reply repeats the number, low byte first, and the operation, then the result: the value
  // as text, 1 for a successful set, an empty text for an unknown name.
  const std::vector<Bytes> expected = {
      {3, 0, 14, 2, 1, 1, '8', '0', '0', '0', 0, 0, 0},
      {3, 0, 14, 2, 1, 2, 1},
      {3, 0, 14, 2, 1, 1, '9', '0', '0', '0', 0, 0, 0},
      {3, 0, 14, 2, 1, 1, 0},
  };
  EXPECT_EQ(operator_.Sent(), expected);
  EXPECT_EQ(manager().typeThreadRuns, 4);  // every variable request ran on the type system's thread

  operator_.Clear();
  Send(Request(13, 3, 5, "Config.Ini"));  // own kind 255: refused
  // With kind 4, Config.Ini is the accepted name and ConfigLobby.Ini is refused.
  manager().SetServerId(4, 1);
  Send(Request(13, 3, 5, "ConfigLobby.Ini"));  // not this kind's file
  Send(Request(13, 3, 5, "Config.Ini"));
  // The last byte is the outcome: 0 for the two refusals, 2 for the save.
  const std::vector<Bytes> saves = {{3, 0, 14, 5, 0, 3, 0}, {3, 0, 14, 5, 0, 3, 0}, {3, 0, 14, 5, 0, 3, 2}};
  EXPECT_EQ(operator_.Sent(), saves);
  EXPECT_FALSE(folder.Read("Config.Ini").empty());
  manager().SetServerId(0xFF, 0xFFFF);
}

}  // namespace
