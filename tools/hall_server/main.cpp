// The demo hall: the log-in server, the hall server and one game server per room, on
// 127.0.0.1. See tools/hall_server/README.md.
//
//   hall_server [--scenario FILE] [--log FILE] [--login-port N] [--hall-port N]
//               [--room-port N] [--any-ports] [--fault STEP:KIND[:SECONDS]]...
//
// It prints "hall_server ready login=... hall=... rooms=..." once every server listens
// and runs until it is ended (SIGTERM or Ctrl-C). A port of 0 lets the system choose.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/kernel/Thread.h"
#include "tools/hall_server/core/Faults.h"
#include "tools/hall_server/core/HallServer.h"

namespace {

bool PortArgument(const char* text, std::uint16_t* out) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (!end || *end || value < 0 || value > 65535) return false;
  *out = static_cast<std::uint16_t>(value);
  return true;
}

int Usage(const char* program) {
  std::fprintf(stderr,
               "usage: %s [--scenario FILE] [--log FILE] [--login-port N] [--hall-port N]"
               " [--room-port N] [--any-ports] [--fault STEP:KIND[:SECONDS]]...\n",
               program);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string scenarioFile, logFile;
  demohall::HallPorts ports;
  std::vector<demohall::FaultDef> faults;
  std::string error;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--scenario" && hasValue) scenarioFile = argv[++i];
    else if (arg == "--log" && hasValue) logFile = argv[++i];
    else if (arg == "--login-port" && hasValue && PortArgument(argv[i + 1], &ports.login)) ++i;
    else if (arg == "--hall-port" && hasValue && PortArgument(argv[i + 1], &ports.hall)) ++i;
    else if (arg == "--room-port" && hasValue && PortArgument(argv[i + 1], &ports.firstRoom)) ++i;
    else if (arg == "--any-ports") ports.any = true;
    else if (arg == "--fault" && hasValue) {
      faults.emplace_back();
      if (!demohall::ParseFault(argv[++i], &faults.back(), &error)) {
        std::fprintf(stderr, "hall_server: %s\n", error.c_str());
        return 2;
      }
    }
    else return Usage(argv[0]);
  }

  demohall::Scenario scenario;
  if (scenarioFile.empty()) scenario = demohall::DefaultScenario();
  else if (!demohall::LoadScenarioFile(scenarioFile, &scenario, &error)) {
    std::fprintf(stderr, "hall_server: %s\n", error.c_str());
    return 1;
  }

  // The command line's faults come after the scenario's.
  scenario.faults.insert(scenario.faults.end(), faults.begin(), faults.end());

  demohall::HallLog log;
  if (!logFile.empty() && !log.OpenFile(logFile)) {
    std::fprintf(stderr, "hall_server: cannot write the log %s\n", logFile.c_str());
    return 1;
  }
  demohall::HallServer server(scenario, log);
  if (!server.Start(ports, &error)) {
    std::fprintf(stderr, "hall_server: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s\n", server.ReadyLine().c_str());
  std::fflush(stdout);
  for (;;) Sleep(60000);
}
