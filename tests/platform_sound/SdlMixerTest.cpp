// The sound system over SDL2_mixer on SDL's dummy audio driver (no sound card needed):
// decoding WAV and MP3 whole, streams side by side, sounds and streams that end on their
// own, a device that cannot be opened.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "platform/kernel/Charset.h"
#include "platform/sound/FakeSoundDevice.h"
#include "platform/sound/SoundLibrary.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

using testing_support::ScopedEnv;

// 16-bit mono PCM at 44100 Hz: a square wave of the given length.
std::string Wav(int milliseconds) {
  const std::uint32_t samples = 44100u * static_cast<std::uint32_t>(milliseconds) / 1000u;
  std::string w;
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) w.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  auto u16 = [&](std::uint16_t v) {
    w.push_back(static_cast<char>(v & 0xFF));
    w.push_back(static_cast<char>(v >> 8));
  };
  w += "RIFF";
  u32(36 + samples * 2);
  w += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(44100);
  u32(44100 * 2);
  u16(2);
  u16(16);
  w += "data";
  u32(samples * 2);
  for (std::uint32_t i = 0; i < samples; ++i) u16((i / 50) % 2 ? 0x2000 : 0xE000);
  return w;
}

// Silent MPEG-1 layer III frames (128 kbit/s, 44100 Hz): header, then zero side
// information and data.
std::string Mp3(int frames) {
  std::string m;
  for (int i = 0; i < frames; ++i) {
    m += std::string("\xFF\xFB\x90\x04", 4);
    m += std::string(413, '\0');
  }
  return m;
}

class SdlMixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::sound::UseFakeSoundDevice(nullptr);
    temp_.Enter();
    temp_.Write(platform::GbkToUtf8("开始.mp3"), Mp3(20));
    temp_.Write("tone.wav", Wav(300));
    temp_.Write("blip.wav", Wav(20));
    temp_.Write("text.mp3", "this is not a sound");
  }
  void TearDown() override {
    if (system_) system_->release();
  }

  ScopedEnv backend_{platform::sound::kSoundBackendVariable, nullptr};
  ScopedEnv driver_{"SDL_AUDIODRIVER", "dummy"};
  testing_support::TempDir temp_;
  FMOD::System* system_ = nullptr;
};

TEST_F(SdlMixerTest, DecodesWavAndMp3AndStreams) {
  ASSERT_EQ(FMOD_System_Create(&system_), FMOD_OK);
  ASSERT_EQ(system_->init(32, FMOD_INIT_NORMAL, 0), FMOD_OK);
  FMOD::Sound* mp3 = nullptr;
  FMOD::Sound* wav = nullptr;
  FMOD::Sound* stream = nullptr;
  ASSERT_EQ(system_->createSound("开始.mp3", FMOD_HARDWARE, 0, &mp3), FMOD_OK);
  ASSERT_EQ(system_->createSound("tone.wav", FMOD_HARDWARE, 0, &wav), FMOD_OK);
  ASSERT_EQ(system_->createStream("tone.wav", FMOD_HARDWARE | FMOD_2D | FMOD_LOOP_NORMAL, 0, &stream), FMOD_OK);
  FMOD::Sound* bad = nullptr;
  EXPECT_EQ(system_->createSound("text.mp3", FMOD_HARDWARE, 0, &bad), platform::sound::kErrFormat);
  EXPECT_EQ(system_->createSound("missing.mp3", FMOD_HARDWARE, 0, &bad), platform::sound::kErrFileNotFound);
  EXPECT_EQ(bad, nullptr);

  mp3->setMode(FMOD_LOOP_NORMAL);
  FMOD::Channel* a = nullptr;
  FMOD::Channel* b = nullptr;
  ASSERT_EQ(system_->playSound(FMOD_CHANNEL_FREE, mp3, false, &a), FMOD_OK);
  ASSERT_EQ(system_->playSound(FMOD_CHANNEL_FREE, stream, false, &b), FMOD_OK);
  bool isVirtual = true;
  EXPECT_EQ(a->isVirtual(&isVirtual), FMOD_OK);
  EXPECT_FALSE(isVirtual);
  FMOD::Sound* current = nullptr;
  ASSERT_EQ(b->getCurrentSound(&current), FMOD_OK);
  EXPECT_EQ(current, stream);
  EXPECT_EQ(system_->update(), FMOD_OK);
  EXPECT_EQ(a->stop(), FMOD_OK);
  EXPECT_EQ(b->stop(), FMOD_OK);
  EXPECT_NE(a->isVirtual(&isVirtual), FMOD_OK);
  EXPECT_NE(b->getCurrentSound(&current), FMOD_OK);
  EXPECT_EQ(wav->release(), FMOD_OK);
}

TEST_F(SdlMixerTest, SoundThatEndsFreesItsChannel) {
  ASSERT_EQ(FMOD_System_Create(&system_), FMOD_OK);
  ASSERT_EQ(system_->init(1, FMOD_INIT_NORMAL, 0), FMOD_OK);
  FMOD::Sound* blip = nullptr;
  ASSERT_EQ(system_->createSound("blip.wav", FMOD_HARDWARE, 0, &blip), FMOD_OK);
  FMOD::Channel* first = nullptr;
  ASSERT_EQ(system_->playSound(FMOD_CHANNEL_FREE, blip, false, &first), FMOD_OK);
  // The dummy driver consumes audio in real time; 20 ms of sound ends well within this.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  bool isVirtual = false;
  while (first->isVirtual(&isVirtual) == FMOD_OK && std::chrono::steady_clock::now() < deadline) {
    system_->update();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_NE(first->isVirtual(&isVirtual), FMOD_OK);
  // The one channel is free again, and the old handle does not reach the new play.
  FMOD::Channel* second = nullptr;
  ASSERT_EQ(system_->playSound(FMOD_CHANNEL_FREE, blip, false, &second), FMOD_OK);
  EXPECT_NE(first->stop(), FMOD_OK);
  EXPECT_EQ(second->isVirtual(&isVirtual), FMOD_OK);
}

TEST_F(SdlMixerTest, StreamsPlayOnChannelsOfTheirOwnUntilTheyRunOut) {
  ASSERT_EQ(FMOD_System_Create(&system_), FMOD_OK);
  ASSERT_EQ(system_->init(4, FMOD_INIT_NORMAL, 0), FMOD_OK);
  FMOD::Sound* looping = nullptr;
  FMOD::Sound* once = nullptr;
  ASSERT_EQ(system_->createStream("tone.wav", FMOD_HARDWARE | FMOD_2D | FMOD_LOOP_NORMAL, 0, &looping), FMOD_OK);
  ASSERT_EQ(system_->createStream("开始.mp3", FMOD_HARDWARE | FMOD_2D, 0, &once), FMOD_OK);
  FMOD::Sound* bad = nullptr;
  EXPECT_EQ(system_->createStream("text.mp3", FMOD_HARDWARE, 0, &bad), platform::sound::kErrFormat);
  once->setMode(FMOD_LOOP_OFF);
  FMOD::Channel* a = nullptr;
  FMOD::Channel* b = nullptr;
  FMOD::Channel* c = nullptr;
  ASSERT_EQ(system_->playSound(FMOD_CHANNEL_FREE, looping, false, &a), FMOD_OK);
  ASSERT_EQ(system_->playSound(FMOD_CHANNEL_FREE, once, false, &b), FMOD_OK);
  ASSERT_EQ(system_->playSound(FMOD_CHANNEL_FREE, looping, false, &c), FMOD_OK);
  FMOD::Sound* current = nullptr;
  ASSERT_EQ(c->getCurrentSound(&current), FMOD_OK);
  EXPECT_EQ(current, looping);
  bool isVirtual = true;
  for (FMOD::Channel* channel : {a, b, c}) EXPECT_EQ(channel->isVirtual(&isVirtual), FMOD_OK);

  // The short stream runs out (about half a second of sound on the dummy driver's real
  // time); the looping ones play on past their end.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (b->isVirtual(&isVirtual) == FMOD_OK && std::chrono::steady_clock::now() < deadline) {
    system_->update();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_NE(b->isVirtual(&isVirtual), FMOD_OK);
  EXPECT_EQ(a->isVirtual(&isVirtual), FMOD_OK);
  EXPECT_EQ(c->isVirtual(&isVirtual), FMOD_OK);
  EXPECT_EQ(a->stop(), FMOD_OK);
  EXPECT_EQ(c->isVirtual(&isVirtual), FMOD_OK);
}

TEST_F(SdlMixerTest, DeviceThatCannotOpenGivesAResultCode) {
  {
    ScopedEnv missing("SDL_AUDIODRIVER", "hall-no-such-driver");
    ASSERT_EQ(FMOD_System_Create(&system_), FMOD_OK);
    EXPECT_EQ(system_->init(32, FMOD_INIT_NORMAL, 0), platform::sound::kErrOutputInit);
    FMOD::Sound* sound = nullptr;
    EXPECT_NE(system_->createSound("tone.wav", FMOD_HARDWARE, 0, &sound), FMOD_OK);
    EXPECT_EQ(system_->release(), FMOD_OK);
    system_ = nullptr;
  }
  // The failed attempt left nothing behind: a device opens afterwards.
  ASSERT_EQ(FMOD_System_Create(&system_), FMOD_OK);
  EXPECT_EQ(system_->init(32, FMOD_INIT_NORMAL, 0), FMOD_OK);
}

}  // namespace
