#pragma once
// The log-in server's requests: log-in (4/0), sign-up (4/3) and password retrieval (4/5).
// A log-in hands out the user's key and a fresh 16-byte block, which the user shows again
// to enter the hall and the rooms.
//
// Threads: the hall's loop thread (World).

#include "tools/hall_server/core/World.h"

namespace demohall {

class LoginDesk : public Desk {
 public:
  explicit LoginDesk(World& world);

 private:
  void Login(Session& session, Request& request);
  void SignUp(Session& session, Request& request);
  void Retrieve(Session& session, Request& request);
  void Answer(Session& session, std::uint8_t sub, std::uint8_t result);
  // The adapter text of a request: empty, or twelve hexadecimal digits and blanks.
  static bool AdapterText(Request& request, std::size_t offset, std::string* out);

  int signUpsToday_ = 0;
};

}  // namespace demohall
