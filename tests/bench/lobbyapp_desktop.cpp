// The open hall on a desktop display against the same hall on the headless one, in one
// run: the real program logs in by itself (a remembered demo account, automatic log-in)
// against the demo hall in this process, once with HALL_DISPLAY=headless and once on a
// fresh Xvfb with the sdl display, and is then left alone.
// - cpu_*: the whole process's CPU time over 10 s of the idle hall, in percent of one
//   core; x_headless is desktop over headless (aim: at most 1.5, and below 1 %).
// - pixels_per_frame: pixels presented per frame while only the scrolling notice line
//   moves, notice_px its own area, x_notice their ratio (aim: at most 2).
// - dirty_kb / pss_kb: private dirty memory and PSS of the idle hall (smaps_rollup);
//   pioneers_*: Debian's GTK game client (pioneers, when installed; ./scripts/bench
//   installs it) started on the same display, x_pioneers_* the hall's over its figures
//   (aim: below 1).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "base/MD5.h"
#include "lobby/app/LoginAccounts.h"
#include "support/ChildProcess.h"
#include "support/Files.h"
#include "support/Installation.h"
#include "tools/hall_server/core/HallServer.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kIdle = 10s;
constexpr int kNoticeArea = 708 * 18;  // the notice line's Size in MainWin.ini

// The installation copied into a folder of its own, which becomes the current folder: it
// logs in at start with the demo account through the demo hall's port.
void UseInstallation(unsigned loginPort) {
  const fs::path folder = testing_support::FreshInstallationCopy(HALL_INSTALL_DIR, "hall_bench_desktop");
  testing_support::WriteFile((folder / "config.ini").string(), testing_support::LoginServersConfig({loginPort}, 1));
  fs::current_path(folder);
  LoginAccountInfo demo;
  login::CopyField(demo.account, sizeof demo.account, "demo", 4);
  std::uint8_t digest[16];
  MTS::_MD5::GetDigest(digest, "demo123", 7);
  login::DigestText(digest, demo.password);
  demo.remember = 1;
  login::AccountList accounts;
  accounts.Add(demo);
  login::WriteAccountFile(login::kAccountFile, login::BuiltInAccountKey(), accounts);
}

double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; fields >> field && i <= 15; ++i)
    if (i == 14 || i == 15) ticks += std::stod(field);
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A field of smaps_rollup in kB.
double MemoryKb(pid_t pid, const std::string& name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(name + ":", 0) == 0) return std::stod(line.substr(name.size() + 1));
  return -1;
}

struct Idle {
  double cpuPercent = -1;
  double dirtyKb = -1;
  double pssKb = -1;
};

Idle MeasureIdle(pid_t pid) {
  Idle idle;
  const double before = CpuSeconds(pid);
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(kIdle);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  idle.cpuPercent = 100.0 * (CpuSeconds(pid) - before) / wall;
  idle.dirtyKb = MemoryKb(pid, "Private_Dirty");
  idle.pssKb = MemoryKb(pid, "Pss");
  return idle;
}

// "presents pixels" of the program's HALL_PRESENT_STATS file.
std::pair<double, double> Presented(const fs::path& file) {
  double presents = 0, pixels = 0;
  std::ifstream(file) >> presents >> pixels;
  return {presents, pixels};
}

class OpenHall {
 public:
  OpenHall(demohall::HallLog& log, const std::vector<std::string>& env) {
    const std::size_t entered = log.Count("current-server");
    program_ = testing_support::Child::Start({HALL_INSTALL_DIR "/hall"}, env);
    ok_ = program_.Started() && log.WaitFor("current-server", entered + 1, 20000ms);
    std::this_thread::sleep_for(3s);  // the hall's pages and pictures have come
  }
  bool Ok() const { return ok_; }
  pid_t Pid() const { return program_.Pid(); }

 private:
  testing_support::Child program_;
  bool ok_ = false;
};

void BM_OpenHallDesktopAgainstHeadless(benchmark::State& state) {
  if (!testing_support::OnPath("Xvfb")) {
    state.SkipWithError("Xvfb is not installed");
    return;
  }
  std::string number;
  testing_support::Child xvfb = testing_support::StartXvfb(&number);
  demohall::HallLog log;
  log.Silence();
  log.Keep();
  demohall::HallServer server(demohall::DefaultScenario(), log);
  std::string error;
  if (number.empty() || !server.Start(demohall::HallPorts::Any(), &error)) {
    state.SkipWithError(number.empty() ? "Xvfb did not start" : error.c_str());
    return;
  }
  UseInstallation(server.LoginPort());
  const std::string display = "DISPLAY=:" + number;
  const fs::path stats = fs::current_path() / "present_stats";
  for (auto _ : state) {
    Idle headless, desktop, pioneers;
    double frames = 0, pixels = 0;
    {
      OpenHall hall(log, {"HALL_DISPLAY=headless", "HALL_SOUND=fake"});
      if (!hall.Ok()) return state.SkipWithError("the headless hall did not open");
      headless = MeasureIdle(hall.Pid());
    }
    {
      OpenHall hall(log, {display, "HALL_DISPLAY=sdl", "HALL_SOUND=fake"});
      if (!hall.Ok()) return state.SkipWithError("the desktop hall did not open");
      desktop = MeasureIdle(hall.Pid());
    }
    {
      // The counters are written by a second run, so their file costs the first nothing.
      OpenHall hall(log, {display, "HALL_DISPLAY=sdl", "HALL_SOUND=fake", "HALL_PRESENT_STATS=" + stats.string()});
      if (!hall.Ok()) return state.SkipWithError("the desktop hall did not open");
      const auto [p0, x0] = Presented(stats);
      std::this_thread::sleep_for(5s);
      const auto [p1, x1] = Presented(stats);
      frames = p1 - p0;
      pixels = x1 - x0;
    }
    // Debian puts games outside the usual PATH.
    const std::string gtkClient = testing_support::OnPath("pioneers")       ? "pioneers"
                                  : fs::exists("/usr/games/pioneers") ? "/usr/games/pioneers"
                                                                           : "";
    if (!gtkClient.empty()) {
      testing_support::Child other = testing_support::Child::Start({gtkClient}, {display});
      std::this_thread::sleep_for(5s);
      pioneers = MeasureIdle(other.Pid());
    }
    state.SetIterationTime(1);
    state.counters["cpu_headless"] = headless.cpuPercent;
    state.counters["cpu_desktop"] = desktop.cpuPercent;
    state.counters["x_headless"] = desktop.cpuPercent / std::max(headless.cpuPercent, 0.01);
    state.counters["frames_per_s"] = frames / 5;
    state.counters["pixels_per_frame"] = frames > 0 ? pixels / frames : 0;
    state.counters["notice_px"] = kNoticeArea;
    state.counters["x_notice"] = frames > 0 ? pixels / frames / kNoticeArea : 0;
    state.counters["dirty_kb"] = desktop.dirtyKb;
    state.counters["pss_kb"] = desktop.pssKb;
    state.counters["headless_dirty_kb"] = headless.dirtyKb;
    state.counters["headless_pss_kb"] = headless.pssKb;
    if (pioneers.pssKb > 0) {
      state.counters["pioneers_cpu"] = pioneers.cpuPercent;
      state.counters["pioneers_dirty_kb"] = pioneers.dirtyKb;
      state.counters["pioneers_pss_kb"] = pioneers.pssKb;
      state.counters["x_pioneers_dirty"] = desktop.dirtyKb / pioneers.dirtyKb;
      state.counters["x_pioneers_pss"] = desktop.pssKb / pioneers.pssKb;
    }
  }
}

}  // namespace

BENCHMARK(BM_OpenHallDesktopAgainstHeadless)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
