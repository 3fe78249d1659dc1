// Load: 500 clients log in and enter the hall at the same time: every client first opens
// its connection to the log-in server, all requests go out before any reply is read, and
// the same for the hall, whose connections all stay open. Every client gets its own key
// and record, nothing is lost and the hall logs no violation.

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "HallFixture.h"

namespace halltest {
namespace {

using hallprobe::LoginReply;
using hallprobe::Md5;
using hallprobe::ReadLoginReply;
using hallprobe::RecordAt;
using hallprobe::UserRecord;

constexpr int kClients = 500;
constexpr int kDrivers = 20;  // each drives 25 clients, one step of all of them at a time

std::string Accounts() {
  std::string json = R"({"accounts": [)";
  for (int i = 0; i < kClients; ++i) {
    json += (i ? "," : "") + std::string(R"({"account": "load)") + std::to_string(i) + R"(", "password": "pw)" +
            std::to_string(i) + R"(", "gold": )" + std::to_string(1000 + i) + "}";
  }
  return json + "]}";
}

struct Client {
  Connection login;
  Connection hall;
  LoginReply reply;
  std::uint8_t entered = 0;
  UserRecord record;
};

TEST(Load, FiveHundredClientsLogInAndEnterTheHall) {
  Hall hall(Accounts());
  std::vector<Client> clients(kClients);
  std::vector<std::string> errors(kDrivers);
  auto drive = [&](int driver) {
    const int first = driver * (kClients / kDrivers), last = first + kClients / kDrivers;
    auto failed = [&](const std::string& what) {
      errors[driver] = what;
      return false;
    };
    auto run = [&]() -> bool {
      for (int i = first; i < last; ++i) {
        if (!clients[i].login.Connect(hall.LoginPort())) return failed(clients[i].login.Error());
      }
      for (int i = first; i < last; ++i) {
        const Bytes request = hallprobe::LoginRequest("load" + std::to_string(i), Md5("pw" + std::to_string(i)), "");
        if (!clients[i].login.Send(request)) return failed(clients[i].login.Error());
      }
      for (int i = first; i < last; ++i) {
        Bytes reply;
        if (!clients[i].login.ReceiveUntil(4, 2, &reply, 20000)) return failed(clients[i].login.Error());
        clients[i].reply = ReadLoginReply(reply);
        clients[i].login.Close();
      }
      for (int i = first; i < last; ++i) {
        if (!clients[i].hall.Connect(hall.HallPort())) return failed(clients[i].hall.Error());
      }
      for (int i = first; i < last; ++i) {
        if (!clients[i].hall.Send(hallprobe::EnterHall(clients[i].reply.key, clients[i].reply.block))) {
          return failed(clients[i].hall.Error());
        }
      }
      for (int i = first; i < last; ++i) {
        Bytes entered, info;
        if (!clients[i].hall.ReceiveUntil(5, 1, &entered, 20000) || !clients[i].hall.ReceiveUntil(15, 5, &info, 20000)) {
          return failed(clients[i].hall.Error());
        }
        clients[i].entered = Reader(entered).U8(3);
        clients[i].record = RecordAt(Reader(info), 15);
      }
      return true;
    };
    run();
  };
  std::vector<std::thread> drivers;
  for (int d = 0; d < kDrivers; ++d) drivers.emplace_back(drive, d);
  for (auto& t : drivers) t.join();
  for (const std::string& e : errors) ASSERT_TRUE(e.empty()) << e;

  std::set<std::uint16_t> indexes;
  for (int i = 0; i < kClients; ++i) {
    EXPECT_EQ(clients[i].reply.result, 7) << i;
    EXPECT_EQ(clients[i].entered, 24) << i;
    EXPECT_EQ(clients[i].record.key, clients[i].reply.key) << i;
    EXPECT_EQ(clients[i].record.nickname, "load" + std::to_string(i));
    EXPECT_EQ(clients[i].record.gold, 1000 + i);
    indexes.insert(clients[i].reply.key.index);
  }
  EXPECT_EQ(indexes.size(), static_cast<std::size_t>(kClients));
  // Every hall connection is still served; and as the hall handles one message at a time
  // and logs a request after its replies, the answer also means every entry is logged.
  for (int i = 0; i < kClients; i += 50) EXPECT_TRUE(TimeAnswered(clients[i].hall)) << i;
  EXPECT_EQ(hall.Log().Count("REQ 4/0 log-in"), static_cast<std::size_t>(kClients));
  EXPECT_EQ(hall.Log().Count("REQ 5/0 enter-hall"), static_cast<std::size_t>(kClients));
  EXPECT_EQ(hall.Log().Count("result=24"), static_cast<std::size_t>(kClients));
  EXPECT_EQ(hall.Violations(), 0u) << hall.ViolationLines();
}

}  // namespace
}  // namespace halltest
