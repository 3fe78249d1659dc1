/*
 * Turns a path into a cached FMOD sound and a sound into a playing channel. PlaySound and
 * StopSound both find the sound through GetSound, but only PlaySound lets it load one. PlaySound
 * lists each channel it starts, and Update, on its own thread, drops the finished ones; the lock
 * covers that shared list and not the cache.
 */
#include "lobby/core/CSoundManager.h"

#include "base/FileClass.h"
#include "ui/core/ScriptNode.h"
#include "platform/kernel/MessageBox.h"

namespace {

void ShowDeviceFailure() { MessageBoxA(nullptr, "声音设备打开失败", "提示", MB_OK); }

}  // namespace

CSoundManager& CSoundManager::GetInstance() {
  static CSoundManager instance(kChannels);
  return instance;
}

CSoundManager::CSoundManager(int channels) {
  if (FMOD_System_Create(&m_system) != FMOD_OK) {
    m_system = nullptr;
    ShowDeviceFailure();
    return;
  }
  // A failed init keeps m_system, so the destructor still releases it; m_open stays false, and by
  // that HasDevice tells this case.
  if (m_system->init(channels, FMOD_INIT_NORMAL, nullptr) != FMOD_OK) {
    ShowDeviceFailure();
    return;
  }
  m_open = true;
}

CSoundManager::~CSoundManager() {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    for (FMOD::Channel* channel : m_channels) channel->stop();
    m_channels.clear();
  }
  // Sounds go before the system that made them: closing and releasing the system first would leave
  // the cache with dead pointers.
  for (auto& entry : m_cache) entry.second->release();
  m_cache.clear();
  if (m_system) {
    m_system->close();
    m_system->release();
    m_system = nullptr;
  }
}

FMOD::Sound* CSoundManager::LoadSound(const MTS::_String& path) {
  if (!m_system) return nullptr;
  auto cached = m_cache.find(path);
  if (cached != m_cache.end()) return cached->second;
  MTLN::_FileClass file;
  file.SetFileName(path, MTS::_String());
  if (!file.Open(MTS::_String("rb"), MTS::_String())) return nullptr;
  // Whole kilobytes, rounded down: a file of 1,049,599 bytes counts as 1024 and is loaded whole,
  // one of 1,049,600 counts as 1025 and is streamed.
  const int kilobytes = file.GetSize() / 1024;
  file.Close();
  FMOD::Sound* sound = nullptr;
  const FMOD_RESULT made =
      kilobytes > m_streamLimitKb
          ? m_system->createStream(path.GetString(), FMOD_HARDWARE | FMOD_2D | FMOD_LOOP_NORMAL, nullptr, &sound)
          : m_system->createSound(path.GetString(), FMOD_HARDWARE, nullptr, &sound);
  if (made != FMOD_OK || !sound) return nullptr;
  m_cache[path] = sound;
  return sound;
}

FMOD::Sound* CSoundManager::GetSound(const MTS::_String& name, bool load) {
  const MTS::_String path = m_useFolder ? m_folder + name : name;
  auto cached = m_cache.find(path);
  if (cached != m_cache.end()) return cached->second;
  return load ? LoadSound(path) : nullptr;
}

bool CSoundManager::PlaySound(const MTS::_String& name, bool loop, bool stopSame) {
  FMOD::Sound* sound = GetSound(name, true);
  if (!sound) return false;
  std::lock_guard<std::mutex> guard(m_lock);
  if (stopSame) {
    // Stopped entries stay listed until the periodic step finds them finished.
    for (FMOD::Channel* channel : m_channels) {
      FMOD::Sound* current = nullptr;
      if (channel->getCurrentSound(&current) == FMOD_OK && current == sound) channel->stop();
    }
  }
  // The loop mode is kept on the shared sound and a channel takes it when it starts, so it is set
  // before playSound.
  sound->setMode(loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF);
  FMOD::Channel* channel = nullptr;
  if (m_system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel) != FMOD_OK || !channel) return false;
  m_channels.push_back(channel);
  return true;
}

bool CSoundManager::StopSound(const MTS::_String& name) {
  FMOD::Sound* sound = GetSound(name, false);
  if (!sound) return false;
  std::lock_guard<std::mutex> guard(m_lock);
  for (FMOD::Channel* channel : m_channels) {
    FMOD::Sound* current = nullptr;
    // The handle of a channel that has ended gives an error here and is passed over.
    if (channel->getCurrentSound(&current) != FMOD_OK) continue;
    if (current == sound) {
      channel->stop();
      return true;
    }
  }
  return false;
}

bool CSoundManager::Update(float seconds) {
  if (!m_system) return false;
  // The first call passes because m_lastUpdate is still 0. After a step at 5.0, a call at 5.05 is
  // skipped and one at 5.2 runs.
  if (m_lastUpdate > 0.0f && seconds - m_lastUpdate < kUpdateInterval) return true;
  m_system->update();
  {
    std::lock_guard<std::mutex> guard(m_lock);
    std::erase_if(m_channels, [](FMOD::Channel* channel) {
      bool isVirtual = false;
      // A live channel answers FMOD_OK and stays, virtual or not; a handle that is no longer valid
      // gives an error and is erased.
      return channel->isVirtual(&isVirtual) != FMOD_OK && !isVirtual;
    });
  }
  m_lastUpdate = seconds;
  return false;
}

bool CSoundManager::Load(HWND, VField::VFVarBase* node, void* base) {
  for (const ui::ScriptNode& child : ui::ScriptNode(node, base).Children()) {
    // A sound that fails to load is passed over without changing the result; PlaySound tries it
    // again when it is asked for.
    const MTS::_String name = child.ValueText();
    if (!name.IsEmpty()) LoadSound(name);
  }
  return true;
}

int CSoundManager::GetChannelCount() {
  std::lock_guard<std::mutex> guard(m_lock);
  return static_cast<int>(m_channels.size());
}
