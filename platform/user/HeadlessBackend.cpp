/*
 * Lets callers create the in-memory display without seeing its concrete class.
 */
#include "platform/user/HeadlessBackend.h"

namespace platform::user {

std::unique_ptr<DisplayBackend> CreateHeadlessBackend(int width, int height) {
  return std::make_unique<HeadlessBackend>(width, height);
}

}  // namespace platform::user
