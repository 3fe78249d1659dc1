// The sound manager on the fake sound device: whole sounds and streams by size, the
// cache by name, channels played, stopped and dropped by the periodic step, several
// streams at once, and a machine without a sound device.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "framework/VFTextReader.h"
#include "framework/VFTypeManager.h"
#include "framework/VFVarBase.h"
#include "framework/VFVarRef.h"
#include "lobby/core/CSoundManager.h"
#include "platform/sound/FakeSoundDevice.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempDir.h"

namespace {

using platform::sound::FakeSoundDevice;

constexpr std::size_t kStreamFrom = 1025 * 1024;  // bytes from which a file is streamed

class SoundManagerTest : public ::testing::Test {
 protected:
  // The sounds are written in a folder of the test's own: the current one may hold the
  // installation's Res, linked there by other tests of the process.
  void SetUp() override {
    dir_.Enter();
    Write("Res/Lottery/start.mp3", kStreamFrom - 1);
    Write("Res/Lottery/end.mp3", kStreamFrom);
    Write("Res/Lottery/music.mp3", kStreamFrom + 10);
    platform::sound::UseFakeSoundDevice(device_);
  }
  void TearDown() override {
    sounds_.reset();
    platform::sound::UseFakeSoundDevice(nullptr);
  }
  static void Write(const std::string& path, std::size_t bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
  }
  CSoundManager& Sounds() {
    if (!sounds_) sounds_ = std::make_unique<CSoundManager>(CSoundManager::kChannels);
    return *sounds_;
  }

  testing_support::TempDir dir_;
  std::shared_ptr<FakeSoundDevice> device_ = std::make_shared<FakeSoundDevice>();
  std::unique_ptr<CSoundManager> sounds_;
};

TEST_F(SoundManagerTest, FilesAboveTheLimitAreStreamedAndEverySoundIsLoadedOnce) {
  ASSERT_TRUE(Sounds().HasDevice());
  EXPECT_EQ(device_->Channels(), 32);
  FMOD::Sound* whole = Sounds().LoadSound(MTS::_String("Res/Lottery/start.mp3"));
  FMOD::Sound* stream = Sounds().LoadSound(MTS::_String("Res/Lottery/end.mp3"));
  ASSERT_NE(whole, nullptr);
  ASSERT_NE(stream, nullptr);
  const std::vector<FakeSoundDevice::Load> loads = device_->Loads();
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_FALSE(loads[0].stream);
  EXPECT_TRUE(loads[1].stream);
  // Names ignore letter case; a cached sound is not loaded again.
  EXPECT_EQ(Sounds().GetSound(MTS::_String("res/lottery/START.mp3"), true), whole);
  EXPECT_EQ(Sounds().LoadSound(MTS::_String("Res/Lottery/end.mp3")), stream);
  EXPECT_EQ(device_->Loads().size(), 2u);
  // A missing file: nothing, no message, and the next call tries again.
  EXPECT_EQ(Sounds().LoadSound(MTS::_String("Res/none.mp3")), nullptr);
  EXPECT_EQ(Sounds().GetSound(MTS::_String("Res/none.mp3"), false), nullptr);
}

TEST_F(SoundManagerTest, PlayingTwiceUsesTwoChannelsUnlessTheSameOneIsStoppedFirst) {
  const MTS::_String start("Res/Lottery/start.mp3");
  ASSERT_TRUE(Sounds().PlaySound(start, false, false));
  ASSERT_TRUE(Sounds().PlaySound(start, true, false));
  EXPECT_EQ(device_->PlayingSlots().size(), 2u);
  EXPECT_FALSE(device_->Plays()[0].loop);
  EXPECT_TRUE(device_->Plays()[1].loop);
  ASSERT_TRUE(Sounds().PlaySound(start, false, true));
  EXPECT_EQ(device_->Halts(), 2);
  EXPECT_EQ(device_->PlayingSlots().size(), 1u);
  EXPECT_EQ(Sounds().GetChannelCount(), 3);  // stopped entries wait for the periodic step
  EXPECT_FALSE(Sounds().Update(1.0f));
  EXPECT_EQ(Sounds().GetChannelCount(), 1);

  EXPECT_TRUE(Sounds().StopSound(start));
  EXPECT_TRUE(device_->PlayingSlots().empty());
  EXPECT_FALSE(Sounds().StopSound(start));  // none plays it any more
  // A sound that was never loaded is not loaded for a stop.
  const std::size_t loads = device_->Loads().size();
  EXPECT_FALSE(Sounds().StopSound(MTS::_String("Res/Lottery/end.mp3")));
  EXPECT_EQ(device_->Loads().size(), loads);
  EXPECT_FALSE(Sounds().PlaySound(MTS::_String("Res/none.mp3"), false, false));
}

TEST_F(SoundManagerTest, StreamsPlayOnChannelsOfTheirOwn) {
  ASSERT_TRUE(Sounds().PlaySound(MTS::_String("Res/Lottery/end.mp3"), true, false));
  ASSERT_TRUE(Sounds().PlaySound(MTS::_String("Res/Lottery/music.mp3"), false, false));
  const std::vector<FakeSoundDevice::Play> plays = device_->Plays();
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_TRUE(plays[0].stream && plays[1].stream);
  EXPECT_NE(plays[0].slot, plays[1].slot);
  EXPECT_EQ(device_->PlayingSlots().size(), 2u);
  EXPECT_FALSE(Sounds().Update(1.0f));
  EXPECT_EQ(Sounds().GetChannelCount(), 2);
}

TEST_F(SoundManagerTest, ThePeriodicStepRunsAtMostTenTimesASecondAndDropsFinishedChannels) {
  ASSERT_TRUE(Sounds().PlaySound(MTS::_String("Res/Lottery/start.mp3"), false, false));
  EXPECT_FALSE(Sounds().Update(10.0f));
  device_->Finish(device_->Plays()[0].slot);  // the sound ran out
  EXPECT_TRUE(Sounds().Update(10.05f));       // too soon: nothing happens
  EXPECT_EQ(Sounds().GetChannelCount(), 1);
  EXPECT_FALSE(Sounds().Update(10.1f));
  EXPECT_EQ(Sounds().GetChannelCount(), 0);
}

TEST_F(SoundManagerTest, ScriptNodesNameSoundsToLoad) {
  VField::ResetTypeSystem();
  const char kNode[] =
      "Sounds = [VFListType]\n{\n\tCount = 2\n\tA = [VFStringType] \"Res/Lottery/start.mp3\"\n"
      "\tB = [VFStringType] \"Res/Lottery/end.mp3\"\n}\n";
  auto* node = new VField::VFVarBase();
  VField::VFTextReader reader(MTS::_String(kNode), "\n");
  ASSERT_TRUE(node->ReadText(reader, nullptr, false));
  IResource& resource = Sounds();
  EXPECT_TRUE(resource.Load(nullptr, node, nullptr));
  EXPECT_EQ(device_->Loads().size(), 2u);
  EXPECT_NE(Sounds().GetSound(MTS::_String("Res/Lottery/end.mp3"), false), nullptr);
  delete node;
  VField::ResetTypeSystem();
}

TEST_F(SoundManagerTest, WithoutADeviceOneMessageAndThenSilence) {
  testing_support::MessageBoxRecorder boxes;
  device_->SetAvailable(false);
  EXPECT_FALSE(Sounds().HasDevice());
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "声音设备打开失败");
  EXPECT_EQ(boxes.Boxes()[0].caption, "提示");
  EXPECT_EQ(Sounds().LoadSound(MTS::_String("Res/Lottery/start.mp3")), nullptr);
  EXPECT_FALSE(Sounds().PlaySound(MTS::_String("Res/Lottery/start.mp3"), false, false));
  EXPECT_FALSE(Sounds().StopSound(MTS::_String("Res/Lottery/start.mp3")));
  Sounds().Update(1.0f);
  EXPECT_EQ(boxes.Count(), 1u);
}

}  // namespace
