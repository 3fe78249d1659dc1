#include "platform/shell/ProcessLauncher.h"

#include "platform/shell/ChildProcess.h"

namespace platform {

namespace {

std::mutex& LauncherLock() {
  static std::mutex lock;
  return lock;
}

std::shared_ptr<ProcessLauncher>& CurrentLauncher() {
  static std::shared_ptr<ProcessLauncher> launcher;
  return launcher;
}

}  // namespace

SimulatedProcess::SimulatedProcess() : process_(ChildProcess::Simulate()) {}
SimulatedProcess::~SimulatedProcess() { ReleaseObject(process_); }

DWORD SimulatedProcess::Id() const { return process_->Id(); }
void SimulatedProcess::Exit(DWORD code) { process_->FinishSimulated(code); }
bool SimulatedProcess::HasExited() const { return process_->HasExited(); }
DWORD SimulatedProcess::ExitCode() const { return process_->ExitCode(); }
bool SimulatedProcess::WasTerminated() const { return process_->WasTerminated(); }

std::shared_ptr<ProcessLauncher> GetProcessLauncher() {
  std::lock_guard<std::mutex> guard(LauncherLock());
  return CurrentLauncher();
}

std::shared_ptr<ProcessLauncher> SetProcessLauncher(std::shared_ptr<ProcessLauncher> launcher) {
  std::lock_guard<std::mutex> guard(LauncherLock());
  std::shared_ptr<ProcessLauncher> previous = std::move(CurrentLauncher());
  CurrentLauncher() = std::move(launcher);
  return previous;
}

std::shared_ptr<SimulatedProcess> RecordingProcessLauncher::StartProcess(const ProcessStart& start) {
  std::lock_guard<std::mutex> guard(lock_);
  std::shared_ptr<SimulatedProcess> process = result_ ? std::make_shared<SimulatedProcess>() : nullptr;
  starts_.push_back(Started{start, process});
  return process;
}

void RecordingProcessLauncher::SetStartResult(bool started) {
  std::lock_guard<std::mutex> guard(lock_);
  result_ = started;
}

std::vector<RecordingProcessLauncher::Started> RecordingProcessLauncher::Starts() const {
  std::lock_guard<std::mutex> guard(lock_);
  return starts_;
}

}  // namespace platform
