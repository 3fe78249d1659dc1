#pragma once
// Waits (loosely) until a condition holds; false when it still does not after the limit.
// For threaded tests whose timing is not the behaviour under test.

#include <chrono>
#include <thread>

namespace testing_support {

template <typename Pred>
bool Eventually(Pred pred, std::chrono::milliseconds limit = std::chrono::milliseconds(5000),
                std::chrono::milliseconds poll = std::chrono::milliseconds(1)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!pred()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(poll);
  }
  return true;
}

}  // namespace testing_support
