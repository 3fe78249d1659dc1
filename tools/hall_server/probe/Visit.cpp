/*
 * Takes a user through two servers in turn. LogIn stores the reply that holds the user key, the
 * block and the hall's port; EnterHall presents them to the hall and keeps the user record, so it
 * needs a LogIn that succeeded.
 */
#include "tools/hall_server/probe/Visit.h"

namespace hallprobe {

bool Visit::LogIn(std::uint16_t loginPort, const std::string& account, const std::string& password,
                  const std::string& adapter) {
  // A local, so its destructor closes the connection on every return.
  Connection login;
  if (!login.Connect(loginPort)) return Fail("log-in server: " + login.Error());
  Bytes reply;
  if (!login.Send(LoginRequest(account, Md5(password), adapter)) || !login.ReceiveUntil(4, 2, &reply)) {
    return Fail("log-in server: " + login.Error());
  }
  login_ = ReadLoginReply(reply);
  // Tested before the size, so that a refusal is reported as one whatever its length.
  if (login_.result != 7) return Fail("the log-in was refused with result " + std::to_string(login_.result));
  if (reply.size() != 345) return Fail("log-in server: the reply 4/2 has " + std::to_string(reply.size()) + " bytes, not 345");
  return true;
}

bool Visit::EnterHall() {
  // Only the port of the reply counts, as Connect goes to 127.0.0.1.
  if (!hall_.Connect(login_.hallPort)) return Fail("hall: " + hall_.Error());
  Bytes reply;
  if (!hall_.Send(hallprobe::EnterHall(login_.key, login_.block)) || !hall_.ReceiveUntil(5, 1, &reply)) {
    return Fail("hall: " + hall_.Error());
  }
  const Reader r(reply);
  enterResult_ = r.U8(3);
  if (reply.size() != 15 || !(r.KeyAt(4) == login_.key)) return Fail("hall: the reply 5/1 is not 15 bytes with the user key");
  if (enterResult_ != 24) return Fail("the hall refused the entry with result " + std::to_string(enterResult_));
  Bytes info;
  if (!hall_.ReceiveUntil(15, 5, &info)) return Fail("hall: " + hall_.Error());
  // 15 bytes in front of the 632-byte record.
  if (info.size() != 647) return Fail("hall: the user record 15/5 has " + std::to_string(info.size()) + " bytes, not 647");
  record_ = RecordAt(Reader(info), 15);
  return true;
}

}  // namespace hallprobe
