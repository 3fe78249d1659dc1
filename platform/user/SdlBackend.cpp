#include "platform/user/DisplayBackend.h"

namespace platform::user {

std::unique_ptr<DisplayBackend> CreateSdlBackend() { return nullptr; }

}  // namespace platform::user
