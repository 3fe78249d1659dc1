#pragma once
// Registered window messages (RegisterWindowMessageA).
//
// A name (ASCII letters folded) is hashed into 0xC000-0xFFFF, so every process that uses
// this layer gets the same number for the same name without talking to the others. A
// collision with another name registered in the same process moves on by a step that the
// name also determines; two processes that register the same colliding names therefore
// agree as well.
//
// Threads: any.

#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/user/UserTypes.h"

namespace platform::user {

class AtomTable {
 public:
  static AtomTable& Get();
  // 0 for a null or empty name.
  UINT Register(const char* name);
  // The number a name hashes to before any collision (for tests and peers).
  static UINT HomeSlot(const std::string& foldedName);

 private:
  std::mutex lock_;
  std::unordered_map<std::string, UINT> byName_;
  std::unordered_map<UINT, std::string> byNumber_;
};

}  // namespace platform::user
