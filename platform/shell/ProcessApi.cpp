// CreateProcessA and the calls on process handles.

#include "platform/shell/ChildProcess.h"
#include "platform/shell/CommandLine.h"
#include "platform/shell/ProcessSpawner.h"
#include "platform/shell/Shell.h"
#include "platform/user/ShellLauncher.h"
#include "platform/user/UserTypes.h"

namespace {

using platform::ChildProcess;

// Hands out the process and main-thread handles of a child that holds one reference
// for the process handle.
void Publish(ChildProcess* child, PROCESS_INFORMATION* info) {
  info->hThread = child->NewThreadHandle();
  info->dwProcessId = child->Id();
  info->dwThreadId = child->Id();
  info->hProcess = platform::RegisterHandle(child);
}

ChildProcess* ProcessOf(HANDLE handle) {
  platform::KernelObject* object = platform::AcquireHandle(handle);
  auto* child = dynamic_cast<ChildProcess*>(object);
  if (!child) platform::ReleaseObject(object);
  return child;
}

ChildProcess* StartReal(const char* application, const char* commandLine, const char* folder, bool hidden) {
  std::string program;
  std::vector<std::string> arguments;
  bool search = false;
  if (application) {
    program = application;
    if (commandLine) arguments = platform::CommandLine::SplitArguments(commandLine);
  } else {
    platform::CommandLine::Parts parts = platform::CommandLine::Split(commandLine ? commandLine : "");
    program = std::move(parts.program);
    arguments = std::move(parts.arguments);
    search = true;
  }
  const std::string native = platform::ProcessSpawner::ResolveProgram(program, search);
  if (native.empty()) return nullptr;
  return platform::ProcessSpawner::Spawn(native, arguments, folder ? folder : "", hidden);
}

}  // namespace

BOOL CreateProcessA(const char* application, char* commandLine, void*, void*, BOOL, DWORD creationFlags,
                    void* environment, const char* currentDirectory, STARTUPINFOA* startupInfo,
                    PROCESS_INFORMATION* processInformation) {
  if (!startupInfo || !processInformation || creationFlags != 0 || environment) return FALSE;
  if (startupInfo->dwFlags & STARTF_USESTDHANDLES) return FALSE;
  if (!application && (!commandLine || !*commandLine)) return FALSE;
  *processInformation = PROCESS_INFORMATION{};
  const bool hidden = (startupInfo->dwFlags & STARTF_USESHOWWINDOW) && startupInfo->wShowWindow == SW_HIDE;

  if (std::shared_ptr<platform::ProcessLauncher> launcher = platform::GetProcessLauncher()) {
    const platform::ProcessStart start{application ? application : "", commandLine ? commandLine : "",
                                       currentDirectory ? currentDirectory : "", hidden};
    std::shared_ptr<platform::SimulatedProcess> process = launcher->StartProcess(start);
    if (!process) return FALSE;
    ChildProcess* child = process->Object();
    child->AddRef();  // the process handle's reference
    Publish(child, processInformation);
    return TRUE;
  }
  if (std::shared_ptr<platform::ShellLauncher> shell = platform::GetShellLauncher()) {
    if (!shell->StartProcess(application ? application : "", commandLine ? commandLine : "",
                             currentDirectory ? currentDirectory : ""))
      return FALSE;
    ChildProcess* child = ChildProcess::Simulate();
    child->FinishSimulated(0);
    Publish(child, processInformation);
    return TRUE;
  }
  ChildProcess* child = StartReal(application, commandLine, currentDirectory, hidden);
  if (!child) return FALSE;
  Publish(child, processInformation);
  return TRUE;
}

BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode) {
  if (!exitCode) return FALSE;
  ChildProcess* child = ProcessOf(process);
  if (!child) return FALSE;
  *exitCode = child->ExitCode();
  platform::ReleaseObject(child);
  return TRUE;
}

BOOL TerminateProcess(HANDLE process, UINT exitCode) {
  ChildProcess* child = ProcessOf(process);
  if (!child) return FALSE;
  const bool done = child->Terminate(exitCode);
  platform::ReleaseObject(child);
  return done ? TRUE : FALSE;
}

DWORD GetProcessId(HANDLE process) {
  ChildProcess* child = ProcessOf(process);
  if (!child) return 0;
  const DWORD id = child->Id();
  platform::ReleaseObject(child);
  return id;
}
