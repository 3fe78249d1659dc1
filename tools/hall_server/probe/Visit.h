#pragma once
// One user's way into the hall, as the lobby takes it: the log-in on the log-in server
// (4/0, 4/2, then the connection is closed) and the entry into the hall (5/0, 5/1, with the
// user record 15/5 that follows). The connections stay open for more requests.
//
// Threads: one thread uses a visit at a time.

#include <string>

#include "tools/hall_server/probe/Connection.h"
#include "tools/hall_server/probe/Messages.h"

namespace hallprobe {

class Visit {
 public:
  // False with Error() when the log-in fails (a refusal, too: LoginResult() tells it).
  bool LogIn(std::uint16_t loginPort, const std::string& account, const std::string& password,
             const std::string& adapter = "");
  // After a successful log-in: 5/0 on the hall named in the reply, then 5/1 and 15/5.
  bool EnterHall();

  const LoginReply& Login() const { return login_; }
  const Key& UserKey() const { return login_.key; }
  const Digest& Block() const { return login_.block; }
  const UserRecord& Record() const { return record_; }
  std::uint8_t EnterResult() const { return enterResult_; }
  Connection& Hall() { return hall_; }
  const std::string& Error() const { return error_; }

 private:
  bool Fail(const std::string& error) {
    error_ = error;
    return false;
  }

  Connection hall_;
  LoginReply login_;
  UserRecord record_;
  std::uint8_t enterResult_ = 0;
  std::string error_;
};

}  // namespace hallprobe
