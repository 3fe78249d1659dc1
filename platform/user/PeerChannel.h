#pragma once
// Delivery of registered messages to threads of other processes that use this layer.
//
// Every process that registers a window message listens on a Unix stream socket named by
// its process id in a folder only its user can enter ($XDG_RUNTIME_DIR/hall-user, or
// /tmp/hall-user-<uid>). PostThreadMessageA for a thread id that is not of this process
// finds the thread's process through /proc, connects to its socket and sends one packed
// record; the peer checks the sender's user (SO_PEERCRED), accepts only registered
// message numbers, posts the message to the thread's queue and answers whether it could.
//
// Threads: Post from any thread; one listener thread per process, started by Start.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/user/UserTypes.h"

namespace platform::user {

#pragma pack(push, 1)
struct PeerRecord {
  std::uint32_t magic;    // kPeerMagic
  std::uint16_t version;  // 1
  std::uint16_t reserved;
  std::uint32_t threadId;
  std::uint32_t message;
  std::uint64_t wParam;
  std::int64_t lParam;
};
#pragma pack(pop)
static_assert(sizeof(PeerRecord) == 32, "PeerRecord is a 32-byte wire record");

inline constexpr std::uint32_t kPeerMagic = 0x4D504C48;  // "HLPM"

class PeerChannel {
 public:
  static PeerChannel& Get();
  // Starts listening once (later calls do nothing); false when no private folder exists.
  bool Start();
  // True when the peer accepted the message for the thread.
  bool Post(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
  // The folder of the sockets ("" when none can be made safely).
  static std::string Folder();

 private:
  void Listen(int listener);
  void Serve(int connection);

  std::mutex lock_;
  bool started_ = false;
  std::string path_;
};

}  // namespace platform::user
