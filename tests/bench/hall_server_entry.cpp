// Log-ins plus hall entries per second through the demo hall on loopback, against a
// minimal echo of the same byte counts on the same server library: two completion-port
// servers with the same layers whose connections answer a 133-byte request with 345 bytes
// and a 38-byte one with 15 and 647, straight from the worker. Each client connects to the
// log-in server, sends the log-in, reads the reply, closes, then connects to the hall,
// enters and reads the entry reply and the user record, and closes. Both servers are
// driven by the same clients in the same run; `ratio` is hall / echo (1.0: the hall costs
// nothing over the bare server library).

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "socket/IOCPBase.h"
#include "tools/hall_server/core/HallServer.h"
#include "tools/hall_server/probe/Connection.h"
#include "tools/hall_server/probe/Messages.h"

namespace {

using hallprobe::Bytes;
using hallprobe::Connection;

constexpr int kClients = 8;
constexpr int kAccountsPerClient = 100;
constexpr int kEntriesPerClient = 150;

// ---- the baseline ----

class SizeEchoConnecter : public sock::CConnecter {
 public:
  using sock::CConnecter::CConnecter;
  int OnParsing(const unsigned char* data, int length, unsigned int) override {
    static const std::vector<std::uint8_t> big(700, 0);
    if (length == 133) {
      SendData(big.data(), 345, 0);
    } else if (length == 38) {
      SendData(big.data(), 15, 0);
      SendData(big.data(), 647, 0);
    }
    return length;
  }
};

class SizeEchoServer : public sock::IOCPBase {
 public:
  ~SizeEchoServer() override { StopServer(); }
  unsigned long CreateConnecter(sock::CConnecter** out, unsigned long count) override {
    for (unsigned long i = 0; i < count; ++i) out[i] = std::make_unique<SizeEchoConnecter>(this).release();
    return count;
  }
};

std::uint16_t Listen(SizeEchoServer& server) {
  if (server.Init(1 | 8) != 0) return 0;
  for (int attempt = 0; attempt < 20; ++attempt) {
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    closesocket(s);
    const std::uint16_t port = ntohs(address.sin_port);
    if (server.StartServer(port, INADDR_LOOPBACK) == 0) return port;
  }
  return 0;
}

// ---- the clients ----

struct Ports {
  std::uint16_t login = 0;
  std::uint16_t hall = 0;
};

std::string Account(int client, int k) { return "bench" + std::to_string(client * kAccountsPerClient + k); }

// One client's log-ins and entries; false when a reply is missing or of another size.
bool Drive(const Ports& ports, int client, bool realHall) {
  for (int n = 0; n < kEntriesPerClient; ++n) {
    const int k = n % kAccountsPerClient;
    Connection login, hall;
    Bytes reply, entered, info;
    const std::string account = Account(client, k);
    if (!login.Connect(ports.login) || !login.Send(hallprobe::LoginRequest(account, hallprobe::Md5("pw"), "")) ||
        !login.Receive(&reply) || reply.size() != 345) {
      return false;
    }
    login.Close();
    const hallprobe::LoginReply answer = hallprobe::ReadLoginReply(reply);
    if (realHall && answer.result != 7) return false;
    if (!hall.Connect(ports.hall) || !hall.Send(hallprobe::EnterHall(answer.key, answer.block)) ||
        !hall.Receive(&entered) || entered.size() != 15 || !hall.Receive(&info) || info.size() != 647) {
      return false;
    }
    if (realHall && hallprobe::Reader(entered).U8(3) != 24) return false;
  }
  return true;
}

// Entries per second of all clients at once.
double Rate(const Ports& ports, bool realHall, bool* ok) {
  std::atomic<bool> good{true};
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      if (!Drive(ports, c, realHall)) good = false;
    });
  }
  for (auto& t : clients) t.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  *ok = good;
  return kClients * kEntriesPerClient / seconds;
}

demohall::Scenario BenchScenario() {
  std::string json = R"({"accounts": [)";
  for (int i = 0; i < kClients * kAccountsPerClient; ++i) {
    json.append(i ? "," : "").append(R"({"account": ")").append(Account(0, i)).append(R"(", "password": "pw"})");
  }
  demohall::Scenario scenario;
  std::string error;
  demohall::ParseScenario(json + "]}", &scenario, &error);
  return scenario;
}

void HallEntries(benchmark::State& state) {
  demohall::HallLog log;
  log.Silence();
  demohall::HallServer hallServer(BenchScenario(), log);
  std::string error;
  SizeEchoServer echoLogin, echoHall;
  const Ports echo{Listen(echoLogin), Listen(echoHall)};
  if (!hallServer.Start(demohall::HallPorts::Any(), &error) || !echo.login || !echo.hall) {
    state.SkipWithError("a server did not start");
    return;
  }
  const Ports hall{hallServer.LoginPort(), hallServer.HallPort()};
  double hallRate = 0, echoRate = 0;
  for (auto _ : state) {
    bool hallOk = false, echoOk = false;
    const auto start = std::chrono::steady_clock::now();
    hallRate += Rate(hall, true, &hallOk);
    echoRate += Rate(echo, false, &echoOk);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!hallOk || !echoOk) {
      state.SkipWithError(hallOk ? "the echo lost a reply" : "the hall lost or refused a reply");
      return;
    }
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["hall_entries_per_s"] = hallRate / n;
  state.counters["echo_entries_per_s"] = echoRate / n;
  state.counters["ratio"] = hallRate / echoRate;
}

}  // namespace

BENCHMARK(HallEntries)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
