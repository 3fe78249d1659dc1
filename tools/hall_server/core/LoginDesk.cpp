/*
 * Answers what arrives on the log-in port. Each handler first checks its text fields and returns
 * without a reply when one is wrong; then it settles on one result code, the first that applies,
 * notes it for the log and answers. A successful log-in leaves a new block and the ticket flag on
 * the user, and RoomDesk::Enter asks for both. Sign-up and retrieval change the account only when
 * their result is kOk.
 */
#include "tools/hall_server/core/LoginDesk.h"

#include <cstring>

#include "tools/hall_server/core/Fields.h"
#include "tools/hall_server/core/WireLogin.h"

namespace demohall {

namespace {

using namespace wire;


// Sign-up names: a letter or a Chinese character first, then letters, Chinese characters,
// digits and underlines.
bool ValidName(const std::string& name) {
  for (std::size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c >= 0x81) {
      // The trail byte may have the value of an ASCII sign such as '[' (0x5B), so it is skipped
      // and not judged by itself.
      ++i;  // a double-byte character (the text is known to be GBK)
      continue;
    }
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    // A digit or underline passes only after the first place: "a1_" is valid, "1a" is not.
    if (!letter && (i == 0 || !((c >= '0' && c <= '9') || c == '_'))) return false;
  }
  return !name.empty();
}

}  // namespace

// None of these routes needs a user on the session, because they serve clients that have not
// entered the hall yet.
LoginDesk::LoginDesk(World& world) : Desk(world) {
  world.AddRoute(Area::kLogin, kLoginCode, 0,
                 Route{"log-in", sizeof(LoginRequest), false, [this](Session& s, Request& r) { Login(s, r); }});
  world.AddRoute(Area::kLogin, kLoginCode, 3,
                 Route{"sign-up", sizeof(SignUpRequest), false, [this](Session& s, Request& r) { SignUp(s, r); }});
  world.AddRoute(Area::kLogin, kLoginCode, 5,
                 Route{"retrieve-password", sizeof(RetrieveRequest), false, [this](Session& s, Request& r) { Retrieve(s, r); }});
}

bool LoginDesk::AdapterText(Request& request, std::size_t offset, std::string* out) {
  if (!request.Text(offset, 16, "adapter", false, out)) return false;
  return request.Check(IsAdapterText(*out), "adapter: expected twelve hexadecimal digits or blanks, or none");
}

// Sends just the head and a result code. A refused log-in is answered this way under sub code 2,
// while a successful one gets the longer LoginReply under the same sub code.
void LoginDesk::Answer(Session& session, std::uint8_t sub, std::uint8_t result) {
  const LoginResultReply reply{BareHead{kLoginCode, sub}, result};
  world_.Send(session, reply);
}

void LoginDesk::Login(Session& session, Request& request) {
  const auto msg = request.As<LoginRequest>();
  std::string account, adapter;
  if (!request.Text(offsetof(LoginRequest, account), sizeof msg.account, "account", true, &account) ||
      !request.Zeros(offsetof(LoginRequest, reserved), sizeof msg.reserved, "reserved") ||
      !AdapterText(request, offsetof(LoginRequest, adapter), &adapter)) {
    return;
  }
  User* user = world_.FindUserByAccount(account);
  std::uint8_t result = login::kOk;
  // The order matters: the later tests read the user, so a missing account comes first, and the
  // password comes before refusal, computer lock and online state, so that only a client with the
  // right password learns of those.
  if (!user) result = login::kNoAccount;
  else if (!SameDigest(msg.digest, user->def.password)) result = login::kWrongPassword;
  else if (user->def.refusal) result = user->def.refusal;
  else if (!user->def.lockedTo.empty() && adapter != user->def.lockedTo) result = login::kOtherComputer;
  else if (user->hallSession) result = login::kAlreadyOnline;
  request.AddNote("account=" + account + " result=" + std::to_string(result));
  if (result != login::kOk) {
    Answer(session, 2, result);
    return;
  }
  // Replaces the block of an earlier log-in, which no longer matches when a room is entered with
  // it.
  user->block = world_.NewBlock();
  user->ticket = true;
  LoginReply reply{};
  reply.head = BareHead{kLoginCode, 2};
  reply.result = login::kOk;
  reply.key = user->key;
  std::memcpy(reply.block, user->block.data(), sizeof reply.block);
  const std::uint8_t loopback[4] = {127, 0, 0, 1};
  // The four bytes are copied in the order they are written, which gives network byte order on any
  // host.
  std::memcpy(&reply.hallAddress, loopback, 4);
  reply.hallPort = world_.HallPort();
  PutText(reply.info.email, sizeof reply.info.email, user->def.email);
  PutText(reply.info.phone, sizeof reply.info.phone, user->def.phone);
  reply.info.emailState = user->def.emailState;
  reply.info.phoneState = user->def.phoneState;
  reply.info.district = user->def.district;
  reply.locked = user->def.lockedTo.empty() ? 0 : 1;
  world_.Send(session, reply);
}

void LoginDesk::SignUp(Session& session, Request& request) {
  const auto msg = request.As<SignUpRequest>();
  std::string account, nickname, email, adapter;
  if (!request.Text(offsetof(SignUpRequest, account), sizeof msg.account, "account", true, &account) ||
      !request.Text(offsetof(SignUpRequest, nickname), sizeof msg.nickname, "nickname", true, &nickname) ||
      !request.Text(offsetof(SignUpRequest, email), sizeof msg.email, "e-mail", true, &email) ||
      !AdapterText(request, offsetof(SignUpRequest, adapter), &adapter) ||
      !request.Zeros(offsetof(SignUpRequest, zero1), 8, "reserved")) {
    return;
  }
  std::uint8_t result = login::kOk;
  // The daily limit is tested first, so once it is reached even a taken or badly formed name gets
  // kSignUpLimit.
  if (signUpsToday_ >= world_.GetScenario().hall.signUpsPerDay) result = login::kSignUpLimit;
  else if (world_.FindUserByAccount(account)) result = login::kAccountUsed;
  else if (!ValidName(account) || !ValidName(nickname)) result = login::kBadCharacters;
  else if (!world_.CanAddUser()) result = 1;
  request.AddNote("account=" + account + " result=" + std::to_string(result));
  if (result == login::kOk) {
    AccountDef def;
    def.account = account;
    // The account keeps the digest as the client sent it; Login compares later digests with this
    // value.
    def.password = DigestOf(msg.digest);
    def.nickname = nickname;
    def.email = email;
    world_.AddUser(def);
    // Only an account that was really added counts towards the limit; refused tries do not.
    ++signUpsToday_;
  }
  Answer(session, 4, result);
}

// Sets a new password for a user who can name the account's e-mail address. The request already
// carries the digest of the new password, so nothing is sent back but the result.
void LoginDesk::Retrieve(Session& session, Request& request) {
  const auto msg = request.As<RetrieveRequest>();
  std::string account, email;
  if (!request.Text(offsetof(RetrieveRequest, account), sizeof msg.account, "account", true, &account) ||
      !request.Text(offsetof(RetrieveRequest, email), sizeof msg.email, "e-mail", true, &email)) {
    return;
  }
  User* user = world_.FindUserByAccount(account);
  std::uint8_t result = login::kOk;
  if (!user) result = login::kRetrieveNoAccount;
  else if (user->hallSession) result = login::kRetrieveWhileOnline;
  else if (email != user->def.email) result = login::kWrongEmail;
  request.AddNote("account=" + account + " result=" + std::to_string(result));
  // From here on a log-in with the former password gets kWrongPassword.
  if (result == login::kOk) user->def.password = DigestOf(msg.digest);
  Answer(session, 6, result);
}

}  // namespace demohall
