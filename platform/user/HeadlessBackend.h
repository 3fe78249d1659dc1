#pragma once
// The headless display: a virtual screen of a fixed size in memory. Nothing is shown and
// no events arrive except those the test harness injects; reading the screen composes the
// windows' retained surfaces (ComposeScreen).
//
// Threads: any.

#include "platform/user/DisplayBackend.h"

namespace platform::user {

class HeadlessBackend final : public DisplayBackend {
 public:
  HeadlessBackend(int width, int height) : size_{width, height} {}
  const char* Name() const override { return "headless"; }
  SIZE ScreenSize() const override { return size_; }

 private:
  SIZE size_;
};

}  // namespace platform::user
