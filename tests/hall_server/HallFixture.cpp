/*
 * Runs a hall server inside the test process and acts as its client. The constructor builds the
 * scenario, adds the faults and starts the server; Enter takes an account through log-in and hall
 * entry, and EnterRoom presents that visit's key and block on a new connection to a room. Failures
 * in these steps are recorded without ending the test, so callers get an object back in either
 * case. TimeAnswered is the marker that NoReplyTo sets before and after the requests it checks.
 */
#include "HallFixture.h"

#include "platform/kernel/Charset.h"
#include "tools/hall_server/core/Faults.h"

namespace halltest {

// The cast is needed because a std::string cannot be built from char8_t text directly.
std::string Json(const char8_t* text) { return std::string(reinterpret_cast<const char*>(text)); }

std::string InLog(const std::string& gbk) { return platform::GbkToUtf8(gbk); }

Hall::Hall(const std::string& scenarioJson, std::initializer_list<const char*> faults) {
  demohall::Scenario scenario = demohall::DefaultScenario();
  std::string error;
  if (!scenarioJson.empty() && !demohall::ParseScenario(scenarioJson, &scenario, &error)) {
    ADD_FAILURE() << "scenario: " << error;
  }
  for (const char* text : faults) {
    scenario.faults.emplace_back();
    if (!demohall::ParseFault(text, &scenario.faults.back(), &error)) ADD_FAILURE() << error;
  }
  log_.Silence();
  log_.Keep();
  server_ = std::make_unique<demohall::HallServer>(scenario, log_);
  if (!server_->Start(demohall::HallPorts::Any(), &error)) ADD_FAILURE() << error;
}

Hall::~Hall() { server_->Stop(); }

std::unique_ptr<Visit> Hall::Enter(const std::string& account, const std::string& password) {
  auto visit = std::make_unique<Visit>();
  EXPECT_TRUE(visit->LogIn(LoginPort(), account, password) && visit->EnterHall()) << visit->Error();
  return visit;
}

std::unique_ptr<Connection> Hall::EnterRoom(std::size_t k, const Visit& visit, Bytes* reply) {
  auto c = std::make_unique<Connection>();
  Bytes answer;
  EXPECT_TRUE(c->Connect(RoomPort(k)) && c->Send(hallprobe::EnterRoom(visit.UserKey(), visit.Block())) &&
              c->ReceiveUntil(19, 1, &answer))
      << c->Error();
  EXPECT_EQ(Reader(answer).U8(17), 0) << "19/1 result";
  if (reply) *reply = answer;
  return c;
}

bool TimeAnswered(Connection& connection) {
  Bytes answer;
  if (!connection.Send(hallprobe::TimeRequest(1.5)) || !connection.ReceiveUntil(1, 1, &answer)) return false;
  // Bytes 9 to 16 repeat the value sent. 1.5 has an exact binary form, so comparing with == is
  // sound.
  return answer.size() == 25 && Reader(answer).F64(9) == 1.5 && Reader(answer).F64(17) > 0;
}

bool NoReplyTo(Connection& connection, std::initializer_list<Bytes> requests) {
  if (!TimeAnswered(connection)) return false;  // what was on its way has arrived
  const std::size_t kept = connection.Kept().size();
  for (const Bytes& request : requests) {
    if (!connection.Send(request)) return false;
  }
  // Messages that arrive ahead of the awaited time answer are added to Kept, so an unchanged count
  // means that none came in between.
  return TimeAnswered(connection) && connection.Kept().size() == kept;
}

}  // namespace halltest
