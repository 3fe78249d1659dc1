#pragma once
// The test seam of CreateProcessA. An installed ProcessLauncher is asked instead of
// starting a program; it answers with a SimulatedProcess (CreateProcessA then hands out
// real, waitable handles to it) or null (the start fails). The process waits, exit codes
// and TerminateProcess work on it as on a real program, and the test decides when and how
// it ends.
//
// Without a ProcessLauncher the window system's ShellLauncher (platform/user/
// ShellLauncher.h) is asked next; as that one answers only yes or no, a yes gives a
// process that has ended at once with exit code 0.
//
// Threads: any; launchers are called on the thread that calls CreateProcessA.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/kernel/WinTypes.h"

namespace platform {

class ChildProcess;

// What a CreateProcessA call asked for (texts as given, GBK).
struct ProcessStart {
  std::string application;  // "" when null
  std::string commandLine;  // "" when null
  std::string folder;       // "" when null
  bool hidden = false;      // STARTF_USESHOWWINDOW with SW_HIDE
};

class SimulatedProcess {
 public:
  SimulatedProcess();
  ~SimulatedProcess();
  SimulatedProcess(const SimulatedProcess&) = delete;
  SimulatedProcess& operator=(const SimulatedProcess&) = delete;

  // The process id and main thread id CreateProcessA reports.
  DWORD Id() const;
  // Ends the process with this exit code (nothing once it has ended).
  void Exit(DWORD code);
  bool HasExited() const;
  DWORD ExitCode() const;  // STILL_ACTIVE while it runs
  // True when TerminateProcess ended it.
  bool WasTerminated() const;

  // CreateProcessA: the kernel object behind its handles.
  ChildProcess* Object() const { return process_; }

 private:
  ChildProcess* process_;  // one reference held
};

class ProcessLauncher {
 public:
  virtual ~ProcessLauncher() = default;
  virtual std::shared_ptr<SimulatedProcess> StartProcess(const ProcessStart& start) = 0;
};

// The installed launcher, or null.
std::shared_ptr<ProcessLauncher> GetProcessLauncher();
// Installs a launcher (null removes it) and returns the previous one.
std::shared_ptr<ProcessLauncher> SetProcessLauncher(std::shared_ptr<ProcessLauncher> launcher);

// A launcher that records every start and answers with a new running SimulatedProcess,
// or with a failure after SetStartResult(false).
class RecordingProcessLauncher final : public ProcessLauncher {
 public:
  struct Started {
    ProcessStart start;
    std::shared_ptr<SimulatedProcess> process;  // null when the start was refused
  };

  std::shared_ptr<SimulatedProcess> StartProcess(const ProcessStart& start) override;
  void SetStartResult(bool started);
  std::vector<Started> Starts() const;

 private:
  mutable std::mutex lock_;
  std::vector<Started> starts_;
  bool result_ = true;
};

}  // namespace platform
