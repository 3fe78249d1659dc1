#pragma once
// CSoundManager: the lobby's sound effects and music over the platform's sound system. It
// keeps every sound it has loaded, by name (letter case ignored), until the process ends;
// files above the stream limit (1024 KB) are streamed from disk, each on a channel of its
// own; the channels it started stay listed until the periodic step finds them finished.
// Without a sound device every operation answers null or false.
//
// It is a toolkit resource (Load from a script node) and an updater (Update); the
// application's tick thread calls its Update directly, after the updater list's pass.
//
// Threads: LoadSound, GetSound, PlaySound, StopSound, Load: the UI thread (the cache is
// the UI thread's). Update: the tick thread. The channel list is used only under the lock.

#include <map>
#include <mutex>
#include <vector>

#include "base/String.h"
#include "platform/sound/SoundLibrary.h"
#include "ui/core/IResource.h"
#include "ui/res/UpdateManager.h"

class CSoundManager : public IResource, public IUpdater {
 public:
  static constexpr int kChannels = 32;
  static constexpr int kStreamLimitKb = 1024;
  static constexpr float kUpdateInterval = 0.1f;

  // The instance with 32 channels, built on the first call (start-up).
  static CSoundManager& GetInstance();

  // Opens the sound system with that many channels; a device that cannot be opened shows
  // "声音设备打开失败" titled "提示" once, and the manager goes on silent.
  explicit CSoundManager(int channels);
  ~CSoundManager() override;
  CSoundManager(const CSoundManager&) = delete;
  CSoundManager& operator=(const CSoundManager&) = delete;

  // The cached sound of the path, else loaded (whole, or streamed above the limit) and
  // cached; null when it cannot be (nothing cached: the next call tries again).
  FMOD::Sound* LoadSound(const MTS::_String& path);
  // The cached sound of the name (behind the sound folder when that is in use); when not
  // cached, LoadSound if load is true, else null.
  FMOD::Sound* GetSound(const MTS::_String& name, bool load);
  // Plays the sound on a free channel, looping or not; stopSame first stops every listed
  // channel that plays it. False when it cannot be loaded or played.
  bool PlaySound(const MTS::_String& name, bool loop, bool stopSame);
  // Stops the first listed channel that plays the sound; false when none does or the
  // sound was never loaded (nothing is loaded for it).
  bool StopSound(const MTS::_String& name);
  // The periodic step, at most every 0.1 s: the library's update, then the channels that
  // no longer play leave the list. False (the tick thread ignores it), true when skipped.
  bool Update(float seconds) override;
  // Loads every sound named by a text member of the node's value (host not used). True.
  bool Load(HWND host, VField::VFVarBase* node, void* base) override;

  bool HasDevice() const { return m_system != nullptr && m_open; }
  // The number of listed channels (for the periodic step's users and the tests).
  int GetChannelCount();

 private:
  std::mutex m_lock;  // the channel list
  FMOD::System* m_system = nullptr;
  bool m_open = false;
  std::map<MTS::_String, FMOD::Sound*> m_cache;
  std::vector<FMOD::Channel*> m_channels;
  MTS::_String m_folder;
  bool m_useFolder = false;  // nothing sets it: names are paths from the current folder
  int m_streamLimitKb = kStreamLimitKb;
  float m_lastUpdate = 0.0f;
};
