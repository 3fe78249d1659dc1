// The sound system on the fake device, called in the shape the lobby's sound manager uses
// (SoundLibrary.h): channel generations, stops, loop modes, whole and streamed sounds,
// busy channels, bad input, no device, release, and the play/update threads.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound/FakeSoundDevice.h"
#include "platform/sound/SoundLibrary.h"
#include "support/TempDir.h"

namespace {

using platform::sound::FakeSoundDevice;

// Runs the sound system on a fake device that records loads, plays and halts, so the tests can
// compare what a caller sees through FMOD handles with what reached the device. SetUp installs the
// fake before a test creates its system; TearDown releases the system first and then takes the
// fake away. Open, Load and Play lead to a channel handle, and Finish on the device stands for a
// sound that ran out. A test that releases system_ itself must set it to null, or TearDown would
// release it again.
class SoundSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    temp_.Enter();
    temp_.Write("Res/Lottery/start.mp3", "start sound bytes");
    temp_.Write("Res/Lottery/end.mp3", "end sound bytes");
    temp_.Write("Res/empty.mp3", "");
    platform::sound::UseFakeSoundDevice(device_);
  }
  void TearDown() override {
    if (system_) system_->release();
    platform::sound::UseFakeSoundDevice(nullptr);
  }

  // FMOD_System_Create and init as the manager's constructor calls them.
  FMOD::System* Open(int channels = 32) {
    EXPECT_EQ(FMOD_System_Create(&system_), FMOD_OK);
    EXPECT_EQ(system_->init(channels, FMOD_INIT_NORMAL, 0), FMOD_OK);
    return system_;
  }
  FMOD::Sound* Load(const char* path) {
    FMOD::Sound* sound = nullptr;
    EXPECT_EQ(system_->createSound(path, FMOD_HARDWARE, 0, &sound), FMOD_OK) << path;
    return sound;
  }
  FMOD::Channel* Play(FMOD::Sound* sound, FMOD_MODE loop = FMOD_LOOP_OFF) {
    // playSound takes no loop argument, so the mode is set on the sound first and stays there for
    // later plays.
    sound->setMode(loop);
    FMOD::Channel* channel = nullptr;
    EXPECT_EQ(system_->playSound(FMOD_CHANNEL_FREE, sound, false, &channel), FMOD_OK);
    return channel;
  }
  // The manager's liveness test: a failing call that leaves the flag false drops the channel.
  static bool Dropped(FMOD::Channel* channel) {
    bool isVirtual = false;
    return channel->isVirtual(&isVirtual) != FMOD_OK && !isVirtual;
  }

  testing_support::TempDir temp_;
  // Held by the test as well, so it can still be questioned after the system is closed or
  // released.
  std::shared_ptr<FakeSoundDevice> device_ = std::make_shared<FakeSoundDevice>();
  FMOD::System* system_ = nullptr;
};

TEST_F(SoundSystemTest, StaleChannelsNeverReachANewerSound) {
  Open();
  EXPECT_EQ(device_->Channels(), 32);
  FMOD::Sound* start = Load("Res/Lottery/start.mp3");
  FMOD::Sound* end = Load("Res\\Lottery\\END.mp3");  // Windows separators, any case
  FMOD::Channel* first = Play(start);
  FMOD::Sound* current = nullptr;
  ASSERT_EQ(first->getCurrentSound(&current), FMOD_OK);
  EXPECT_EQ(current, start);
  EXPECT_FALSE(Dropped(first));

  device_->Finish(0);  // the sound ran out
  EXPECT_TRUE(Dropped(first));
  // Reset so that the null check below proves the failed call handed out no sound.
  current = nullptr;
  EXPECT_NE(first->getCurrentSound(&current), FMOD_OK);
  EXPECT_EQ(current, nullptr);

  // The next play takes the same slot with a new generation.
  FMOD::Channel* second = Play(end);
  ASSERT_EQ(device_->Plays().size(), 2u);
  EXPECT_EQ(device_->Plays()[1].slot, 0);
  // Slot 0 is playing again, now with end, so a handle checked by slot alone would stop the wrong
  // sound.
  EXPECT_NE(first->stop(), FMOD_OK);
  EXPECT_TRUE(device_->IsPlaying(0));
  EXPECT_NE(first->getCurrentSound(&current), FMOD_OK);
  EXPECT_TRUE(Dropped(first));
  ASSERT_EQ(second->getCurrentSound(&current), FMOD_OK);
  EXPECT_EQ(current, end);
  EXPECT_EQ(system_->update(), FMOD_OK);
  EXPECT_FALSE(Dropped(second));
}

TEST_F(SoundSystemTest, OneSoundOnTwoChannelsAndStop) {
  Open();
  FMOD::Sound* start = Load("Res/Lottery/start.mp3");
  FMOD::Channel* a = Play(start);
  FMOD::Channel* b = Play(start);
  EXPECT_EQ(device_->PlayingSlots(), (std::vector<int>{0, 1}));
  EXPECT_EQ(a->stop(), FMOD_OK);
  EXPECT_EQ(device_->PlayingSlots(), (std::vector<int>{1}));
  // The second stop through the same handle fails without reaching the device, which is why the
  // halt count below stays at 1.
  EXPECT_NE(a->stop(), FMOD_OK);
  EXPECT_TRUE(Dropped(a));
  EXPECT_FALSE(Dropped(b));
  EXPECT_EQ(device_->Halts(), 1);
}

TEST_F(SoundSystemTest, LoopModesAndStreams) {
  Open();
  FMOD::Sound* whole = Load("Res/Lottery/start.mp3");
  FMOD::Sound* stream = nullptr;
  ASSERT_EQ(system_->createStream("Res/Lottery/end.mp3", FMOD_HARDWARE | FMOD_2D | FMOD_LOOP_NORMAL, 0, &stream),
            FMOD_OK);
  const std::vector<FakeSoundDevice::Load> loads = device_->Loads();
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_FALSE(loads[0].stream);
  EXPECT_TRUE(loads[1].stream);

  Play(whole, FMOD_LOOP_NORMAL);
  // The stream was created with FMOD_LOOP_NORMAL; the setMode inside Play overrides that, so
  // plays[1].loop is false.
  FMOD::Channel* music = Play(stream, FMOD_LOOP_OFF);
  FMOD::Channel* looped = nullptr;
  ASSERT_EQ(system_->playSound(FMOD_CHANNEL_FREE, stream, false, &looped), FMOD_OK);  // mode kept: once
  const std::vector<FakeSoundDevice::Play> plays = device_->Plays();
  ASSERT_EQ(plays.size(), 3u);
  EXPECT_TRUE(plays[0].loop);
  EXPECT_FALSE(plays[0].stream);
  EXPECT_FALSE(plays[1].loop);
  EXPECT_TRUE(plays[1].stream);
  EXPECT_FALSE(plays[2].loop);
  // Streams play on channels of their own, side by side.
  EXPECT_FALSE(Dropped(music));
  EXPECT_FALSE(Dropped(looped));
  EXPECT_NE(plays[1].slot, plays[2].slot);

  // No setMode here: the mode given at creation has to make the play loop by itself.
  FMOD::Sound* looping = nullptr;
  ASSERT_EQ(system_->createSound("Res/Lottery/end.mp3", FMOD_LOOP_NORMAL, 0, &looping), FMOD_OK);
  FMOD::Channel* channel = nullptr;
  ASSERT_EQ(system_->playSound(FMOD_CHANNEL_FREE, looping, false, &channel), FMOD_OK);
  EXPECT_TRUE(device_->Plays().back().loop);
}

TEST_F(SoundSystemTest, BusyChannelsAndBadInput) {
  // Two plays fill both channels, so the third finds no free one and leaves the output null.
  Open(2);
  FMOD::Sound* start = Load("Res/Lottery/start.mp3");
  Play(start);
  Play(start);
  FMOD::Channel* none = nullptr;
  EXPECT_EQ(system_->playSound(FMOD_CHANNEL_FREE, start, false, &none), platform::sound::kErrChannelAlloc);
  EXPECT_EQ(none, nullptr);
  device_->Finish(1);
  EXPECT_EQ(system_->playSound(FMOD_CHANNEL_FREE, start, false, &none), FMOD_OK);

  // Counted before the bad files, so the check after them shows that none was loaded on the
  // device.
  const std::size_t loads = device_->Loads().size();
  FMOD::Sound* sound = nullptr;
  EXPECT_EQ(system_->createSound("Res/missing.mp3", FMOD_HARDWARE, 0, &sound), platform::sound::kErrFileNotFound);
  EXPECT_EQ(system_->createSound("Res/empty.mp3", FMOD_HARDWARE, 0, &sound), platform::sound::kErrFormat);
  EXPECT_EQ(system_->createSound("Res", FMOD_HARDWARE, 0, &sound), platform::sound::kErrFileNotFound);
  EXPECT_EQ(system_->createSound(nullptr, FMOD_HARDWARE, 0, &sound), platform::sound::kErrInvalidParam);
  EXPECT_EQ(sound, nullptr);
  EXPECT_EQ(device_->Loads().size(), loads);

  // Both channels are busy again here, so kErrInvalidParam also shows that the arguments are
  // judged before a channel is looked for.
  EXPECT_EQ(system_->playSound(3, start, false, &none), platform::sound::kErrInvalidParam);
  EXPECT_EQ(system_->playSound(FMOD_CHANNEL_FREE, start, true, &none), platform::sound::kErrInvalidParam);
  EXPECT_EQ(system_->playSound(FMOD_CHANNEL_FREE, nullptr, false, &none), platform::sound::kErrInvalidParam);
  EXPECT_EQ(system_->init(32, 0, 0), platform::sound::kErrInitialized);
}

TEST_F(SoundSystemTest, WithoutADeviceEveryCallFails) {
  // The fake must be switched off before init, which is where the missing device is noticed. Open
  // is not used because it expects init to succeed.
  device_->SetAvailable(false);
  ASSERT_EQ(FMOD_System_Create(&system_), FMOD_OK);
  EXPECT_EQ(system_->init(32, FMOD_INIT_NORMAL, 0), platform::sound::kErrOutputInit);
  FMOD::Sound* sound = nullptr;
  EXPECT_NE(system_->createSound("Res/Lottery/start.mp3", FMOD_HARDWARE, 0, &sound), FMOD_OK);
  EXPECT_NE(system_->createStream("Res/Lottery/start.mp3", FMOD_HARDWARE | FMOD_2D | FMOD_LOOP_NORMAL, 0, &sound),
            FMOD_OK);
  EXPECT_EQ(sound, nullptr);
  EXPECT_NE(system_->update(), FMOD_OK);
  EXPECT_TRUE(device_->Loads().empty());
  EXPECT_FALSE(device_->IsOpen());
}

TEST_F(SoundSystemTest, ReleaseAndCloseStopWhatPlays) {
  Open();
  FMOD::Sound* start = Load("Res/Lottery/start.mp3");
  FMOD::Sound* end = Load("Res/Lottery/end.mp3");
  FMOD::Channel* a = Play(start);
  FMOD::Channel* b = Play(end);
  // Releasing a sound ends its own channel and leaves b playing. Closing the system then ends b
  // too, but the system object stays usable for another init.
  EXPECT_EQ(start->release(), FMOD_OK);
  EXPECT_TRUE(Dropped(a));
  EXPECT_FALSE(Dropped(b));
  EXPECT_EQ(system_->close(), FMOD_OK);
  EXPECT_TRUE(Dropped(b));
  EXPECT_TRUE(device_->PlayingSlots().empty());
  EXPECT_FALSE(device_->IsOpen());
  FMOD::Sound* sound = nullptr;
  EXPECT_NE(system_->createSound("Res/Lottery/end.mp3", FMOD_HARDWARE, 0, &sound), FMOD_OK);
  // Opened again, the old handles stay stale.
  ASSERT_EQ(system_->init(32, FMOD_INIT_NORMAL, 0), FMOD_OK);
  FMOD::Channel* c = Play(Load("Res/Lottery/end.mp3"));
  EXPECT_FALSE(Dropped(c));
  EXPECT_TRUE(Dropped(a));
  EXPECT_TRUE(Dropped(b));
  EXPECT_EQ(system_->release(), FMOD_OK);
  // TearDown skips a null system, so the release is not repeated.
  system_ = nullptr;
  EXPECT_FALSE(device_->IsOpen());
}

// The manager plays and stops on the UI thread and updates from the tick thread, while
// sounds end on their own.
TEST_F(SoundSystemTest, PlaysStopsAndUpdatesFromSeveralThreads) {
  Open(4);
  FMOD::Sound* start = Load("Res/Lottery/start.mp3");
  std::atomic<bool> done{false};
  std::thread tick([&] {
    while (!done) system_->update();
  });
  std::thread ends([&] {
    for (int i = 0; !done; i = (i + 1) % 4) device_->Finish(i);
  });
  std::vector<FMOD::Channel*> channels;
  for (int i = 0; i < 2000; ++i) {
    FMOD::Channel* channel = nullptr;
    // A play may find all four channels busy; that is allowed here and adds no handle.
    if (system_->playSound(FMOD_CHANNEL_FREE, start, false, &channel) == FMOD_OK) channels.push_back(channel);
    // At nine handles the oldest is stopped and removed. With four channels at most four of the
    // nine can be live, so the stop may well meet a stale handle, and its result is not checked.
    if (channels.size() > 8) {
      channels.front()->stop();
      bool isVirtual = false;
      channels.front()->isVirtual(&isVirtual);
      EXPECT_FALSE(isVirtual);
      channels.erase(channels.begin());
    }
  }
  // Both helper loops run until this is set, so it must come before the joins.
  done = true;
  tick.join();
  ends.join();
  // The list is trimmed back to eight and not emptied, so it is empty only if no play succeeded.
  EXPECT_FALSE(channels.empty());
}

TEST_F(SoundSystemTest, SettingSelectsTheFakeDevice) {
  // Takes away the device that SetUp installed, so the environment variable decides which one is
  // used.
  platform::sound::UseFakeSoundDevice(nullptr);
  const char* old = std::getenv(platform::sound::kSoundBackendVariable);
  // Copied because setenv may overwrite the storage that getenv pointed to.
  const std::string saved = old ? old : "";
  ::setenv(platform::sound::kSoundBackendVariable, "fake", 1);
  Open();
  // Only the fake device takes a file that is no sound at all.
  EXPECT_NE(Load("Res/Lottery/start.mp3"), nullptr);
  // A variable that was not set is removed again, not left empty, so later tests see the
  // environment as it was.
  if (old)
    ::setenv(platform::sound::kSoundBackendVariable, saved.c_str(), 1);
  else
    ::unsetenv(platform::sound::kSoundBackendVariable);
}

}  // namespace
